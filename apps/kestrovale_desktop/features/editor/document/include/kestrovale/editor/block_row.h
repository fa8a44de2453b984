#pragma once

#include <QtGlobal>

namespace kestrovale {

/// Where one block stands on the page. Heights are those of the last
/// measure at `measuredWidth`; an unmeasured row holds an estimate.
struct BlockRow {
    quint64 serial = 0;
    int y = 0;
    bool markerRow = false;
    /// The marker row's height while shown: one line of chips until its
    /// chips are laid out.
    int markerRowPixels = markerRowHeight;
    qreal bodyHeight = 0;
    /// The station's actions under the body, while shown.
    int actionsPixels = 0;
    qreal measuredWidth = -1;
    bool measured = false;

    static constexpr int verticalInset = 5;
    /// A chip and the row's bottom inset.
    static constexpr int markerRowHeight = 36;

    int markerHeight() const { return markerRow ? markerRowPixels : 0; }
    int height() const
    {
        return 2 * verticalInset + markerHeight() + int(bodyHeight + 0.999) + actionsPixels;
    }
    int bodyTop() const { return y + verticalInset + markerHeight(); }
};

} // namespace kestrovale
