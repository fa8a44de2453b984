#include "kestrovale/design/notices/notice_capsule_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

constexpr double startPad = 14.0;
constexpr double endPadWithButtons = 6.0;
constexpr double endPadAlone = 14.0;
constexpr double iconGap = 10.0;
constexpr double messageButtonGap = 8.0;
constexpr double verticalPad = 11.0;
constexpr double touch = 44.0;
constexpr double pillPadX = 12.0;
constexpr double pillPadY = 6.0;
constexpr double closeWidth = 36.0;
constexpr double leastMessageWidth = 132.0;

QRectF mirrored(const QRectF &rect, double width)
{
    return QRectF(width - rect.right(), rect.top(), rect.width(), rect.height());
}

} // namespace

bool noticeButtonsBeside(std::optional<double> width, double iconSize, std::optional<double> actionLabelWidth,
                         bool hasClose)
{
    if (!actionLabelWidth || !width)
        return true;
    const double taken = iconSize + startPad + iconGap + messageButtonGap + *actionLabelWidth + 2 * pillPadX
        + endPadWithButtons + (hasClose ? closeWidth : 0.0);
    return *width - taken >= leastMessageWidth;
}

int allowedNoticeLines(std::optional<double> heightLimit, bool buttonsBesideOrNone, double lineHeight)
{
    if (!heightLimit)
        return 6;
    const double padding = buttonsBesideOrNone ? 22.0 : 55.0;
    const int lines = static_cast<int>(std::floor((*heightLimit - padding) / lineHeight));
    return std::clamp(lines, 1, 6);
}

NoticeCapsuleLayout layoutNoticeCapsule(
    const NoticeCapsuleInput &input, const std::function<QSizeF(double maxWidth, int maxLines)> &layMessage)
{
    NoticeCapsuleLayout layout;
    const bool hasAction = input.actionLabelWidth.has_value();
    const bool hasButtons = hasAction || input.hasClose;
    layout.buttonsBeside = noticeButtonsBeside(input.widthLimit, input.iconSize, input.actionLabelWidth,
                                               input.hasClose);
    layout.allowedLines = allowedNoticeLines(input.heightLimit, layout.buttonsBeside, input.lineHeight);

    const double actionWidth = hasAction ? std::max(touch, *input.actionLabelWidth + 2 * pillPadX) : 0.0;
    const double buttonsWidth = actionWidth + (input.hasClose ? closeWidth : 0.0);
    const double iconBoxHeight = std::max(input.lineHeight, input.iconSize);
    const double unbounded = std::numeric_limits<double>::infinity();

    double width = 0.0;
    double height = 0.0;
    double buttonsTop = 0.0;
    double buttonsRowHeight = touch;
    if (layout.buttonsBeside) {
        const double endPad = hasButtons ? endPadWithButtons : endPadAlone;
        const double around = startPad + input.iconSize + iconGap
            + (hasButtons ? messageButtonGap + buttonsWidth : 0.0) + endPad;
        const double maxMessage = input.widthLimit ? std::max(*input.widthLimit - around, 0.0) : unbounded;
        const QSizeF message = layMessage(maxMessage, layout.allowedLines);
        const double messageBlock = std::max(message.height(), iconBoxHeight);
        width = around + message.width();
        height = std::max(touch, verticalPad + messageBlock + verticalPad);
        const double blockTop = (height - messageBlock) / 2.0;
        layout.message = QRectF(startPad + input.iconSize + iconGap, blockTop, message.width(),
                                message.height());
        layout.icon = QRectF(startPad, blockTop + (iconBoxHeight - input.iconSize) / 2.0, input.iconSize,
                             input.iconSize);
        buttonsTop = (height - touch) / 2.0;
    } else {
        const double around = startPad + input.iconSize + iconGap + messageButtonGap + endPadWithButtons;
        const double maxMessage = input.widthLimit ? std::max(*input.widthLimit - around, 0.0) : unbounded;
        const QSizeF message = layMessage(maxMessage, layout.allowedLines);
        const double messageBlock = std::max(message.height(), iconBoxHeight);
        width = std::max(around + message.width(), startPad + buttonsWidth + endPadWithButtons);
        layout.message = QRectF(startPad + input.iconSize + iconGap, verticalPad, message.width(),
                                message.height());
        layout.icon = QRectF(startPad, verticalPad + (iconBoxHeight - input.iconSize) / 2.0, input.iconSize,
                             input.iconSize);
        buttonsTop = verticalPad + messageBlock;
        height = buttonsTop + buttonsRowHeight;
    }

    // Buttons run from the end edge: the close button last.
    double end = width - endPadWithButtons;
    if (input.hasClose) {
        layout.close = QRectF(end - closeWidth, buttonsTop, closeWidth, touch);
        end -= closeWidth;
    }
    if (hasAction) {
        const QRectF touchArea(end - actionWidth, buttonsTop, actionWidth, touch);
        layout.actionTouch = touchArea;
        const QSizeF pill(*input.actionLabelWidth + 2 * pillPadX, input.actionLineHeight + 2 * pillPadY);
        layout.actionPill = QRectF(touchArea.center().x() - pill.width() / 2.0,
                                   touchArea.center().y() - pill.height() / 2.0, pill.width(), pill.height());
    }
    layout.size = QSizeF(width, height);

    if (input.rightToLeft) {
        layout.icon = mirrored(layout.icon, width);
        layout.message = mirrored(layout.message, width);
        if (layout.actionTouch)
            layout.actionTouch = mirrored(*layout.actionTouch, width);
        if (layout.actionPill)
            layout.actionPill = mirrored(*layout.actionPill, width);
        if (layout.close)
            layout.close = mirrored(*layout.close, width);
    }
    return layout;
}

} // namespace kestrovale
