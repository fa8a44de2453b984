#pragma once

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/timeline.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/l10n/localization_scope.h"
#include "timeline_track.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

inline std::chrono::microseconds ms(qint64 milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

/// A timeline over a controller on a scripted pipeline and scripted
/// players, offscreen. The track's viewport is `viewportWidth` wide, so at
/// zoom 1 a 10 s source has its in and out margins at 10 and 210 px.
class TimelineTest : public TestFixture
{
protected:
    static constexpr int viewportWidth = 220;

    void open(EditorProject project, const QString &selected)
    {
        // A second band in one test replaces the first, before its controller.
        delete timeline;
        timeline = nullptr;
        DesktopEditorControllerSettings settings;
        settings.pipeline = std::make_shared<FakeVideoPipeline>();
        settings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(nextPlayerDuration);
            player->setState(PlaybackState::ready);
            return player;
        };
        settings.wallClock = clock;
        settings.timers = clock;
        controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
        DeskThemeScope::install(&window, DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        timeline = new Timeline(*controller, clock, &window);
        timeline->resize(120 + viewportWidth, Timeline::singleHeight);
        window.resize(120 + viewportWidth, Timeline::singleHeight);
        window.show();
        timeline->show();
        select(selected);
        settle();
    }

    void select(const QString &id)
    {
        nextPlayerDuration = controller->project().sourceById(id)->metadata->duration;
        QCoro::waitFor(controller->select(id));
        settle();
    }

    /// Delivers the queued jumps that follow a layout.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::sendPostedEvents();
    }

    TimelineTrack *track() const { return timeline->findChild<TimelineTrack *>(); }
    QWidget *surface() const { return track()->surface(); }
    int offset() const { return track()->horizontalScrollBar()->value(); }
    /// Where a time stands in the viewport now.
    double onScreen(double timeMs) const { return track()->contentGeometry().xForMs(timeMs) - offset(); }
    double playheadMs() const { return double(controller->playhead().count()) / 1000.0; }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<DesktopEditorController> controller;
    // Made after the controller, so the band goes first.
    QWidget window;
    Timeline *timeline = nullptr;
    std::chrono::microseconds nextPlayerDuration{0};
};

} // namespace kestrovale::testing
