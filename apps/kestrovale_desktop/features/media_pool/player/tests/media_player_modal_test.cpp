// The card's widgets over a scripted player: what the controls show, the
// volume bar, the chrome that fades in full screen, the audio card and its
// waveform, and the unplayable file.
#include "media_player_modal_fixture.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/media_pool/media_scrub_bar.h"
#include "kestrovale/media_pool/player_full_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

class MediaPlayerModalTest : public MediaPlayerModalFixture
{
public:
    DeskIconButton *button(const QString &key) const { return find<DeskIconButton>(key); }

    // The list is taken by value, so the coroutine frame holds its own copy.
    static QCoro::Task<std::optional<QList<double>>> peaksOf(std::optional<QList<double>> peaks)
    {
        co_return peaks;
    }
    static QCoro::Task<std::optional<QList<double>>> failingPeaks()
    {
        throw std::runtime_error("no levels");
        // Never reached, but a co_return is what makes this function a coroutine: the exception is
        // kept in the task and comes out where the task is awaited, not at the call.
        co_return std::nullopt;
    }
};

TEST_F(MediaPlayerModalTest, DraggingTheVolumeToTheLeftMutesAndMRestoresHalf)
{
    openVideo();
    auto *volume = find<MediaLevelBar>(u"media-player-volume"_s);
    ASSERT_NE(volume, nullptr);
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(40, 15));
    // Dragging on to x = 0 brings the level to 0, and that counts as muting, with no separate
    // press of the mute button.
    QTest::mouseMove(volume, QPoint(0, 15));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(0, 15));

    EXPECT_TRUE(modal->state().isMuted());
    EXPECT_EQ(button(u"media-player-mute"_s)->icon(), u"speakerOff"_s);
    EXPECT_DOUBLE_EQ(volume->level(), 0.0);

    // Unmuting from a level of zero has nothing audible to go back to, so it gives 0.5. The bar,
    // the player and the shared sound must all end on that value.
    QTest::keyClick(modal, Qt::Key_M);
    EXPECT_EQ(button(u"media-player-mute"_s)->icon(), u"speaker"_s);
    EXPECT_DOUBLE_EQ(volume->level(), 0.5);
    EXPECT_EQ(player->calls().last(), u"volume 0.5"_s);
    EXPECT_DOUBLE_EQ(sound->volume(), 0.5);
}

TEST_F(MediaPlayerModalTest, TheVolumeBarIsASliderInPerCent)
{
    openVideo();
    // Set through the state and not by a drag, so the bar has to follow a change it did not start:
    // 0.42 is read out as 42%.
    modal->state().setVolume(0.42);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(
        find<MediaLevelBar>(u"media-player-volume"_s));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Value), u"42%"_s);
    EXPECT_EQ(slider->text(QAccessible::Name), u"Volume"_s);
}

TEST_F(MediaPlayerModalTest, ANewPlayerStartsWithTheChoiceOfTheLastOne)
{
    openVideo();
    modal->state().setVolume(0.3);
    // The first modal and its player are deleted here. The 0.3 survives in the fixture's sound
    // object, which both modals are given.
    openVideo();
    EXPECT_DOUBLE_EQ(modal->state().volume(), 0.3);
    EXPECT_DOUBLE_EQ(find<MediaLevelBar>(u"media-player-volume"_s)->level(), 0.3);
}

TEST_F(MediaPlayerModalTest, ThePlayButtonShowsWhatATapWouldDo)
{
    openVideo();
    DeskIconButton *play = button(u"media-player-play"_s);
    EXPECT_EQ(play->icon(), u"play"_s);
    // The icon names the next action, not the current one: play while paused, pause once Space has
    // started the player.
    QTest::keyClick(modal, Qt::Key_Space);
    EXPECT_EQ(play->icon(), u"pause"_s);
    EXPECT_FALSE(play->options().disabled);
}

TEST_F(MediaPlayerModalTest, TheSpeedChipAdvancesAndWraps)
{
    openVideo();
    QWidget *chip = find<QWidget>(u"media-player-speed"_s);
    // Three clicks reach 2×, the top speed, so the fourth has to wrap round to 0.5×.
    for (int tap = 0; tap < 3; ++tap)
        QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(chip->accessibleName(), u"2×"_s);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(chip->accessibleName(), u"0.5×"_s);
    EXPECT_EQ(player->calls().last(), u"speed 0.5"_s);
}

