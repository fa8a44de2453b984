/*
 * Checks the model that stands between a PrompterSession and the desktop controls. Each test
 * starts a real session on the fixture's fakes, wraps it in a model and then changes either side:
 * the fake follower and store to see what the model reports, or the model's commands to see what
 * reaches the session. The last test stands apart and checks the wording of the status texts.
 */
#include "kestrovale/desktop/testing/voice_read_fixture.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/prompter_strings.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Counts change signals and collects saved font scales for all models a test makes; both start
// empty for each test, since every test gets its own fixture object.
class DesktopPrompterModelTest : public VoiceReadFixture
{
protected:
    // Starts a read of four words in English. By default it follows the voice and is already
    // playing, so tests that need a paused read must ask for one.
    std::shared_ptr<PrompterSession> read(FollowMode mode = FollowMode::rirurOzari, bool paused = false)
    {
        return start(scriptIn({u"one two three four"_s}, {u"en"_s}), services(),
                     {.initialMode = mode, .startPaused = paused});
    }

    int notified = 0;
    // Holds each scale passed to the save callback, in order, so a test can tell a repeated save
    // from a single one.
    QList<double> saved;

    // The signal is connected after construction, so a change made while the model is being built
    // is not counted in notified.
    std::unique_ptr<DesktopPrompterModel> modelOf(const std::shared_ptr<PrompterSession> &session,
                                                  double initial = 1.0)
    {
        auto model = std::make_unique<DesktopPrompterModel>(session, initial,
                                                            [this](double scale) { saved.append(scale); });
        QObject::connect(model.get(), &Observable::changed, [this] { ++notified; });
        return model;
    }
};

