/*
 * Sets up the player state without widgets, so tests can call it directly and read what it sent to
 * the fake player and the fake window manager. Before each test a video state is made; calling
 * make again replaces it while the sound, full-screen helper and clock stay. The state is declared
 * last and so is destroyed before the objects it holds pointers to.
 */
#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/media_pool/media_player_state.h"
#include "kestrovale/media_pool/media_sound.h"
#include "kestrovale/media_pool/player_full_screen.h"

#include <memory>

namespace kestrovale::testing {

/// A player state over a scripted player that is ready with a 1:00 file,
/// a window manager that records its calls and virtual time.
class MediaPlayerStateFixture : public TestFixture
{
public:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeWindowManagement window;
    PlayerFullScreen fullScreen{&window};
    MediaSound sound;
    // Not owned: the state holds the fake, so this pointer is good only until the state is closed
    // or replaced.
    FakeVideoPlaybackController *player = nullptr;
    std::unique_ptr<MediaPlayerState> state;

    void SetUp() override { make(false); }

    void make(bool audio)
    {
        // The old state goes before its successor is built, since both use the same sound and
        // full-screen helper.
        state.reset();
        auto made = std::make_unique<FakeVideoPlaybackController>();
        player = made.get();
        player->setDuration(std::chrono::seconds(60));
        state = std::make_unique<MediaPlayerState>(MediaPlayerStateInputs{.player = std::move(made),
                                                                          .sound = &sound,
                                                                          .fullScreen = &fullScreen,
                                                                          .timers = clock,
                                                                          .clock = clock,
                                                                          .audio = audio});
        player->clearCalls();
    }
};

} // namespace kestrovale::testing