TEST_F(MediaPlayerModalTest, ScrubbingWithThePointerShowsTheTarget)
{
    openVideo();
    // The player must be running at the press, or there would be no pause and no play to check at
    // the two ends of the scrub.
    player->setPlaying(true);
    auto *scrub = find<MediaScrubBar>(u"media-player-scrub"_s);
    const int y = scrub->height() / 2;
    // Half the bar is a minute of the two; a quarter of it 30 s.
    scrub->resize(400, scrub->height());
    QTest::mousePress(scrub, Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_EQ(find<QLabel>(u"media-player-position"_s)->text(), u"0:30"_s);
    QWidget *bubble = scrub->timeBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    QTest::mouseMove(scrub, QPoint(200, y));
    QTest::mouseRelease(scrub, Qt::LeftButton, {}, QPoint(200, y));

    // Targets are in microseconds: 100 of 400 pixels is a quarter of 120 s, so 30000000, and 200
    // pixels gives 60000000. The pause comes before the first seek and the play after the last
    // one. Releasing where the last move ended adds no further seek.
    EXPECT_EQ(player->calls(), (QStringList{u"pause"_s, u"seek 30000000"_s, u"seek 60000000"_s, u"play"_s}));
    EXPECT_FALSE(modal->state().isScrubbing());
}

TEST_F(MediaPlayerModalTest, TheTimeBubbleFollowsThePointerAndStaysOnTheBar)
{
    openVideo();
    auto *scrub = find<MediaScrubBar>(u"media-player-scrub"_s);
    scrub->resize(400, scrub->height());
    // The bubble's position is compared in the modal's coordinates, so the bar's origin has to be
    // mapped there first.
    const QPoint barOrigin = scrub->mapTo(modal, QPoint(0, 0));
    // The bubble is centred 26 pixels left of the pointer and kept between 0 and 400 - 52. At x =
    // 10 that would be -16, so it stops at 0; at x = 399 it would be 373, so it stops at 348.
    // Times are cut to whole seconds: 399 of 400 pixels is 119.7 s, shown as 1:59.
    const struct {
        int x;
        int left;
        const char *time;
    } rows[] = {{100, 100 - 26, "0:30"}, {10, 0, "0:03"}, {399, 400 - 52, "1:59"}};
    for (const auto &row : rows) {
        // No button is pressed, so hovering alone has to bring up the bubble.
        QTest::mouseMove(scrub, QPoint(row.x, scrub->height() / 2));
        QWidget *bubble = scrub->timeBubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->isVisible()) << row.x;
        EXPECT_EQ(bubble->objectName(), u"media-scrub-time"_s);
        EXPECT_EQ(bubble->pos(), barOrigin + QPoint(row.left, -24)) << row.x;
        EXPECT_EQ(bubble->accessibleName(), QString::fromUtf8(row.time)) << row.x;
    }
    // The Leave event is sent by hand to end the hover. The bubble is hidden by it but still
    // exists, as the next line calls into it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(scrub, &leave);
    EXPECT_FALSE(scrub->timeBubble()->isVisible());
}