// The play state is judged first: a paused voice read shows paused although its follower says
// listening. While playing, the follower's phase decides, with idle shown as listening and a
// needed pack shown as paused. In the three error rows and the pack row isPlaying is false even
// though the session was started playing, so the controls do not claim that the text moves.
TEST_F(DesktopPrompterModelTest, PhasesFollowTheModeThePlayStateAndTheController)
{
    struct Row {
        const char *name;
        FollowMode mode;
        bool playing;
        FollowPhase follow;
        PrompterPhase expected;
        bool busy;
        bool playingShown;
    };
    // clang-format off
    const Row rows[] = {
        {"auto, playing",          FollowMode::autoScroll, true,  FollowPhase::idle,           PrompterPhase::ready,     false, true},
        {"auto, paused",           FollowMode::autoScroll, false, FollowPhase::idle,           PrompterPhase::paused,    false, false},
        {"voice, paused",          FollowMode::rirurOzari, false, FollowPhase::listening,      PrompterPhase::paused,    false, false},
        {"voice, preparing",       FollowMode::rirurOzari, true,  FollowPhase::preparingModel, PrompterPhase::preparing, true,  true},
        {"voice, listening",       FollowMode::rirurOzari, true,  FollowPhase::listening,      PrompterPhase::listening, false, true},
        {"voice, idle",            FollowMode::rirurOzari, true,  FollowPhase::idle,           PrompterPhase::listening, false, true},
        {"voice, blocked",         FollowMode::rirurOzari, true,  FollowPhase::voiceBlocked,   PrompterPhase::error,     false, false},
        {"voice, dictation off",   FollowMode::rirurOzari, true,  FollowPhase::dictationOff,   PrompterPhase::error,     false, false},
        {"voice, error",           FollowMode::rirurOzari, true,  FollowPhase::error,          PrompterPhase::error,     false, false},
        {"voice, pack needed",     FollowMode::rirurOzari, true,  FollowPhase::packNeeded,     PrompterPhase::paused,    false, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        const auto session = read(row.mode, !row.playing);
        // Set after the start, so that the row's phase is the one the model sees, whatever
        // starting the read did to the fake follower.
        follow->followPhase = row.follow;
        const auto model = modelOf(session);
        EXPECT_EQ(model->phase(), row.expected) << row.name;
        EXPECT_EQ(model->isBusy(), row.busy) << row.name;
        EXPECT_EQ(model->isPlaying(), row.playingShown) << row.name;
        // Ends the read before the next row starts its own, so that rows do not affect each other.
        resultOf(session->end());
    }
}

// The preparing phase alone shows as preparing; it becomes downloading once the store has reported
// a fraction for the pack this read uses.
TEST_F(DesktopPrompterModelTest, AModelDownloadingWithAKnownFractionShowsAsDownloading)
{
    const auto session = read();
    const auto model = modelOf(session);
    follow->followPhase = FollowPhase::preparingModel;
    ASSERT_TRUE(session->voice().model());
    const SpeechModelSpec english = *session->voice().model();
    // No download has begun, so there is no fraction yet.
    EXPECT_EQ(model->phase(), PrompterPhase::preparing);

    // The download goes through the shared model manager and not through the view model, which has
    // to pick up the progress by itself.
    auto downloading = models().download(english, u"en"_s);
    ASSERT_TRUE(store->last());
    store->last()->progress(0.25);
    // Lets queued events deliver the progress before the model is asked.
    drainEvents();
    EXPECT_EQ(model->phase(), PrompterPhase::downloadingModel);
    EXPECT_DOUBLE_EQ(model->downloadProgress(), 0.25);
    EXPECT_TRUE(model->isBusy());
    EXPECT_TRUE(model->isPlaying());
    // The number of signals per progress step is left open; at least one has to arrive so that the
    // controls redraw.
    EXPECT_GT(notified, 0);

    // The fraction only counts while following waits for the pack.
    follow->followPhase = FollowPhase::packNeeded;
    EXPECT_EQ(model->phase(), PrompterPhase::paused);
    // The download is still at 0.25 here, but the model reports 0 because the phase no longer
    // waits for it.
    EXPECT_DOUBLE_EQ(model->downloadProgress(), 0.0);
    EXPECT_FALSE(model->isPlaying());
    // Completes the open download as cancelled, so that it does not outlive the test.
    store->finish(store->last(), StoreFailure::cancelled());
    drainEvents();
}

// Repeating a command leaves the state as it is: a second pause does not resume, and a second play
// does not pause. The read starts playing, so the first play is already such a repeat.
TEST_F(DesktopPrompterModelTest, CommandsActOnlyWhenTheyChangeSomething)
{
    const auto session = read(FollowMode::autoScroll);
    const auto model = modelOf(session);
    model->play();
    EXPECT_TRUE(session->playing());
    model->pause();
    EXPECT_FALSE(session->playing());
    model->pause();
    EXPECT_FALSE(session->playing());
    model->play();
    model->play();
    EXPECT_TRUE(session->playing());

    model->setMode(PrompterMode::autoScroll);
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    model->setMode(PrompterMode::rirurOzari);
    EXPECT_EQ(session->mode(), FollowMode::rirurOzari);
    EXPECT_EQ(model->mode(), PrompterMode::rirurOzari);

    model->adjustSpeed(5.0);
    // The requested change of 5.0 goes past the upper limit, and the speed stops at 3.0.
    EXPECT_DOUBLE_EQ(model->scrollSpeed(), 3.0);
    // Moves away from the start first, so that the reset has a position to bring back to 0.
    session->seekTo(3);
    model->reset();
    EXPECT_EQ(session->position(), 0);
    // The nonce counts resets, and this was the first of the read.
    EXPECT_EQ(session->resetNonce(), 1);
}

// Waiting for speech is reported as tracking, so a reader who merely pauses is not told that the
// place was lost.
TEST_F(DesktopPrompterModelTest, TheFollowerStatusIsLostOnlyWhenFollowingLostItsPlace)
{
    const auto session = read();
    const auto model = modelOf(session);
    EXPECT_EQ(model->followerStatus(), FollowerStatus::tracking);
    follow->status = FollowerStatus::waitingForSpeech;
    EXPECT_EQ(model->followerStatus(), FollowerStatus::tracking);
    follow->status = FollowerStatus::lost;
    EXPECT_EQ(model->followerStatus(), FollowerStatus::lost);
}

// The scale stays between 0.6 and 1.8. The starting value 0.1 becomes 0.6 without a save or a
// signal, which is why the first real change leaves exactly one of each.
TEST_F(DesktopPrompterModelTest, FontScaleIsClampedAndReportedOnlyWhenItChanges)
{
    const auto session = read();
    const auto model = modelOf(session, 0.1);
    EXPECT_DOUBLE_EQ(model->fontScale(), 0.6);

    model->setFontScale(2.5);
    EXPECT_DOUBLE_EQ(model->fontScale(), 1.8);
    EXPECT_EQ(saved, QList<double>{1.8});
    EXPECT_EQ(notified, 1);
    model->setFontScale(1.8);
    // 9.0 is clamped to 1.8 before it is compared with the current scale, so it counts as no
    // change, just like the 1.8 above.
    model->setFontScale(9.0);
    EXPECT_EQ(saved, QList<double>{1.8});
    EXPECT_EQ(notified, 1);

    // Hydrating follows the same rule for signals: an equal value is silent, a different one
    // notifies.
    model->hydrateFontScale(1.8);
    EXPECT_EQ(notified, 1);
    model->hydrateFontScale(1.2);
    EXPECT_DOUBLE_EQ(model->fontScale(), 1.2);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(saved, QList<double>{1.8}); // a stored value is not saved again
}

// After dispose neither side gets through: moving the session gives no signal, and setting the
// scale gives neither a signal nor a save.
TEST_F(DesktopPrompterModelTest, TheModelTellsOfTheReadUntilDisposed)
{
    const auto session = read();
    const auto model = modelOf(session);
    session->seekTo(2);
    EXPECT_EQ(notified, 1);
    model->dispose();
    session->seekTo(3);
    model->setFontScale(1.5);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(saved.isEmpty());
}

// English is checked word for word. The other languages are checked only for the shared deaf and
// off-script text and for a voice mode label that is not empty, so rewording a translation does
// not break the test.
TEST(PrompterStrings, TheControlsShareTheirStatusTexts)
{
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale{.language = u"en"_s});
    ASSERT_TRUE(english.ok());
    const PrompterStrings strings = prompterStringsOf(*english.value());
    EXPECT_EQ(strings.deaf, strings.offScript);
    EXPECT_EQ(strings.offScript, u"Off text"_s);
    EXPECT_EQ(strings.ready, u"Ready"_s);
    EXPECT_EQ(strings.tracking, u"Tracking"_s);
    EXPECT_EQ(strings.noSound, u"No sound"_s);
    EXPECT_EQ(strings.paused, u"Paused"_s);
    EXPECT_EQ(strings.voiceUnavailable, u"Voice unavailable"_s);
    EXPECT_EQ(strings.autoScrolling, u"Auto-scrolling"_s);
    EXPECT_EQ(strings.preparing, u"Preparing…"_s);
    EXPECT_EQ(strings.modeAuto, u"Auto"_s);
    EXPECT_EQ(strings.speedCaption, u"Speed"_s);
    EXPECT_EQ(strings.slower, u"Slower"_s);
    EXPECT_EQ(strings.faster, u"Faster"_s);

    // Every language keeps the deaf status worded as off-script.
    for (const char16_t *code : {u"de", u"ru", u"fr"}) {
        const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale{
            .language = QString::fromUtf16(code)});
        ASSERT_TRUE(catalog.ok());
        const PrompterStrings local = prompterStringsOf(*catalog.value());
        EXPECT_EQ(local.deaf, local.offScript);
        EXPECT_FALSE(local.modeVoice.isEmpty());
    }
}

} // namespace
