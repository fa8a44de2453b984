/*
 * Runs the desktop playback controller against a real mpv player and small generated files: a
 * clip, a tone and a text file posing as a video. Commands are coroutine tasks, so a test first
 * lets the event loop finish the task and then polls for the state, since mpv reports from its own
 * threads. The fixture sets the numeric locale before a player is made and shares the files
 * through one pointer. The parameterised suites derive from the fixture and repeat one scenario
 * over rows of input.
 */
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/prepare_media_playback.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using kestrovale::testing::lavfiInput;
using kestrovale::testing::makeMedia;
using kestrovale::testing::waitUntil;

namespace kestrovale {

namespace {

// The media every test plays, made once per binary.
struct Media {
    QTemporaryDir folder;
    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
};

// Set only between SetUpTestSuite and TearDownTestSuite; a test body can rely on it, a static
// initialiser cannot.
Media *media = nullptr;

// Runs the loop until the task has ended; false when it has not within the
// wait limit.
[[nodiscard]] bool finishes(QCoro::Task<void> task)
{
    // Shared with the coroutine, because after a timeout the task may still end later and write
    // the flag when this function has returned.
    const auto done = std::make_shared<bool>(false);
    // Takes the task and the flag as parameters, not captures: parameters are moved into the
    // coroutine frame, while captures would live only as long as the lambda object.
    auto keep = [](QCoro::Task<void> running, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        co_await running;
        *ended = true;
    };
    auto kept = keep(std::move(task), done);
    return waitUntil([&] { return *done; });
}

double seconds(std::chrono::microseconds time)
{
    return double(time.count()) / 1e6;
}

// A missing property becomes NaN, which fails EXPECT_NEAR and EXPECT_DOUBLE_EQ against any
// expected number, so it cannot pass for zero.
double numberOf(const std::optional<QString> &text)
{
    return text ? text->toDouble() : std::nan("");
}

class DesktopPlaybackControllerTest : public testing::TestFixture
{
public:
    // GoogleTest calls this for each suite, and the derived parameterised suites inherit it, so
    // each of them gets a fresh folder that TearDownTestSuite removes again.
    static void SetUpTestSuite()
    {
        // The test main's application object has set the user's locale.
        prepareMediaPlayback();
        media = new Media;
        // At most 15 frames between keyframes is 0.6 s at 25 frames a second. The seek to 0.5 s in
        // Seeking therefore does not fall on a regular keyframe.
        const QStringList h264{QStringLiteral("-g"),       QStringLiteral("15"),
                               QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        makeMedia(lavfiInput("testsrc=size=320x240:rate=25:duration=2")
                      + lavfiInput("sine=frequency=440:duration=2") + h264
                      + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                    QStringLiteral("-shortest")},
                  media->path("clip.mp4"));
        makeMedia(lavfiInput("sine=frequency=440:duration=2"), media->path("tone.m4a"));
        // The name promises a video and the content is plain text, so the file exists and can be
        // read but mpv finds nothing to play. The text reaches the disk when the QFile is
        // destroyed at the end of this function.
        QFile text(media->path("notes.mp4"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are words, not a video.\n");
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the media files from the disk.
        delete media;
        media = nullptr;
    }

protected:
    // mpv's null audio output keeps time without a sound device, so playback advances on a machine
    // that has none.
    static std::unique_ptr<DesktopPlaybackController> makeController(bool loop = false, bool autoplay = false)
    {
        return createDesktopVideoPlayer(loop, autoplay, DesktopPlaybackSettings{.audioOutput = u"null"_s});
    }

    // A controller with the clip open and ready, held at its start.
    std::unique_ptr<DesktopPlaybackController> readyClip(const char *name = "clip.mp4")
    {
        auto controller = makeController();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. After a timeout the caller still gets a controller, and the
        // test is already marked as failed.
        EXPECT_TRUE(finishes(controller->open(media->path(name))));
        EXPECT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));
        return controller;
    }
};

TEST_F(DesktopPlaybackControllerTest, AVideoBecomesReadyWithItsDurationAndProportions)
{
    auto controller = makeController();
    int changes = 0;
    QObject::connect(controller.get(), &VideoPlaybackController::changed, [&] { ++changes; });
    EXPECT_EQ(controller->state(), PlaybackState::loading);

    ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));
    // Waited for separately, so the test does not depend on the duration and proportions arriving
    // together with the ready state.
    ASSERT_TRUE(waitUntil([&] { return controller->aspectRatio() && controller->duration() > 0us; }));