TEST_F(MediaPlayerModalTest, TheChromeFadesOutWhilePlayingInFullScreen)
{
    openVideo();
    QTest::mouseClick(button(u"media-player-fullscreen"_s), Qt::LeftButton);
    ASSERT_TRUE(modal->state().isFullScreenLayout());
    EXPECT_EQ(button(u"media-player-fullscreen"_s)->icon(), u"collapse"_s);
    // The chrome hides only while the player runs, so playback has to start before the clock is
    // moved.
    QTest::keyClick(modal, Qt::Key_Space);

    clock->advance(2500ms);
    EXPECT_FALSE(modal->state().isChromeVisible());
    QWidget *transport = button(u"media-player-play"_s)->parentWidget();
    // Clicks already pass through the controls while they are still fading, before they are
    // hidden.
    EXPECT_TRUE(transport->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(modal->cursor().shape(), Qt::BlankCursor);
    // The virtual clock does not drive the fade animation, so it is put at its end by hand. The
    // transport is hidden only when the fade has finished.
    modal->chromeFade()->setCurrentTime(MediaPlayerModal::fadeMs);
    EXPECT_FALSE(transport->isVisible());

    // One pointer move undoes everything at once: visibility, mouse input and the cursor, with no
    // wait for an animation.
    QTest::mouseMove(find<QWidget>(u"media-player-stage"_s), QPoint(100, 100));
    EXPECT_TRUE(modal->state().isChromeVisible());
    EXPECT_TRUE(transport->isVisible());
    EXPECT_FALSE(transport->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(modal->cursor().shape(), Qt::BlankCursor);
}

TEST_F(MediaPlayerModalTest, TwoQuickStageClicksSwitchFullScreen)
{
    openVideo();
    QWidget *stage = find<QWidget>(u"media-player-stage"_s);
    QTest::mouseClick(stage, Qt::LeftButton);
    // Each click toggles playback straight away, so a second one 200 ms later cancels the first.
    // The player ends paused, and full screen is the lasting change.
    clock->advance(200ms);
    QTest::mouseClick(stage, Qt::LeftButton);
    EXPECT_TRUE(modal->state().isFullScreenLayout());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MediaPlayerModalTest, AnUnplayableFileShowsTheMessageAndDisablesPlay)
{
    openVideo();
    player->setState(PlaybackState::poster);
    // The state was changed after the card opened; the tick makes the modal take notice of it.
    player->tick();
    EXPECT_TRUE(button(u"media-player-play"_s)->options().disabled);
    QWidget *message = find<QWidget>(u"media-player-unplayable"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->findChild<QLabel *>()->text().contains(u"Couldn't open that file."_s));
    // Space must be ignored too, not just the button. The call list was emptied when the card
    // opened, so anything in it now would come from this key.
    QTest::keyClick(modal, Qt::Key_Space);
    EXPECT_TRUE(player->calls().isEmpty());
}

TEST_F(MediaPlayerModalTest, TheRevealButtonComesWithARevealAction)
{
    openVideo();
    // Without an onReveal callback the button is not built at all, so the lookup gives null and
    // not a disabled button.
    EXPECT_EQ(button(u"media-player-reveal"_s), nullptr);
    int reveals = 0;
    open(MediaPlayerRequest{.path = u"/media/clip.mp4"_s,
                            .title = u"clip"_s,
                            .onReveal = [&] { ++reveals; },
                            .services = services()});
    QTest::mouseClick(button(u"media-player-reveal"_s), Qt::LeftButton);
    EXPECT_EQ(reveals, 1);
    QTest::mouseClick(button(u"media-player-close"_s), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(MediaPlayerModalTest, TheAudioCardGrowsForItsWaveform)
{
    // The middle part of the card is 36 high without a waveform and 104 with one, so the totals
    // are 140 and 208. Only a non-empty list of levels makes it grow: no loader, an empty list, no
    // value and an exception all leave the small card.
    const struct {
        const char *name;
        std::function<QCoro::Task<std::optional<QList<double>>>(QString)> load;
        int height;
    } rows[] = {
        {"without_a_loader", {}, 48 + 36 + 56},
        {"with_levels",
         [](QString) {
             return peaksOf(QList<double>{0.2, 0.4});
         },
         48 + 104 + 56},
        {"with_no_levels", [](QString) { return peaksOf(QList<double>{}); }, 48 + 36 + 56},
        {"with_nothing", [](QString) { return peaksOf(std::nullopt); }, 48 + 36 + 56},
        {"with_a_failure", [](QString) { return failingPeaks(); }, 48 + 36 + 56},
    };
    for (const auto &row : rows) {
        open(MediaPlayerRequest{.audio = true,
                                .path = u"/media/a.m4a"_s,
                                .title = u"a"_s,
                                .loadWaveform = row.load,
                                .services = services()});
        // The loaders never wait on anything, so the final height is expected right after opening,
        // without running an event loop.
        EXPECT_EQ(modal->sizeHint(), QSize(600, row.height)) << row.name;
        EXPECT_EQ(find<QWidget>(u"media-player-fullscreen"_s), nullptr);
        EXPECT_EQ(find<QWidget>(u"media-player-stage"_s), nullptr);
    }
}

TEST_F(MediaPlayerModalTest, TheVideoCardFollowsTheVideosProportions)
{
    openVideo();
    player->setAspectRatio(2.4);
    player->tick();
    // 0.86 of 1280 x 800: 1100.8 wide, the stage 458.67 high at 2.4.
    EXPECT_EQ(modal->sizeHint(), QSize(1100, 562));
    // The modal layer gives the card the size it asks for.
    modal->resize(modal->sizeHint());
    // The card keeps 104 pixels for what is not the stage: 458.67 + 104 is 562.67, cut to 562,
    // which leaves the stage 458.
    EXPECT_EQ(find<QWidget>(u"media-player-stage"_s)->height(), 562 - 104);
}

TEST_F(MediaPlayerModalTest, ShuttingDownLeavesFullScreenAndDisposesThePlayer)
{
    // The window starts out of full screen, so leaving has to bring it back to that.
    windowManager.fullScreen = false;
    openVideo();
    QTest::keyClick(modal, Qt::Key_F);
    ASSERT_TRUE(windowManager.fullScreen);
    modal->shutdown();
    EXPECT_FALSE(windowManager.fullScreen);
    // Shutdown destroys the player while the modal itself lives on, so the key below reaches a
    // modal without a player and must do nothing harmful.
    EXPECT_TRUE(player.isNull());
    QTest::keyClick(modal, Qt::Key_Space);
}

} // namespace

} // namespace kestrovale::testing
