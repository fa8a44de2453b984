/*
 * Shows a script version's short code in a small box and lets the user pick another version from a
 * menu. The version and the options are resolved once, at construction, into the current option,
 * which then drives the size, the colours, the tooltip and the check mark in the menu. A choice is
 * sent to the model and does not alter the chip itself. A version that carries a note can't be
 * changed: the chip falls back to the original and the menu only shows the note.
 */
#include "kestrovale/devices/version_chip.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/devices/desktop_show_model.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double boxRadius = 7;
constexpr double codeSize = 12;
constexpr double boxPadding = 8;
constexpr double washOpacity = 0.12;

/// The script's own text: the option without a code, else the first.
VersionOption originalOf(const QList<VersionOption> &options)
{
    const auto own = std::find_if(options.begin(), options.end(),
                                  [](const VersionOption &option) { return !option.code; });
    if (own != options.end())
        return *own;
    return options.isEmpty() ? VersionOption{} : options.first();
}

// A note overrides the choice. Otherwise the option with the chosen code wins, and a code that is
// no longer offered falls back to the original: a choice of "b" among no code, "a" and "c" gives
// the option without a code.
VersionOption currentOf(const DeviceVersion &version, const QList<VersionOption> &options)
{
    const VersionOption original = originalOf(options);
    if (version.note)
        return original;
    const auto chosen = std::find_if(options.begin(), options.end(), [&](const VersionOption &option) {
        return option.code == version.chosen;
    });
    return chosen != options.end() ? *chosen : original;
}

} // namespace

// Returns null when there is no version to show or fewer than two options, so callers must test
// the result before adding it to a row.
VersionChip *VersionChip::of(const QString &id, const std::optional<DeviceVersion> &version,
                             DesktopShowModel *model, QWidget *parent)
{
    if (!version)
        return nullptr;
    QList<VersionOption> options = model->versionOptions();
    // A script without a language version has nothing to choose between.
    if (options.size() < 2)
        return nullptr;
    return new VersionChip(id, *version, std::move(options), model, parent);
}

// The current option is worked out from the members because the parameters have been moved from.
// Members are initialised in declaration order, so m_version and m_options must be declared before
// m_current.
VersionChip::VersionChip(QString id, DeviceVersion version, QList<VersionOption> options,
                         DesktopShowModel *model, QWidget *parent)
    : DeskControl(parent), m_id(std::move(id)), m_version(std::move(version)), m_options(std::move(options)),
      m_model(model), m_current(currentOf(m_version, m_options))
{
    setObjectName(u"version-chip-"_s + m_id);
    // The size depends on the current option's short code, so it can only be set once m_current is
    // known.
    setFixedSize(sizeHint());
    const QString tip = tooltipText();
    setAccessibleName(tip);
    m_tooltip = DeskTooltip::attach(this, tip);
}

// True only for a deliberate choice other than the original; a note rules it out.
bool VersionChip::highlighted() const
{
    return !m_version.note && m_current != originalOf(m_options);
}

QString VersionChip::tooltipText() const
{
    QString tip = m_model->versionLabel() + u": "_s + m_current.name;
    if (m_version.note)
        tip += u" · "_s + *m_version.note;
    return tip;
}

QRgb VersionChip::textColour() const
{
    const DeskColors &colors = desk(this);
    if (m_version.note)
        return colors.text3;
    return highlighted() ? colors.accent : colors.text2;
}

QRgb VersionChip::fillColour() const
{
    const DeskColors &colors = desk(this);
    if (!highlighted())
        return colors.fill2;
    // The accent keeps its hue, but its alpha is replaced by the wash opacity, not multiplied by
    // it.
    QColor wash = QColor::fromRgba(colors.accent);
    wash.setAlphaF(washOpacity);
    return wash.rgba();
}

// Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn in.
QFont VersionChip::codeFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, codeSize);
    font.setBold(true);
    return font;
}

QSize VersionChip::sizeHint() const
{
    const double text = QFontMetricsF(codeFont()).horizontalAdvance(m_current.shortCode);
    // A code 30.4 wide gives 30.4 + 16 = 46.4, rounded up to 47, and the chip is then at least 57
    // wide. The extra 10 leaves 5 on either side of the box. Short codes are held at boxMinWidth.
    const int box = int(std::ceil(std::max<double>(boxMinWidth, text + 2 * boxPadding)));
    return {std::max(target, box + 10), target};
}

DeskMenu *VersionChip::openMenu()
{
    if (m_menu)
        return m_menu;
    if (m_tooltip)
        m_tooltip->hide();
    // The menu is a window of its own: the list may rebuild this chip, or
    // lose its model, while it is open.
    QList<DeskMenuAction> actions;
    // With a note the menu has one row, the note itself, and no action to run.
    if (m_version.note) {
        actions.append(DeskMenuAction{.label = *m_version.note, .color = desk(this).text3});
    } else {
        for (const VersionOption &option : std::as_const(m_options)) {
            const std::optional<QString> code = option.code;
            actions.append(DeskMenuAction{
                // The desk draws nothing for an empty name: the labels stay aligned.
                .icon = option.code == m_current.code ? u"check"_s : QString(),
                .label = option.name,
                .onSelected =
                    [model = QPointer<DesktopShowModel>(m_model), id = m_id, code] {
                        if (model)
                            model->chooseVersion(id, code);
                    },
            });
        }
    }
    m_menu = showDeskMenu(std::move(actions), this);
    const QList<DeskMenuRow *> rows = m_menu->rows();
    if (m_version.note) {
        rows.first()->setObjectName(u"version-unavailable"_s);
        rows.first()->setEnabled(false);
    } else {
        // Names are matched by position, so the rows must stand in the order of m_options, one for
        // each. The option without a code is named "original".
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i]->setObjectName(u"version-option-"_s + m_options[i].code.value_or(u"original"_s));
    }
    return m_menu;
}

void VersionChip::tapped(QPointF)
{
    openMenu();
}

void VersionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = codeFont();
    const double text = QFontMetricsF(font).horizontalAdvance(m_current.shortCode);
    // The same width formula as in sizeHint(), without the rounding; the two must change together
    // or the box may no longer fit the widget.
    const double boxWidth = std::max<double>(boxMinWidth, text + 2 * boxPadding);
    const QRectF box((width() - boxWidth) / 2, (height() - boxHeight) / 2.0, boxWidth, boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(fillColour()));
    painter.drawRoundedRect(box, boxRadius, boxRadius);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(textColour()));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_current.shortCode);
}

} // namespace kestrovale