    // The tolerance leaves room for the audio track, whose encoded length need not be exactly 2 s.
    EXPECT_NEAR(seconds(controller->duration()), 2.0, 0.1);
    EXPECT_NEAR(*controller->aspectRatio(), 320.0 / 240.0, 1e-9);
    EXPECT_GT(changes, 0);
    // Opened without autoplay: held at the start.
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(controller->position(), 0us);
}

TEST_F(DesktopPlaybackControllerTest, SoundAloneIsReadyWithoutProportions)
{
    auto controller = readyClip("tone.m4a");
    ASSERT_TRUE(waitUntil([&] { return controller->duration() > 0us; }));
    EXPECT_NEAR(seconds(controller->duration()), 2.0, 0.1);
    // No ratio at all, rather than a made-up one; PlaybackSurface::sizeHint() then falls back to
    // 16:9.
    EXPECT_EQ(controller->aspectRatio(), std::nullopt);
}

TEST_F(DesktopPlaybackControllerTest, ASecondFileTakesNothingOfTheFirst)
{
    auto controller = readyClip();
    ASSERT_TRUE(waitUntil([&] { return controller->aspectRatio().has_value(); }));

    // The controller is already ready from the first file, so waiting for ready alone could
    // succeed on the old state. Seeing loading in between shows that the ready state belongs to
    // the second file.
    bool sawLoading = false;
    QObject::connect(controller.get(), &VideoPlaybackController::changed,
                     [&] { sawLoading = sawLoading || controller->state() == PlaybackState::loading; });
    ASSERT_TRUE(finishes(controller->open(media->path("tone.m4a"))));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));

    EXPECT_TRUE(sawLoading);
    // Polled, because the old proportions may go away only after the state has become ready.
    EXPECT_TRUE(waitUntil([&] { return !controller->aspectRatio().has_value(); }));
}

TEST_F(DesktopPlaybackControllerTest, AnOpenWhileAnotherWaitsEndsWithTheLaterFile)
{
    auto controller = makeController();
    // Keeps state transitions only: a change signal that leaves the state as it was adds no entry.
    QList<PlaybackState> states;
    QObject::connect(controller.get(), &VideoPlaybackController::changed, [&] {
        if (states.isEmpty() || states.last() != controller->state())
            states.append(controller->state());
    });

    // The first file fails while the second loads: its failure is not the second's.
    auto broken = controller->open(media->path("notes.mp4"));
    // Started before the first open is awaited, so the two overlap.
    auto good = controller->open(media->path("clip.mp4"));
    ASSERT_TRUE(finishes(std::move(broken)));
    ASSERT_TRUE(finishes(std::move(good)));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));

    const auto lastLoading = states.lastIndexOf(PlaybackState::loading);
    ASSERT_GE(lastLoading, 0);
    // Only the part from the last loading on counts. A poster before it is allowed, but loading,
    // poster, ready would mean that the first file's failure was taken for the second's.
    EXPECT_EQ(states.mid(lastLoading), (QList<PlaybackState>{PlaybackState::loading, PlaybackState::ready}));
}

struct BrokenFileRow {
    const char *name;
    bool loop;
};

// Both values of loop are tried because PlayerCore sets up a looping player differently: keep-open
// is off and loop-playlist is "inf".
class BrokenFile : public DesktopPlaybackControllerTest, public ::testing::WithParamInterface<BrokenFileRow>
{};

