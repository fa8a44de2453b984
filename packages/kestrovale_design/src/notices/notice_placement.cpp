#include "kestrovale/design/notices/notice_placement.h"

#include <algorithm>

namespace kestrovale {

namespace {

// The smallest room a capsule needs: one row of a touch target.
constexpr double minimumRoom = 44.0;

} // namespace

QRectF NoticePlacement::capsuleRect(const QSizeF &size) const
{
    const double centre = (left + right) / 2.0;
    return QRectF(centre - size.width() / 2.0, bottomLine - size.height(), size.width(), size.height());
}

NoticePlacement placeNotices(const NoticePlacementInput &input)
{
    const double width = input.hostSize.width();
    const double height = input.hostSize.height();
    double left = std::max(input.safePadding.left(), 0.0) + input.sideMargin;
    double right = width - (std::max(input.safePadding.right(), 0.0) + input.sideMargin);
    double topLimit = std::max(input.safePadding.top() + input.sideMargin, 0.0);
    double bottomLine = height
        - (std::max({input.viewPadding.bottom(), input.viewInsets.bottom(), 0.0}) + input.bottomGap);

    for (const QRectF &feature : input.splittingFeatures) {
        if (feature.width() >= feature.height()) {
            if (feature.top() < topLimit || feature.bottom() > bottomLine)
                continue;
            if (bottomLine - feature.bottom() - input.bottomGap >= minimumRoom)
                topLimit = feature.bottom() + input.bottomGap;
            else
                bottomLine = feature.top() - input.bottomGap;
        } else {
            if (feature.left() < left || feature.right() > right)
                continue;
            if (right - feature.right() >= feature.left() - left)
                left = feature.right() + input.sideMargin;
            else
                right = feature.left() - input.sideMargin;
        }
    }

    NoticePlacement placement;
    placement.left = left;
    placement.right = right;
    placement.topLimit = topLimit;
    placement.bottomLine = bottomLine;
    placement.heightLimit = std::max(bottomLine - topLimit, minimumRoom);
    placement.widthLimit = std::max(std::min(input.maxWidth, right - left), 0.0);
    return placement;
}

} // namespace kestrovale
