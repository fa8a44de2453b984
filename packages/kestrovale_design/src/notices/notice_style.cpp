#include "kestrovale/design/notices/notice_style.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace kestrovale {

namespace {

constexpr double unsetSize = 15.0;
constexpr double unsetHeight = 1.2;

QFont::Weight fontWeightOf(int weight)
{
    return static_cast<QFont::Weight>(weight);
}

} // namespace

QFont NoticeTextStyle::font(double textScale) const
{
    QFont font = QApplication::font();
    font.setFamilies(uiFontFamilies());
    setLogicalPixelSize(font, size.value_or(unsetSize) * textScale);
    font.setWeight(fontWeightOf(weight));
    if (letterSpacing != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

double NoticeTextStyle::lineHeight(double textScale) const
{
    return size.value_or(unsetSize) * textScale * height.value_or(unsetHeight);
}

KestrovaleNoticeStyle KestrovaleNoticeStyle::from(const KestrovaleColors &colors)
{
    return {
        .capsuleColor = relativeLuminance(colors.sheet) >= 0.5 ? colors.surface : colors.surface2,
        .rimColor = colors.hairline,
        .shadows = colors.popShadow,
        .textColor = colors.label,
        .secondaryColor = colors.label2,
        .warningColor = colors.warning(),
        .actionInk = colors.accentInk(),
        .actionFill = colors.accentSoft(),
        .messageStyle = {.size = 15.0, .weight = 500, .height = 1.3},
        .actionStyle = {.size = 15.0, .weight = 600, .height = 1.3},
        .radius = 16.0,
        .maxWidth = 520.0,
        .sideMargin = 12.0,
        .bottomGap = 10.0,
        .iconSize = 20.0,
    };
}

KestrovaleNoticeStyle KestrovaleNoticeStyle::of(const QWidget *widget)
{
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(widget))
        return from(scope->theme().colors);
    const QColor window = widget ? widget->palette().color(QPalette::Window)
                                 : QApplication::palette().window().color();
    return from(window.lightnessF() < 0.5 ? KestrovaleColors::dark() : KestrovaleColors::light());
}

QRgb KestrovaleNoticeStyle::toneColor(NoticeTone tone) const
{
    switch (tone) {
    case NoticeTone::success:
        return successColor;
    case NoticeTone::error:
        return errorColor;
    case NoticeTone::warning:
        return warningColor;
    case NoticeTone::info:
        break;
    }
    return secondaryColor;
}

} // namespace kestrovale
