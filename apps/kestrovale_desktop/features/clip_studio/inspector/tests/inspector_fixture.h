/*
 * Puts a real controller and inspector panel on fake video and a virtual clock, so that tests can
 * click and type in the panel and then read both the widgets and the model. `open` makes the
 * controller, then the palette and language, then the panel, and selects a source last if asked.
 * The panel refers to the controller, so it has to be deleted first, both in `open` and at the end
 * of a test. `open`, `select` and `tap` finish with `settle`; after a direct call on the
 * controller the test calls it itself.
 */
#pragma once

#include "clip_tab.h"
#include "kestrovale/clip_studio/clip_inspector.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/l10n/localization_scope.h"
#include "subtitles_tab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

/// An inspector over a controller on a scripted pipeline and scripted
/// players, offscreen, in a window with the desk palette and English.
class InspectorTest : public TestFixture
{
protected:
    void open(EditorProject project, std::optional<QString> selected = {})
    {
        // The old panel goes before its controller is replaced below. Setting the pointer to null
        // keeps `makeInspector` from deleting it twice.
        delete inspector;
        inspector = nullptr;
        DesktopEditorControllerSettings settings;
        settings.pipeline = std::make_shared<FakeVideoPipeline>();
        // Runs when the controller asks for a player, not here, so `nextPlayerDuration` must hold
        // the wanted length before a source is selected.
        settings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(nextPlayerDuration);
            player->setState(PlaybackState::ready);
            return player;
        };
        // One clock serves both times and timers, so the two cannot drift apart.
        settings.wallClock = clock;
        settings.timers = clock;
        controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
        DeskThemeScope::install(&window, DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        makeInspector();
        window.resize(ClipInspector::panelWidth, 720);
        window.show();
        if (selected)
            select(*selected);
        settle();
    }

    void makeInspector()
    {
        delete inspector;
        inspector = new ClipInspector(
            *controller, [this] { ++exports; }, &window);
        inspector->resize(ClipInspector::panelWidth, 720);
        inspector->show();
    }

    void select(const QString &id)
    {
        const auto source = controller->project().sourceById(id);
        // An unknown id or a source without metadata gives a player of zero length.
        nextPlayerDuration = source && source->metadata ? source->metadata->duration
                                                        : std::chrono::microseconds(0);
        QCoro::waitFor(controller->select(id));
        settle();
    }

    /// Lays out and delivers what was posted, deferred deletions too.
    static void settle()
    {
        // Handling one event can post another, such as a layout request, hence the rounds.
        // Deferred deletions are asked for by type because a plain call outside an event loop
        // leaves them waiting.
        for (int round = 0; round < 3; ++round) {
            QApplication::sendPostedEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static void tap(QWidget *widget, QPoint at = {})
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        // A default QPoint is null and means the middle of the widget, so a tap at exactly (0, 0)
        // lands there too.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        settle();
    }

    SubtitlesTab *subtitles() const { return inspector->findChild<SubtitlesTab *>(); }
    ClipTab *clipTab() const { return inspector->findChild<ClipTab *>(); }
    QWidget *named(const char *name) const
    {
        return inspector->findChild<QWidget *>(QString::fromLatin1(name));
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<DesktopEditorController> controller;
    // Made after the controller, so the inspector goes first.
    QWidget window;
    ClipInspector *inspector = nullptr;
    std::chrono::microseconds nextPlayerDuration{0};
    int exports = 0;
};

} // namespace kestrovale::testing