TEST_P(BrokenFile, AFileThatIsNoMediaShowsThePoster)
{
    // With autoplay on, a false isPlaying() below comes from the failed file and not from a player
    // that was never asked to start.
    auto controller = makeController(GetParam().loop, true);
    ASSERT_TRUE(finishes(controller->open(media->path("notes.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::poster; }));
    EXPECT_FALSE(controller->isPlaying());

    // The player is still good for the next file.
    ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
    EXPECT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));
}

INSTANTIATE_TEST_SUITE_P(DesktopPlaybackControllerTest, BrokenFile,
                         ::testing::Values(BrokenFileRow{"played once", false},
                                           BrokenFileRow{"looped", true}),
                         testing::RowName());

struct SeekRow {
    const char *name;
    std::chrono::microseconds target;
    /// -1: the file's duration.
    double expectedSeconds;
};

class Seeking : public DesktopPlaybackControllerTest, public ::testing::WithParamInterface<SeekRow>
{};

TEST_P(Seeking, ASeekLandsWithinTheFile)
{
    auto controller = readyClip();
    ASSERT_TRUE(waitUntil([&] { return controller->duration() > 0us; }));
    // Away from the start first, so that landing on zero is seen.
    ASSERT_TRUE(finishes(controller->seekTo(500ms)));
    ASSERT_TRUE(waitUntil([&] { return std::abs(seconds(controller->position()) - 0.5) < 0.05; }));

    ASSERT_TRUE(finishes(controller->seekTo(GetParam().target)));
    // The row past the end compares with the measured duration. For a clip of 2.0 s the last frame
    // starts at 1.96 s, which is 0.04 s away and within the 0.05 s allowed.
    const double expected = GetParam().expectedSeconds < 0 ? seconds(controller->duration())
                                                           : GetParam().expectedSeconds;
    // The last frame starts a frame (40 ms) before the end.
    EXPECT_TRUE(waitUntil([&] { return std::abs(seconds(controller->position()) - expected) <= 0.05; }))
        << seconds(controller->position()) << " s, expected " << expected;
}

// Handed on unchanged, -1 s would land near 1 s in the 2 s clip, far from the expected 0.
INSTANTIATE_TEST_SUITE_P(DesktopPlaybackControllerTest, Seeking,
                         ::testing::Values(
                             // mpv would take a negative time from the end.
                             SeekRow{"before the start", -1s, 0.0}, SeekRow{"inside", 1200ms, 1.2},
                             SeekRow{"past the end", 5s, -1}),
                         testing::RowName());

TEST_F(DesktopPlaybackControllerTest, CommandsThatNeedAReadyFileWaitForIt)
{
    // A file that never gets ready, held: nothing may start it, move it or
    // change its speed.
    auto controller = makeController();
    ASSERT_TRUE(finishes(controller->open(media->path("notes.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::poster; }));
    // Establishes the starting point: without it, the same check after the commands would not show
    // that they left the pause alone.
    ASSERT_EQ(controller->playerProperty("pause"), u"yes"_s);

    // Both toggle() and play() would start a paused player, so each has to be held back by itself.
    ASSERT_TRUE(finishes(controller->toggle()));
    ASSERT_TRUE(finishes(controller->play()));
    ASSERT_TRUE(finishes(controller->setPlaybackSpeed(2)));
    ASSERT_TRUE(finishes(controller->seekTo(1s)));

    EXPECT_EQ(controller->playerProperty("pause"), u"yes"_s);
    // 1.0 is mpv's default speed, so the 2 given above never reached the player.
    EXPECT_DOUBLE_EQ(numberOf(controller->playerProperty("speed")), 1.0);
    EXPECT_EQ(controller->state(), PlaybackState::poster);
}

// The flag is polled after each command, so a change that is reported only after the task has
// ended still counts. The last two steps toggle from both sides, playing and paused.
TEST_F(DesktopPlaybackControllerTest, PlayPauseAndToggleFlipThePlayingFlag)
{
    auto controller = readyClip();
    ASSERT_FALSE(controller->isPlaying());

    ASSERT_TRUE(finishes(controller->play()));
    EXPECT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    ASSERT_TRUE(finishes(controller->pause()));
    EXPECT_TRUE(waitUntil([&] { return !controller->isPlaying(); }));
    ASSERT_TRUE(finishes(controller->toggle()));
    EXPECT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    ASSERT_TRUE(finishes(controller->toggle()));
    EXPECT_TRUE(waitUntil([&] { return !controller->isPlaying(); }));
}

TEST_F(DesktopPlaybackControllerTest, AutoplayStartsTheFile)
{
    auto controller = makeController(false, true);
    ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
    EXPECT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    // The flag alone could be set without any playback; a moving position shows that time really
    // passes.
    EXPECT_TRUE(waitUntil([&] { return controller->position() > 0us; }));
}

TEST_F(DesktopPlaybackControllerTest, OnlyARateAboveZeroChangesTheSpeed)
{
    auto controller = readyClip();
    // Moves the speed off its default first, so that a refused value which reset it to 1 would be
    // noticed as well.
    ASSERT_TRUE(finishes(controller->setPlaybackSpeed(2)));
    ASSERT_DOUBLE_EQ(numberOf(controller->playerProperty("speed")), 2.0);

    // NaN needs its own case: every ordering comparison with it is false, so a test such as "rate
    // <= 0" would let it through.
    for (const double refused : {0.0, -1.0, std::nan("")}) {
        ASSERT_TRUE(finishes(controller->setPlaybackSpeed(refused)));
        EXPECT_DOUBLE_EQ(numberOf(controller->playerProperty("speed")), 2.0) << refused;
    }
}

struct VolumeRow {
    const char *name;
    double given;
    double kept;
};

class Volume : public DesktopPlaybackControllerTest, public ::testing::WithParamInterface<VolumeRow>
{};

// The controller keeps 0 to 1 and mpv gets 0 to 100: 0.25 is kept as 0.25 and handed on as 25,
// while 1.5 is kept as 1.0 and handed on as 100. NaN counts as silence.
TEST_P(Volume, TheVolumeIsClampedKeptAndHandedOnInPercent)
{
    // Not bound to a file: a new controller takes it as well.
    auto controller = makeController();
    int changes = 0;
    QObject::connect(controller.get(), &VideoPlaybackController::changed, [&] { ++changes; });

    ASSERT_TRUE(finishes(controller->setVolume(GetParam().given)));

    EXPECT_DOUBLE_EQ(controller->volume(), GetParam().kept);
    EXPECT_NEAR(numberOf(controller->playerProperty("volume")), GetParam().kept * 100, 1e-6);
    // Exactly one signal for each call, also when the value had to be clamped.
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(DesktopPlaybackControllerTest, Volume,
                         ::testing::Values(VolumeRow{"above one", 1.5, 1.0}, VolumeRow{"below zero", -1, 0.0},
                                           VolumeRow{"between", 0.25, 0.25},
                                           VolumeRow{"not a number", std::nan(""), 0.0}),
                         testing::RowName());

TEST_F(DesktopPlaybackControllerTest, ClosingWithoutAFileChangesNothing)
{
    auto controller = makeController();
    int changes = 0;
    QObject::connect(controller.get(), &VideoPlaybackController::changed, [&] { ++changes; });

    ASSERT_TRUE(finishes(controller->close()));

    // A new controller starts in loading, and closing it must not turn that into the poster.
    EXPECT_EQ(controller->state(), PlaybackState::loading);
    EXPECT_EQ(changes, 0);
}

TEST_F(DesktopPlaybackControllerTest, ClosingAFileShowsThePoster)
{
    auto controller = readyClip();
    ASSERT_TRUE(finishes(controller->close()));
    // Read without waiting: the state must already be the poster when the task of close() ends.
    EXPECT_EQ(controller->state(), PlaybackState::poster);
}

TEST_F(DesktopPlaybackControllerTest, ADisposedControllerTellsNobodyAndDisposesOnce)
{
    // Looped, so the 2 s clip cannot reach its end and send changes of its own during the test.
    auto controller = makeController(true, true);
    ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    int changes = 0;
    QObject::connect(controller.get(), &VideoPlaybackController::changed, [&] { ++changes; });

    ASSERT_TRUE(finishes(controller->dispose()));
    // Taken after the disposal, which may itself signal; only what follows must be silent.
    const int atDisposal = changes;
    ASSERT_TRUE(finishes(controller->dispose()));
    ASSERT_TRUE(finishes(controller->setVolume(0.5)));
    ASSERT_TRUE(finishes(controller->close()));
    ASSERT_TRUE(finishes(controller->open(media->path("tone.m4a"))));

    EXPECT_EQ(changes, atDisposal);
    // The state stays as it was before the disposal. A close() that still worked would show the
    // poster, and an open() that still worked would show loading.
    EXPECT_EQ(controller->state(), PlaybackState::ready);
    // Without a player there is nothing to read, so the property is empty rather than the 0.5
    // given above.
    EXPECT_EQ(controller->playerProperty("volume"), std::nullopt);
}

TEST_F(DesktopPlaybackControllerTest, AControllerLeftWithoutDisposalReleasesItsPlayer)
{
    // The sanitizers see a leak or a use after free of the player here.
    for (const bool loop : {false, true}) {
        auto controller = makeController(loop, true);
        ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
        ASSERT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
        QWidget *surface = controller->buildSurface();
        surface->resize(160, 120);
        surface->show();
        // The controller goes first, without dispose() and while the surface is still shown, so
        // the widget's destructor runs with the controller already gone.
        controller.reset();
        delete surface;
    }
}

TEST_F(DesktopPlaybackControllerTest, TheSurfaceShowsThePictureOnceReady)
{
    auto controller = makeController();
    // Declared after the controller and therefore destroyed before it, the reverse of the order in
    // the test above.
    std::unique_ptr<QWidget> surface(controller->buildSurface());
    EXPECT_EQ(surface->sizeHint(), QSize(0, 0));

    ASSERT_TRUE(finishes(controller->open(media->path("clip.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return controller->state() == PlaybackState::ready; }));
    EXPECT_FALSE(surface->sizeHint().isEmpty());
    surface->resize(400, 200);
    surface->show();

    // testsrc: colour bars and a gradient inside black bars left and right.
    int coloured = 0;
    QImage shown;
    // Each grab() paints the widget, so polling it also picks up a frame that arrives after the
    // first paint.
    ASSERT_TRUE(waitUntil([&] {
        shown = surface->grab().toImage();
        coloured = 0;
        // Samples every fourth pixel of the middle row. At a width of 400 that is 100 samples,
        // about 66 of them inside the 267 pixels of picture, so more than 20 bright ones cannot
        // come from the bars.
        for (int x = 0; x < shown.width(); x += 4)
            coloured += qGray(shown.pixel(x, shown.height() / 2)) > 40 ? 1 : 0;
        return coloured > 20;
    })) << coloured;
    // 320x240 in 400x200 is 267 wide: black at both edges.
    EXPECT_EQ(shown.pixel(2, shown.height() / 2) & 0xffffff, 0u);
    // Each bar is about 66 pixels wide, so a point 2 pixels from the edge lies well inside it. The
    // mask drops the alpha byte and leaves the colour.
    EXPECT_EQ(shown.pixel(shown.width() - 3, shown.height() / 2) & 0xffffff, 0u);
}

TEST_F(DesktopPlaybackControllerTest, APlayerIsMadeAfterTheUsersNumericLocaleWasSet)
{
    // A German numeric locale ("0,5" for a half), built for this test when
    // glibc's locale sources are there; mpv refuses to make a player under
    // it. Otherwise C.UTF-8, which Debian always has and mpv accepts: the
    // call must still put back "C".
    QTemporaryDir locales;
    QProcess localedef;
    localedef.setStandardInputFile(QProcess::nullDevice());
    localedef.start(u"localedef"_s,
                    {u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, locales.filePath(u"de_DE.UTF-8"_s)});
    // Waits without a time limit for the locale to be built. LOCPATH must be set before the
    // setlocale call below, because glibc looks there when it loads a locale.
    if (localedef.waitForStarted(-1) && localedef.waitForFinished(-1) && localedef.exitCode() == 0)
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
    // setlocale returns null and changes nothing when the locale cannot be loaded, which selects
    // the fallback.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (commaLocale) {
        auto refused = makeController();
        ASSERT_TRUE(finishes(refused->open(media->path("clip.mp4"))));
        // Even without a player the open ends normally and leaves the poster, instead of hanging
        // in loading.
        EXPECT_EQ(refused->state(), PlaybackState::poster);
    } else {
        ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    }

    prepareMediaPlayback();

    // A null locale name only asks for the current setting.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Opening a real file shows that mpv accepts the restored locale, beyond the name compared
    // above.
    auto controller = readyClip();
    EXPECT_EQ(controller->state(), PlaybackState::ready);
}

} // namespace

} // namespace kestrovale
