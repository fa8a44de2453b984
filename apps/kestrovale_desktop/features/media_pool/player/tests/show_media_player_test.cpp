// The player as the app opens it: over an engine's window in a desk modal,
// with the engine's sound and window, and with the real libmpv player on
// clips made by ffmpeg's lavfi sources at test time.
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/prepare_media_playback.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/media_player_modal.h"
#include "kestrovale/media_pool/media_player_state.h"
#include "kestrovale/media_pool/show_media_player.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Lets a test poll for the end of a coroutine: the flag turns true only once `running` has
// finished without throwing. It is shared, so it stays valid whichever of the test and the
// coroutine goes first.
QCoro::Task<void> keep(QCoro::Task<void> running, std::shared_ptr<bool> ended)
{
    co_await running;
    *ended = true;
}

class ShowMediaPlayerTest : public TestFixture
{
public:
    // Runs once, before the first fixture of the suite is constructed, and so ahead of every
    // player the tests make.
    static void SetUpTestSuite() { prepareMediaPlayback(); }

    QTemporaryDir folder;
    FakeHost host;
    FakeWindowManagement windowManager;
    QWidget window;
    // Handed to the engines and also asked directly by the tests, to see what was stored. Its file
    // lies in `folder`, which must be declared first.
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    // Declared last so that it is destroyed first, while the host, the window management and the
    // window it was given still exist.
    std::unique_ptr<AppEngine> engine;

    ShowMediaPlayerTest()
    {
        DeskThemeScope::install(&window, DeskColors::forWindow(true, std::nullopt));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(1280, 800);
        engine = std::make_unique<AppEngine>(EngineInit{.endpoint = host.engineEnd(),
                                                        .plugins = {.windowManager = &windowManager},
                                                        .window = &window},
                                             std::make_shared<EngineScope>(), backend);
        window.show();
    }

    // Searches the window's children at any depth, by type and object name; null when there is no
    // such modal.
    MediaPlayerModal *shownModal() const { return window.findChild<MediaPlayerModal *>(u"media-player"_s); }

    // Makes the real player with its sound sent to the `null` output, so that the tests need no
    // audio device.
    static MediaPlayerBackend silentPlayer()
    {
        std::unique_ptr<DesktopPlaybackController> player = createDesktopVideoPlayer(
            false, true, DesktopPlaybackSettings{.audioOutput = u"null"_s});
        // Taken before the player is moved away. The surface builder doesn't own the player, so if
        // that is gone when a surface is asked for, a plain empty widget is given instead.
        QPointer<DesktopPlaybackController> view(player.get());
        return {std::move(player), [view](QWidget *parent) -> QWidget * {
                    return view ? view->buildSurface(parent) : new QWidget(parent);
                }};
    }
};

