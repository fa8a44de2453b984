#pragma once

#include <QPointF>

#include <optional>

class QEvent;
class QWidget;

namespace kestrovale {

class PrompterScroller;

/// Turns the mouse events of a scrolling surface into the scroller's
/// pointer down, drag start, drag updates and drag end. Pointer positions
/// go through the surface's mirror first, so a drag on mirrored text moves
/// it as on plain text. A drag starts once the pointer has moved more than
/// one logical pixel from where it went down.
class PrompterDragGesture
{
public:
    struct Outcome {
        bool handled = false; ///< a press, move or release of the drag button
        bool moved = false;   ///< the offset moved: draw again
    };

    Outcome handle(const QWidget *surface, QEvent *event, PrompterScroller &scroller);
    bool isActive() const { return m_downY.has_value(); }

    static constexpr double dragSlop = 1.0;

private:
    std::optional<double> m_downY;
    std::optional<double> m_lastY;
    bool m_started = false;
};

} // namespace kestrovale
