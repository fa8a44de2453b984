#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/prompter/version/subtitle_track.h"
#include "kestrovale/session/strip_look.h"
#include "kestrovale/windows/strip_glide.h"
#include "kestrovale/windows/strip_text_style.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QTextLayout>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale {

/// What the strip's subtitles show.
struct StripSubtitlesInputs {
    /// Compared by identity: a new track cuts to its position.
    std::shared_ptr<const SubtitleTrack> track;
    /// A word of the track; clamped into it.
    int position = 0;
    StripLook look;
    /// Its family; size and weight come from the look.
    QFont font;
    /// Behind the current word in karaoke mode.
    QColor accent;
    /// 1 to 4.
    int lines = 1;
    /// Logical pixels of text width.
    double width = 600;
    bool rightToLeft = false;
    friend bool operator==(const StripSubtitlesInputs &, const StripSubtitlesInputs &) = default;
};

/// The words around the read's position laid out as the strip's subtitles:
/// one `QTextLayout` per block of the track, in a column that scrolls so
/// that the target word stays on its line (the look's lead). The blocks
/// around the shown position (the live blocks) are laid out again on every
/// frame of a glide, with each word's visibility and highlight; every other
/// block is laid out once without visible text and reused, so that the
/// column's geometry stays right while a frame stays cheap. Widget-free:
/// a view paints it and repaints on `changed`.
class StripSubtitles final : public QObject
{
    Q_OBJECT

public:
    StripSubtitles(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers);
    ~StripSubtitles() override;

    /// A new track, font, width, direction, font scale, line spacing or
    /// highlight lays every block out again; a new line count or number of
    /// words ahead only moves the blocks by the room above the first; any
    /// other change lays out only the live blocks. A new track cuts to its
    /// position; a new position glides.
    void setInputs(StripSubtitlesInputs inputs);
    const StripSubtitlesInputs &inputs() const { return m_inputs; }

    const StripGlide &glide() const { return m_glide; }
    /// floor of the shown position: the word drawn as current.
    int said() const;
    /// The first and last live block; none for a track without words.
    std::optional<std::pair<int, int>> liveBlocks() const;
    /// How many blocks the last frame laid out (live and first-time plain ones).
    int laidOutLastFrame() const { return m_laidOutLastFrame; }

    StripMetrics metrics() const { return stripMetricsOf(m_inputs.look); }
    /// lines × line height: the part of the column shown.
    double viewportHeight() const;
    double columnHeight() const;
    double scrollOffset() const { return m_offset; }
    /// The offset the scroll is heading to; none when it stands.
    std::optional<double> scrollTarget() const { return m_scrollTarget; }
    /// The block's top in the column; none for a block without words.
    std::optional<double> blockTop(int block) const;
    /// The block as drawn on this frame.
    const QTextLayout *blockLayout(int block) const;
    /// Where word `word` starts in its block's text ("○ " counts two units).
    int offsetInBlock(int word) const;

    /// Draws the visible part of the column, its top at `origin`.
    void paint(QPainter &painter, QPointF origin) const;

Q_SIGNALS:
    void changed();

private:
    struct Block {
        std::unique_ptr<QTextLayout> plain;
        std::unique_ptr<QTextLayout> live;
        double top = 0;
        /// As drawn on this frame: the live layout's when there is one.
        double height = 0;
        double plainHeight = 0;
    };

    int wordCount() const;
    int blockOf(int word) const;
    int clampWord(int word) const;
    std::unique_ptr<QTextLayout> layOutBlock(int block, std::optional<double> shown) const;
    void clearCache();
    /// Sets the block's height as drawn and moves the blocks after it by
    /// the difference, so that none overlaps it.
    void setDrawnHeight(int block, double height);
    void frame();
    void place();
    void scrollTick();

    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<TimerSource> m_timers;
    StripSubtitlesInputs m_inputs;
    StripGlide m_glide;
    std::vector<Block> m_blocks;
    bool m_geometryKnown = false;
    int m_laidOutLastFrame = 0;
    std::optional<std::pair<int, int>> m_live;

    double m_offset = 0;
    bool m_placed = false;
    std::optional<int> m_lastLead;
    std::optional<double> m_scrollTarget;
    double m_scrollFrom = 0;
    qint64 m_scrollStartUs = 0;
    std::optional<TimerId> m_scrollTimer;
};

} // namespace kestrovale
