/*
 * Paints the current interface language as a small tinted button and opens a menu of languages
 * when tapped. The code list and its sorted menu order are each built once, on first use, the
 * second from a copy of the first. A pick goes to the callback given at construction; the menu
 * entry itself does not touch the stored current code.
 */
#include "kestrovale/settings_window/ui_language_picker.h"

#include "kestrovale/l10n/native_language_names.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/language_names.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double chevronSize = 13;
constexpr double chevronGap = 5;

} // namespace

UiLanguagePicker::UiLanguagePicker(QString currentCode, std::function<void(const QString &)> onPicked,
                                   QWidget *parent)
    : DeskControl(parent), m_current(std::move(currentCode)), m_onPicked(std::move(onPicked))
{
    setObjectName(u"settings-ui-language"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Codes are stored as canonicalLanguageCode returns them, and the menu's tick and the callback use
// that form. The current code must match it exactly for its row to be ticked.
const QStringList &UiLanguagePicker::languageCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const QStringView code : {u"ca", u"cs", u"da", u"de", u"el", u"en", u"es", u"eu", u"fi", u"fr",
                                       u"hi", u"hr", u"hu", u"it", u"ka", u"kk", u"ky", u"nl", u"no", u"pl",
                                       u"pt", u"ro", u"ru", u"sk", u"sv", u"tr", u"uk", u"uz", u"vi"})
            list.append(l10n::canonicalLanguageCode(code));
        return list;
    }();
    return codes;
}

// A code without a known native name is shown in capitals: "vi" would become "VI".
QString UiLanguagePicker::nameOf(const QString &code)
{
    return nativeLanguageName(code).value_or(code.toUpper());
}

const QStringList &UiLanguagePicker::menuOrder()
{
    static const QStringList order = [] {
        QStringList codes = languageCodes();
        // Sorts by the name the user reads, not by the code. Names that compare equal keep the
        // order of the code list.
        std::stable_sort(codes.begin(), codes.end(), [](const QString &left, const QString &right) {
            return compareLanguageNames(nameOf(left), nameOf(right)) < 0;
        });
        return codes;
    }();
    return order;
}

DeskMenu *UiLanguagePicker::openMenu()
{
    QList<DeskMenuAction> actions;
    for (const QString &code : menuOrder())
        actions.append(DeskMenuAction{.icon = code == m_current ? u"check"_s : QString(),
                                      .label = nameOf(code),
                                      .onSelected =
                                          [onPicked = m_onPicked, code] {
                                              // Calling an empty std::function would throw, so a
                                              // picker without a callback just ignores the pick.
                                              if (onPicked)
                                                  onPicked(code);
                                          },
                                      .color = std::nullopt});
    return showDeskMenu(std::move(actions), this);
}

void UiLanguagePicker::tapped(QPointF)
{
    openMenu();
}

// Shared by sizeHint and paintEvent, so that the width measured is the width drawn.
QFont UiLanguagePicker::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, deskButtonMetrics(DeskButtonSize::sm).labelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QSize UiLanguagePicker::sizeHint() const
{
    const DeskButtonMetrics metrics = deskButtonMetrics(DeskButtonSize::sm);
    const double text = QFontMetricsF(labelFont()).horizontalAdvance(label());
    // Both insets, the text, the gap and the chevron, rounded up so the label is not elided at its
    // own hint. With an inset of 10 and a text of 40.2 that is 20 + 40.2 + 5 + 13 = 78.2, so 79
    // pixels.
    return QSize(static_cast<int>(std::ceil(2 * metrics.horizontalInset + text + chevronGap + chevronSize)),
                 static_cast<int>(metrics.height));
}

void UiLanguagePicker::paintEvent(QPaintEvent *)
{
    // The tinted small button's face, with the chevron after the label.
    const DeskColors &colors = desk(this);
    const DeskButtonMetrics metrics = deskButtonMetrics(DeskButtonSize::sm);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = QColor::fromRgba(colors.accent);
    // Pressed is tested before hovered, because a pressed control is usually hovered too and
    // should show the stronger tint.
    face.setAlphaF(isPressed() ? 0.24 : isHovered() ? 0.2 : 0.15);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), metrics.cornerRadius, metrics.cornerRadius);
    painter.fillPath(box, face);

    const QColor ink = QColor::fromRgba(colors.ink(colors.accent));
    const QRectF inside = QRectF(rect()).adjusted(metrics.horizontalInset, 0, -metrics.horizontalInset, 0);
    // The text gives up 18 pixels on the right, so a long label ends before the chevron.
    const QRectF text = inside.adjusted(0, 0, -(chevronGap + chevronSize), 0);
    painter.setFont(labelFont());
    painter.setPen(ink);
    // The half pixel of slack keeps rounding from eliding a label that just fits.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(labelFont()).elidedText(label(), Qt::ElideRight, text.width() + 0.5));
    // The chevron ends at the right inset and is centred in height: in a control 28 pixels high it
    // starts at 7.5.
    paintVectorIcon(painter, deskIconPath(u"chevronDown"),
                    QPointF(inside.right() - chevronSize, (height() - chevronSize) / 2.0), chevronSize, ink,
                    iconGridStroke, false);
}

} // namespace kestrovale
