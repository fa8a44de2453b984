#include "kestrovale/desk/notice_style/desk_notice_style.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"

namespace kestrovale {

namespace {

constexpr double deskTextSize = 13.0;
constexpr double deskLetterSpacing = -0.07;
constexpr double deskLineHeight = 1.38;

} // namespace

KestrovaleNoticeStyle deskNoticeStyle(const DeskColors &colors)
{
    return {
        .capsuleColor = colors.popover,
        .rimColor = colors.hairline,
        .shadows = colors.popShadow(),
        .textColor = colors.text,
        .secondaryColor = colors.text2,
        .warningColor = 0xFFFF9F0A,
        .actionInk = colors.ink(colors.accent),
        .actionFill = colors.accentSoft(),
        .messageStyle
        = {.size = deskTextSize, .weight = 500, .letterSpacing = deskLetterSpacing, .height = deskLineHeight},
        .actionStyle
        = {.size = deskTextSize, .weight = 600, .letterSpacing = deskLetterSpacing, .height = deskLineHeight},
        .radius = 12.0,
        .maxWidth = 460.0,
        .sideMargin = 16.0,
        .bottomGap = 16.0,
        .iconSize = 17.0,
    };
}

KestrovaleNoticeStyle deskNoticeStyle(const QWidget *context)
{
    if (const DeskThemeScope *scope = DeskThemeScope::of(context))
        return deskNoticeStyle(scope->colors());
    return KestrovaleNoticeStyle::of(context);
}

KestrovaleNoticeHost *installDeskNoticeHost(QWidget *content, NoticeHostSettings settings)
{
    return new KestrovaleNoticeHost(content, std::move(settings),
                                    [](const QWidget *context) { return deskNoticeStyle(context); });
}

} // namespace kestrovale
