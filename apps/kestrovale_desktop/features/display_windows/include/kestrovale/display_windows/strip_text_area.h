#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/windows/strip_blocks.h"
#include "kestrovale/windows/strip_subtitles.h"
#include "kestrovale/windows/strip_text_plan.h"

#include <QWidget>

#include <memory>

namespace kestrovale {

/// The strip's text: the subtitles or, in paragraph mode, the blocks of the
/// read, inside the strip's padding (16 left and right, 10 above and
/// below), centred in height. Nothing shows before the text has words.
class StripTextArea final : public QWidget
{
    Q_OBJECT

public:
    StripTextArea(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers,
                  QWidget *parent = nullptr);

    /// Plans and lays the text out for the area's size (width and height
    /// are taken from the area).
    void setSource(StripTextSource source);
    const StripTextPlan &plan() const { return m_plan; }
    const StripSubtitles &subtitles() const { return m_subtitles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    StripSubtitles m_subtitles;
    StripBlocks m_blocks;
    StripTracks m_tracks;
    StripTextPlan m_plan;
    std::optional<StripTextSource> m_source;
};

} // namespace kestrovale