TEST_F(ShowMediaPlayerTest, EndsWhenTheCardClosesAndGivesTheWindowBack)
{
    // Turns null when the player is deleted, which is how the test sees that closing the card
    // released it.
    QPointer<FakeVideoPlaybackController> player;
    const auto ended = std::make_shared<bool>(false);
    // A QCoro task starts at once and runs to its first wait, so the modal is already there when
    // control comes back, and `shownModal` needs no polling. `makePlayer` writes to `player` by
    // reference, so `player` has to outlive the run.
    auto running = keep(
        showMediaPlayer(&window,
                        MediaPlayerRequest{
                            .path = u"/media/clip.mp4"_s,
                            .title = u"clip"_s,
                            .services = {.makePlayer =
                                             [&] {
                                                 auto made = std::make_unique<FakeVideoPlaybackController>();
                                                 made->setDuration(60s);
                                                 player = made.get();
                                                 return MediaPlayerBackend{std::move(made), {}};
                                             }}}),
        ended);
    MediaPlayerModal *modal = shownModal();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(waitUntil([&] { return modal->hasFocus(); }));
    EXPECT_EQ(player->calls().first(), u"open /media/clip.mp4"_s);

    QTest::keyClick(modal, Qt::Key_F);
    EXPECT_TRUE(windowManager.fullScreen);
    // The engine's sound: what this player chooses, the next one starts with.
    QTest::keyClick(modal, Qt::Key_Down);
    // Nothing is stored in the fresh folder, so the volume starts at 1.0 and one press of Down
    // makes it 0.9.
    EXPECT_DOUBLE_EQ(engineMediaSound(*engine)->volume(), 0.9);

    // Full screen is still on at this point, so the checks that follow also show that closing the
    // card leaves it.
    QTest::mouseClick(modal->findChild<DeskIconButton *>(u"media-player-close"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_FALSE(windowManager.fullScreen);
    EXPECT_TRUE(player.isNull());
    // The overlay may still be in the window when the task has ended, so its removal gets a wait
    // of its own.
    ASSERT_TRUE(waitUntil([&] { return window.findChild<DeskModalOverlay *>() == nullptr; }));
    // Asked of the backend and not of the engine's sound, to show that the choice reached the
    // preferences.
    EXPECT_EQ(backend->value(u"desk.media.volume"_s), std::optional<PreferenceValue>(0.9));
}

TEST_F(ShowMediaPlayerTest, AClickOnTheBarrierClosesItInFullScreenToo)
{
    QPointer<FakeVideoPlaybackController> player;
    const auto ended = std::make_shared<bool>(false);
    MediaPlayerServices services{.makePlayer = [&] {
        auto made = std::make_unique<FakeVideoPlaybackController>();
        player = made.get();
        return MediaPlayerBackend{std::move(made), {}};
    }};
    auto running = keep(showMediaPlayer(&window,
                                        MediaPlayerRequest{.path = u"/media/clip.mp4"_s,
                                                           .services = std::move(services)}),
                        ended);
    MediaPlayerModal *modal = shownModal();
    ASSERT_NE(modal, nullptr);
    auto *overlay = window.findChild<DeskModalOverlay *>();
    ASSERT_NE(overlay, nullptr);
    // The point lies 4 pixels in from the overlay's top left corner, on the barrier beside the
    // card.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_TRUE(player.isNull());
}

TEST_F(ShowMediaPlayerTest, EachEngineReadsTheSoundOnceAndKeepsIt)
{
    // Stored before the first call of `engineMediaSound`, since the volume is read once and then
    // kept; a later value would go unseen.
    const auto stored = backend->apply({{u"desk.media.volume"_s, PreferenceValue(0.25)}});
    const std::shared_ptr<MediaSound> sound = engineMediaSound(*engine);
    EXPECT_EQ(engineMediaSound(*engine), sound);
    EXPECT_DOUBLE_EQ(sound->volume(), 0.25);

    QWidget second;
    FakeHost secondHost;
    // Has a host and a window of its own but the same backend, so the two engines share what is
    // stored and not the sound object.
    AppEngine other(EngineInit{.endpoint = secondHost.engineEnd(), .window = &second},
                    std::make_shared<EngineScope>(), backend);
    const std::shared_ptr<MediaSound> otherSound = engineMediaSound(other);
    EXPECT_NE(otherSound, sound);
    EXPECT_DOUBLE_EQ(otherSound->volume(), 0.25);
    EXPECT_FALSE(otherSound->muted());

    // The file is the process's, the values read are each engine's.
    sound->save(true, 0.6);
    EXPECT_DOUBLE_EQ(otherSound->volume(), 0.25);
    EXPECT_FALSE(otherSound->muted());
    EXPECT_EQ(backend->value(u"desk.media.muted"_s), std::optional<PreferenceValue>(true));
}

TEST_F(ShowMediaPlayerTest, AClipMadeNowBecomesReadyInTheCard)
{
    const QString clip = folder.filePath(u"clip.mp4"_s);
    // The checks below rest on these numbers: two seconds of picture and tone pass the 1500 ms
    // bound with room for a slightly shorter encoded clip, and 320 by 180 gives the ratio 16/9,
    // about 1.78.
    makeMedia(lavfiInput("testsrc=size=320x180:rate=25:duration=2")
                  + lavfiInput("sine=frequency=440:duration=2")
                  + QStringList{u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s, u"yuv420p"_s, u"-c:a"_s, u"aac"_s,
                                u"-shortest"_s},
              clip);
    const auto ended = std::make_shared<bool>(false);
    auto running = keep(showMediaPlayer(&window,
                                        MediaPlayerRequest{.path = clip,
                                                           .title = u"clip"_s,
                                                           .services = {.makePlayer = &silentPlayer}}),
                        ended);
    MediaPlayerModal *modal = shownModal();
    ASSERT_NE(modal, nullptr);
    // The real player opens the clip in its own time, so its state is polled for up to 60 seconds.
    ASSERT_TRUE(waitUntil([&] { return modal->state().isReady(); }, 60s));
    EXPECT_FALSE(modal->findChild<DeskIconButton *>(u"media-player-play"_s)->options().disabled);
    EXPECT_GT(modal->state().duration(), 1500ms);
    // The aspect ratio is optional and may come later than readiness, so it is waited for before
    // it is dereferenced.
    ASSERT_TRUE(waitUntil([&] { return modal->state().player().aspectRatio().has_value(); }, 60s));
    EXPECT_NEAR(*modal->state().player().aspectRatio(), 16.0 / 9, 0.01);

    QTest::keyClick(modal, Qt::Key_Escape);
    // The run has to end inside the test, because the fixture removes the folder with the clip
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
}

TEST_F(ShowMediaPlayerTest, ATextFileNamedAsAVideoShowsTheMessage)
{
    const QString fake = folder.filePath(u"notes.mp4"_s);
    {
        // The inner block closes the file, which writes out its buffered text before the player
        // opens it.
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("These are notes, not a video.\n");
    }
    const auto ended = std::make_shared<bool>(false);
    auto running = keep(showMediaPlayer(&window,
                                        MediaPlayerRequest{.path = fake,
                                                           .title = u"notes"_s,
                                                           .services = {.makePlayer = &silentPlayer}}),
                        ended);
    MediaPlayerModal *modal = shownModal();
    ASSERT_NE(modal, nullptr);
    // The name passes for a video; that the contents are none shows only when the player tries
    // them, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return modal->state().isUnplayable(); }, 60s));
    EXPECT_TRUE(modal->findChild<DeskIconButton *>(u"media-player-play"_s)->options().disabled);
    QWidget *message = modal->findChild<QWidget *>(u"media-player-unplayable"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());

    QTest::keyClick(modal, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
}

} // namespace

} // namespace kestrovale::testing
