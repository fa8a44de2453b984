#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace kestrovale {

/// What decides where notices sit in their host. On the desktop the paddings,
/// insets and features are all empty; phones and folding screens would fill them.
struct NoticePlacementInput {
    QSizeF hostSize;
    QMarginsF safePadding; ///< the window's safe area
    QMarginsF viewPadding; ///< parts of the view the system draws over
    QMarginsF viewInsets;  ///< the on-screen keyboard (bottom)
    /// Display features that split the screen (hinges, folds that are not flat), in host coordinates.
    QList<QRectF> splittingFeatures;
    double sideMargin = 16.0;
    double bottomGap = 16.0;
    double maxWidth = 460.0;
};

/// The area notices sit in, bottom-centred.
struct NoticePlacement {
    double left = 0.0;       ///< the area's left edge
    double right = 0.0;      ///< the area's right edge
    double topLimit = 0.0;   ///< the highest a notice may reach
    double bottomLine = 0.0; ///< where the notices' bottom edges rest
    double heightLimit = 0.0;
    double widthLimit = 0.0;

    /// Where a capsule of `size` sits: its bottom on `bottomLine`, centred in the area.
    QRectF capsuleRect(const QSizeF &size) const;

    friend bool operator==(const NoticePlacement &, const NoticePlacement &) = default;
};

/// The notices' area: margins from the style, around what the system covers,
/// clear of a hinge or fold.
NoticePlacement placeNotices(const NoticePlacementInput &input);

} // namespace kestrovale
