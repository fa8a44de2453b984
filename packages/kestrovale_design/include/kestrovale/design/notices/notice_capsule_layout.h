#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace kestrovale {

/// Whether a notice's buttons sit beside its message: always without an action
/// or without a width bound, otherwise when at least 132 pixels are left for
/// the message.
bool noticeButtonsBeside(std::optional<double> width, double iconSize, std::optional<double> actionLabelWidth,
                         bool hasClose);

/// How many lines of message fit: with a height bound, what is left of it after
/// the padding (22, or 55 with the buttons below) in whole lines, 1 to 6; 6 unbounded.
int allowedNoticeLines(std::optional<double> heightLimit, bool buttonsBesideOrNone, double lineHeight);

/// What a capsule's layout depends on besides its message.
struct NoticeCapsuleInput {
    std::optional<double> widthLimit;  ///< none: unbounded
    std::optional<double> heightLimit; ///< none: unbounded
    double iconSize = 20.0;
    double lineHeight = 19.5; ///< of the message
    std::optional<double> actionLabelWidth;
    double actionLineHeight = 19.5;
    bool hasClose = false;
    bool rightToLeft = false;
};

/// Where everything in a capsule goes, in the capsule's own coordinates.
struct NoticeCapsuleLayout {
    QSizeF size;
    bool buttonsBeside = true;
    int allowedLines = 6;
    QRectF icon;                       ///< the icon's box (`iconSize` square, centred on the first line)
    QRectF message;                    ///< the laid-out message
    std::optional<QRectF> actionTouch; ///< the action's touch area, at least 44 by 44
    std::optional<QRectF> actionPill;  ///< the action's pill inside it
    std::optional<QRectF> close;       ///< the close button's 36 by 44 box
};

/// Lays a capsule out. `layMessage(maxWidth, maxLines)` answers the size of the
/// message laid out at most that wide and cut after that many lines (an infinite
/// width when unbounded).
NoticeCapsuleLayout layoutNoticeCapsule(
    const NoticeCapsuleInput &input, const std::function<QSizeF(double maxWidth, int maxLines)> &layMessage);

} // namespace kestrovale
