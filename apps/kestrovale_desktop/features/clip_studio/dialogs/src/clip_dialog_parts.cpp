/*
 * Paints the tinted box and the turning arc, and builds the burn row that the export and combine
 * cards share. The box paints from values fixed at construction, while the spinner looks up the
 * accent at each paint and is repainted by its own animation. The row keeps no choice of its own:
 * it shows the value it is given and passes a change, along with the toggle, to the caller, who
 * decides what the toggle shows next.
 */
#include "clip_dialog_parts.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The given alpha replaces the one in `color` and does not multiply it, so an opaque colour with
// 0.12 comes out at 12 %.
QColor withAlpha(QRgb color, double alpha)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

} // namespace

ClipTintBox::ClipTintBox(QRgb color, double groundAlpha, double borderAlpha, double radius, QWidget *parent)
    : QWidget(parent), m_color(color), m_groundAlpha(groundAlpha), m_borderAlpha(borderAlpha),
      m_radius(radius)
{
}

void ClipTintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half a pixel inwards keeps a border of width 1 inside
    // the widget: at 34 wide the outline runs from 0.5 to 33.5 and the stroke covers 0 to 34.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_borderAlpha > 0 ? QPen(withAlpha(m_color, m_borderAlpha), 1) : Qt::NoPen);
    painter.setBrush(withAlpha(m_color, m_groundAlpha));
    painter.drawRoundedRect(box, m_radius, m_radius);
}

ClipExportSpinner::ClipExportSpinner(QWidget *parent) : QWidget(parent)
{
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1000);
    // -1 repeats the turn until the spinner is destroyed.
    m_turn.setLoopCount(-1);
    // The new value is not passed on: the repaint reads the current angle from the animation.
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_turn.start();
    setFixedSize(sizeHint());
}

void ClipExportSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DeskThemeScope *scope = DeskThemeScope::of(this);
    const QRgb accent = scope ? scope->colors().accent : defaultAccent;
    painter.setPen(QPen(QColor::fromRgba(accent), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The round pen reaches 1.2 beyond the arc, so the inset of 3 keeps it from being cut off; at
    // 22 wide the arc's box is 16.
    const QRectF arc = QRectF(rect()).adjusted(3, 3, -3, -3);
    // `drawArc` counts in sixteenths of a degree and anticlockwise, so the minus makes the arc
    // turn clockwise: 90 degrees become -1440.
    const int start = static_cast<int>(-m_turn.currentValue().toDouble() * 16);
    painter.drawArc(arc, start, 270 * 16);
}

QWidget *makeClipBurnRow(QWidget *parent, const QString &rowKey, const QString &toggleKey, bool hasCaptions,
                         bool shown, const QString &hint, std::function<void(DeskToggle *, bool)> onChanged)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *row = new QWidget(parent);
    row->setObjectName(rowKey);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(new DeskInkLabel(
        texts.clipBurnSubs(), 13.5, QFont::Medium, [](const DeskColors &c) { return c.text; }, row));
    // The hint explains why the toggle is off limits, so it is left out when there are captions,
    // even if one was given.
    if (!hasCaptions && !hint.isEmpty()) {
        auto *note = new DeskInkLabel(
            hint, 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, row);
        note->setObjectName(rowKey + u"-hint"_s);
        note->setWordWrap(true);
        words->addWidget(note);
    }
    line->addLayout(words, 1);
    // Made without a handler, because the handler set below needs the pointer to this toggle.
    auto *toggle = new DeskToggle(shown, {}, false, row);
    toggle->setObjectName(toggleKey);
    if (hasCaptions)
        toggle->setOnChanged([toggle, onChanged = std::move(onChanged)](bool on) { onChanged(toggle, on); });
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    if (!hasCaptions) {
        // Set on the row, the effect covers the children too, so words and toggle fade together;
        // the row takes ownership of it.
        auto *faded = new QGraphicsOpacityEffect(row);
        faded->setOpacity(0.5);
        row->setGraphicsEffect(faded);
    }
    return row;
}

} // namespace kestrovale
