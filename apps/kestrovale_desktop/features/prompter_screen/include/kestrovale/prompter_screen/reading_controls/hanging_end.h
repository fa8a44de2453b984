#pragma once

#include "kestrovale/prompter_screen/reading_controls/slotted_layout.h"

#include <QLayout>

namespace kestrovale {

/// A body with an end that hangs past its trailing edge: the body takes the
/// whole room given and gives the size; the end keeps its natural size,
/// centred vertically, just past the body (right to left: just before it).
/// Nothing is reserved for the end, so it overhangs whatever lies beside.
///
/// Used as the middle of a `CenteredBar` (or any layout of a wider widget):
/// both children are children of that widget, so the overhanging end lies on
/// its surface and takes clicks and taps; it is kept above its siblings.
class HangingEnd : public SlottedLayout<2>
{
public:
    HangingEnd(QWidget *body, QWidget *end, QWidget *parent = nullptr);

    QWidget *body() const;
    QWidget *end() const;

    // QLayout
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
};

} // namespace kestrovale
