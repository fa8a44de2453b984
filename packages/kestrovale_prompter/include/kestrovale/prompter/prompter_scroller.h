#pragma once

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class PrompterScrollLayout;

/// How the prompter text scrolls: the offset of its column, the chase that
/// brings the head word onto the reading line frame by frame, the hold
/// after the reader moved the text, dragging, and the scrub that ends in a
/// seek to a sentence start. Free of widgets: the prompter text feeds it
/// ticks and pointer movements and draws at `offset()`.
///
/// Times are the frame clock's microseconds since it started.
class PrompterScroller
{
public:
    struct Callbacks {
        /// Called once when a drag becomes a scrub; may be empty.
        std::function<void()> onBeginScrub;
        /// Called once when a scrub ends, with a token; when empty the text
        /// never scrubs (display windows).
        std::function<void(int token)> onSeek;
    };

    explicit PrompterScroller(const PrompterScrollLayout &layout);
    ~PrompterScroller();
    PrompterScroller(const PrompterScroller &) = delete;
    PrompterScroller &operator=(const PrompterScroller &) = delete;

    void setCallbacks(Callbacks callbacks);
    /// The last token read (absent before reading begins) and the words the
    /// head runs ahead of it in the current reading mode (0 where the mode
    /// has no lead). Losing the last token releases a hold.
    void setPosition(std::optional<int> lastToken, int headLead);
    std::optional<int> lastToken() const;
    /// Display windows cap the chase of a long jump.
    void setLimitChaseSpeed(bool limit);
    /// The reading line as a fraction of the viewport's height from its top.
    void setReadingLine(double fraction);
    /// A new script: the paragraph hint starts again at the top.
    void resetForScript();

    double offset() const;
    /// Moves the offset along with the content, when the layout moved what
    /// lies under the reading line.
    void shiftOffset(double delta);
    /// Clamps the offset to the scroll extent, as after a change of the
    /// content's size; true when it moved.
    bool clampOffset();

    /// The offset that puts the head word on the reading line, unclamped;
    /// absent without a last token, without tokens, or while the head's
    /// paragraph is not laid out.
    std::optional<double> targetOffset() const;
    /// After the first frame of a view opened with a last token: straight
    /// to the target, no chase. True when the offset moved.
    bool jumpToTarget();

    /// One frame. True when the offset moved (by 0.05 logical pixels or
    /// more), so the text must be drawn again.
    bool tick(qint64 elapsedMicroseconds);
    /// The time of the latest tick.
    qint64 now() const;
    /// The chase waits until this tick time (0 for none).
    qint64 holdUntil() const;

    /// Pointer and drag events, in logical pixels; points in screen
    /// coordinates (only their vertical distance matters).
    void pointerDown(QPointF point);
    void dragStart(QPointF point);
    /// `deltaY`: the pointer's vertical movement since the last update.
    /// True when the offset moved.
    bool dragUpdate(QPointF point, double deltaY);
    void dragEnd();
    bool isDragging() const;
    bool isScrubbing() const;

    /// The token of the display word under the reading line; absent
    /// without a viewport or without tokens.
    std::optional<int> readingLineToken() const;
    /// The greatest sentence start at or before `token`; the first start
    /// when `token` lies before all; 0 without starts.
    int snapToSentence(int token) const;

    /// Holds after the reader moved the text by hand and after a scrub.
    static constexpr qint64 dragHoldUs = 3'000'000;
    static constexpr qint64 scrubHoldUs = 450'000;
    /// The vertical distance at which a drag becomes a scrub.
    static constexpr double scrubThreshold = 18.0;
    /// Steps smaller than this leave the text at rest.
    static constexpr double restingStep = 0.05;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
