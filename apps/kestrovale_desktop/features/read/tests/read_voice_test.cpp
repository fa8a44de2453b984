/*
 * Drives a read's voice through a session and checks which language, pack, microphone and limit it
 * settles on. Starting a session gives the fake follow controller a setup of callbacks and tuning;
 * the tests call those callbacks by hand, set the controller's phase and cause directly, and read
 * back the calls it recorded as strings. Pack downloads and time are driven by the tests too,
 * through the fixture's store and clock. Work that follows a finished transfer or a timer may be
 * queued, so events are drained before its outcome is checked. Services a read should find are
 * added before it starts.
 */
#include "kestrovale/desktop/testing/voice_read_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Languages = QList<std::optional<QString>>;

// Shared by all suites below, so that each can check what the controller was told by the text of
// its recorded calls.
class ReadVoiceTest : public VoiceReadFixture
{
protected:
    // Keeps the recorded order and matches by prefix only: "reselect" finds the bare call as well
    // as "reselect microphone" and "reselect automatic ru". Tests that care which kind was made
    // compare the whole strings.
    QStringList followCalls(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : follow->calls)
            if (call.startsWith(prefix))
                found.append(call);
        return found;
    }
};

TEST_F(ReadVoiceTest, AReadWithoutSpeechPacksHasNoVoice)
{
    // Without speech packs the voice must answer every question with null, false or empty instead
    // of failing, as the checks below ask it directly.
    const auto session = start(scriptIn({u"one two"_s}, {u"en"_s}), services(false), {.startPaused = true});
    EXPECT_EQ(session->voice().engines(), nullptr);
    EXPECT_FALSE(session->voice().covered());
    EXPECT_EQ(session->voice().load(), nullptr);
    EXPECT_FALSE(session->voice().limit());
    EXPECT_EQ(follow->setup.configuration, defaultReadFollowerConfiguration);
    // The controller can still ask for an engine, but gets no step to prepare a pack and none to
    // run before the microphone opens.
    ASSERT_TRUE(follow->setup.createEngine);
    EXPECT_FALSE(follow->setup.preparePack);
    EXPECT_FALSE(follow->setup.beforeOpen);
    EXPECT_EQ(follow->setup.engineAsked(), AsrEngine::none);
}

TEST_F(ReadVoiceTest, TheDefaultTuningIsTheStandardOne)
{
    // The values are positional, so this fails when a default changes and also when the fields of
    // the configuration are reordered. Whoever retunes the follower has to change both places.
    const FollowerConfiguration expected{48, 30, 10, 5, 25, 5, 3, 0.06, 0.02, 6.0, 2, 3, 1.4};
    EXPECT_EQ(defaultReadFollowerConfiguration, expected);
    // One field is enough to tell the given configuration from the standard one; the comparison
    // then covers the whole value, so no field may be lost on the way to the controller.
    FollowerConfiguration given;
    given.lookAhead = 12;
    const auto session = start(scriptIn({u"one two"_s}, {u"en"_s}), services(),
                               {.configuration = given, .startPaused = true});
    EXPECT_EQ(follow->setup.configuration, given);
}

// One text and one question about it. The rows fill the fields by position, so their order here
// matters.
struct LanguageRow {
    const char *name;
    QStringList paragraphs;
    // Pairs up with the paragraphs by index. It may be shorter, or hold an empty verdict; both
    // lead to the primary language, "en" in these rows.
    Languages languages;
    // Counted from 0 across the whole text, not within a paragraph: with three words in each, word
    // 4 is "five" in the second paragraph. A number past the end, such as 40 in a text of four
    // words, gets the last paragraph's language.
    int word;
    std::optional<QString> expected;
};

class LanguageAt : public ReadVoiceTest, public ::testing::WithParamInterface<LanguageRow>
{};

// In the mixed row the neighbours are "ru" and "de" while "en" is expected, so the answer cannot
// have been borrowed from a paragraph beside it.
TEST_P(LanguageAt, TellsTheLanguageOfTheParagraph)
{
    const LanguageRow &row = GetParam();
    const auto session = start(scriptIn(row.paragraphs, row.languages), services(), {.startPaused = true});
    EXPECT_EQ(session->voice().languageAt(row.word), row.expected) << row.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paragraphs, LanguageAt, ::testing::Values(
    LanguageRow{"an English paragraph", {u"one two three"_s, u"four five six"_s, u"sieben acht neun"_s},
                {u"en"_s, u"mul"_s, u"de"_s}, 1, u"en"_s},
    LanguageRow{"a mixed paragraph reads as the primary", {u"one two three"_s, u"four five six"_s, u"sieben acht neun"_s},
                {u"ru"_s, u"mul"_s, u"de"_s}, 4, u"en"_s},
    LanguageRow{"a German paragraph", {u"one two three"_s, u"four five six"_s, u"sieben acht neun"_s},
                {u"en"_s, u"mul"_s, u"de"_s}, 7, u"de"_s},
    LanguageRow{"beyond the last word", {u"one two"_s, u"drei vier"_s}, {u"en"_s, u"de"_s}, 40, u"de"_s},
    LanguageRow{"a paragraph without a verdict", {u"one two"_s, u"drei vier"_s}, {u"de"_s, std::nullopt}, 3, u"en"_s},
    LanguageRow{"a single paragraph keeps its own", {u"eins zwei drei"_s}, {u"de"_s}, 0, u"de"_s},
    LanguageRow{"fewer verdicts than paragraphs", {u"one two"_s, u"drei vier"_s}, {u"de"_s}, 3, u"en"_s},
    // A line holding only a byte-order mark parts the prompter's paragraphs
    // but not the script's: its languages no longer pair up with them.
    LanguageRow{"languages that do not pair up", {u"eins zwei\n\uFEFF\ndrei vier"_s}, {u"de"_s}, 0, u"en"_s}),
    kestrovale::testing::RowName());
// clang-format on

struct SwitchRow {
    // Shown in failure messages and handed to the suite's row namer, so it should stay distinct
    // within the suite.
    const char *name;
    bool russianInstalled;
    bool playing;
    QString expectedLanguage;
    // Reselect calls come first, then language calls, as the test joins them in that order. A
    // running controller is told to reselect, a paused one only learns the language, and a missing
    // pack causes neither.
    QStringList expectedCalls;
};

class LanguageSwitch : public ReadVoiceTest, public ::testing::WithParamInterface<SwitchRow>
{};

// The language follows the word about to be spoken, not the one last reached. Words 0 to 2 are
// English and 3 to 5 Russian, so seeking to 1 leaves English word 2 next, while seeking to 2
// already makes Russian word 3 next.
TEST_P(LanguageSwitch, ListensInTheNextWordsLanguageOnlyOnceItsPackCanListen)
{
    const SwitchRow &row = GetParam();
    // This pack listens to the English paragraph in every row; the Russian one needs the other
    // pack, which is what the rows vary.
    install(u"nemotron-3.5-streaming"_s);
    if (row.russianInstalled)
        install(u"t-one-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s}, {u"en"_s, u"ru"_s}),
                               services(), {.startPaused = !row.playing});
    EXPECT_EQ(session->voice().listeningLanguage(), u"en"_s);
    session->seekTo(1); // the next word is still English
    EXPECT_EQ(session->voice().listeningLanguage(), u"en"_s);
    EXPECT_TRUE(followCalls(u"reselect"_s).isEmpty());

    session->seekTo(2); // the next word is Russian
    EXPECT_EQ(session->voice().listeningLanguage(), row.expectedLanguage) << row.name;
    // True exactly when the switch did not happen: the text has moved on to Russian while the
    // voice still listens in English.
    EXPECT_EQ(session->voice().readingForeignLanguage(), row.expectedLanguage != u"ru"_s) << row.name;
    // Two separate searches are joined, so this checks which calls were made but not how reselect
    // and language calls were interleaved.
    QStringList calls = followCalls(u"reselect"_s) + followCalls(u"language"_s);
    EXPECT_EQ(calls, row.expectedCalls) << row.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Packs, LanguageSwitch, ::testing::Values(
    SwitchRow{"installed while following", true, true, u"ru"_s, {u"reselect automatic ru"_s}},
    SwitchRow{"installed while paused", true, false, u"ru"_s, {u"language ru"_s}},
    SwitchRow{"missing while following", false, true, u"en"_s, {}},
    SwitchRow{"missing while paused", false, false, u"en"_s, {}}),
    kestrovale::testing::RowName());
// clang-format on

TEST_F(ReadVoiceTest, AMissingPackOfTheTextIsSwitchedToWhenItLands)
{
    // Only the English pack is there at first, so the seek below leaves the read waiting at a
    // Russian word with an English listener.
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s}, {u"en"_s, u"ru"_s}),
                               services());
    session->seekTo(2);
    ASSERT_EQ(session->voice().listeningLanguage(), u"en"_s);

    auto downloading = models().download(pack(u"t-one-streaming"_s), u"ru"_s);
    ASSERT_TRUE(store->last());
    // A download under way changes nothing yet; the voice keeps the pack that can listen until the
    // new one is installed.
    EXPECT_EQ(session->voice().listeningLanguage(), u"en"_s);
    // The store reports the transfer done and the pack installed at its latest version together,
    // so the models see a usable pack when the transfer ends.
    store->finish(store->last(), {},
                  FakePackStore::Pack{.installed = true,
                                      .version = pack(u"t-one-streaming"_s).latestVersion()});
    drainEvents();
    EXPECT_EQ(session->voice().listeningLanguage(), u"ru"_s);
    // The read is not moved again after the download, so this single reselection comes from the
    // pack's arrival alone.
    EXPECT_EQ(followCalls(u"reselect"_s), QStringList{u"reselect automatic ru"_s});
}

// Word 3 is "four" before the edit and "четыре" after it. The paragraph languages must be replaced
// together with the text, or the same word number would still answer "en".
TEST_F(ReadVoiceTest, AnEditedTextBringsItsOwnParagraphLanguages)
{
    const auto session = start(scriptIn({u"one two"_s, u"three four"_s}, {u"en"_s, u"en"_s}), services(),
                               {.startPaused = true});
    EXPECT_EQ(session->voice().languageAt(3), u"en"_s);
    ASSERT_TRUE(session->replaceScript(scriptIn({u"one two"_s, u"три четыре"_s}, {u"en"_s, u"ru"_s})));
    EXPECT_EQ(session->voice().languageAt(3), u"ru"_s);
}

// The chosen microphone is "usb". Tests unplug or replug it by assigning the list of endpoints.
class MicrophoneFallback : public ReadVoiceTest
{
protected:
    MicrophoneFallback()
    {
        // The lister reads the member each time it is called, so a list assigned later in a test
        // is what the next look sees.
        microphones = std::make_shared<DesktopVoiceMicrophones>(
            engine.preferences(), [this]() -> QCoro::Task<QList<CaptureEndpoint>> { co_return endpoints; });
        engine.services().add(microphones);
        // Waits for the choice to be finished, so a read started in the test body already finds
        // it.
        resultOf(microphones->choose(u"usb"_s));
    }

    const CaptureEndpoint usb{.id = u"usb"_s, .name = u"USB Mic"_s};
    const CaptureEndpoint builtIn{.id = u"builtin"_s, .name = u"Built-in"_s};
    // Built from the two members above, which must therefore be declared before it: members are
    // initialised in order of declaration.
    QList<CaptureEndpoint> endpoints{usb, builtIn};
    std::shared_ptr<DesktopVoiceMicrophones> microphones;
};

TEST_F(MicrophoneFallback, AVanishedMicrophoneIsReplacedOnceAndTheWatchEndsWithListening)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services());
    ASSERT_TRUE(follow->setup.beforeOpen && follow->setup.onListening);
    // The fake opens no microphone itself, so the test plays the controller's part in order: the
    // step before opening, then the listening phase, then the report of the opened device.
    resultOf(follow->setup.beforeOpen());
    follow->followPhase = FollowPhase::listening;
    // The report carries the device's name, "USB Mic", while the choice was made by its id, "usb".
    // The two must be matched through the endpoints, or a correct device would count as a
    // fallback.
    follow->setup.onListening(CaptureReport{.device = u"USB Mic"_s});
    EXPECT_FALSE(session->voice().followMicFellBack());
    // Listening starts a look at the endpoints every five seconds; advancing the clock by that
    // much runs exactly one look.
    EXPECT_TRUE(clock->hasPendingTimerOf(std::chrono::seconds(5)));

    endpoints = {builtIn};
    clock->advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_TRUE(session->voice().followMicFellBack());
    // The reselection is for the microphone only, unlike the bare "reselect" that other tests
    // expect when the engine is chosen anew.
    EXPECT_EQ(followCalls(u"reselect"_s), QStringList{u"reselect microphone"_s});

    // Still gone at the next look: no second reselection.
    clock->advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_EQ(followCalls(u"reselect"_s).size(), 1);

    // Back again: the fallback ends.
    endpoints = {usb, builtIn};
    clock->advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_FALSE(session->voice().followMicFellBack());
    // The returned microphone clears the mark but causes no further reselection, so the count
    // stays at one.
    EXPECT_EQ(followCalls(u"reselect"_s).size(), 1);

    // The first look in another phase ends the watch.
    follow->followPhase = FollowPhase::idle;
    // Setting the phase alone tells the session nothing. The timer stays pending until this look
    // finds the read no longer listening and does not arm another.
    clock->advance(std::chrono::seconds(5));
    EXPECT_FALSE(clock->hasPendingTimerOf(std::chrono::seconds(5)));
}

TEST_F(MicrophoneFallback, AnotherDeviceOpenedShowsWithoutReselectingWhileTheChoiceIsThere)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services());
    resultOf(follow->setup.beforeOpen());
    follow->followPhase = FollowPhase::listening;
    // The chosen microphone is still among the endpoints but another one was opened. The fallback
    // is shown, yet reselecting is kept for a choice that has vanished.
    follow->setup.onListening(CaptureReport{.device = u"Built-in"_s});
    EXPECT_TRUE(session->voice().followMicFellBack());
    EXPECT_TRUE(followCalls(u"reselect"_s).isEmpty());
    follow->followPhase = FollowPhase::error;
    EXPECT_FALSE(session->voice().followMicFellBack()); // only shown while listening
}

TEST_F(MicrophoneFallback, TheEndOfTheReadStopsTheWatch)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services());
    follow->followPhase = FollowPhase::listening;
    follow->setup.onListening(CaptureReport{.device = u"USB Mic"_s});
    // The clock is not advanced afterwards, so the timer has to be dropped by the end itself and
    // not by a later look.
    resultOf(session->end());
    EXPECT_FALSE(clock->hasPendingTimerOf(std::chrono::seconds(5)));
}

class Limits : public ReadVoiceTest
{
protected:
    Limits()
    {
        // Added in the constructor so that a read started in the test body finds the settings;
        // they are kept in a member to check which engine was stored.
        settings = std::make_shared<DesktopVoiceSettings>(engine.preferences());
        engine.services().add(settings);
    }
    std::shared_ptr<DesktopVoiceSettings> settings;
};

TEST_F(Limits, ADismissedLimitStaysHiddenUntilADifferentOneArrives)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services());
    DesktopVoiceEngines &voice = *session->voice().engines();
    int notified = 0;
    QObject::connect(session.get(), &PrompterSession::changed, [&] { ++notified; });

    // The limit concerns Russian while the text is English: the read shows what the engines
    // report, whatever language it is listening in.
    voice.noteTooSlowAlone(pack(u"t-one-streaming"_s), u"ru"_s);
    ASSERT_TRUE(voice.limit());
    EXPECT_GT(notified, 0);
    EXPECT_EQ(session->voice().limit(), voice.limit());

    session->voice().dismissLimit();
    EXPECT_FALSE(session->voice().limit());
    // Two toggles go to auto-scroll and back. The dismissal has to survive the round trip, or the
    // hidden limit would return with the voice.
    session->toggleMode();
    session->toggleMode();
    EXPECT_FALSE(session->voice().limit());

    // A limit with a light pack to offer replaces the first.
    voice.noteTooSlowAlone(*voice.modelFor(u"tr"_s), u"tr"_s);
    ASSERT_TRUE(voice.limit());
    EXPECT_EQ(voice.limit()->language, u"tr"_s);
    EXPECT_EQ(session->voice().limit(), voice.limit());

    session->toggleMode(); // limits belong to voice following
    EXPECT_FALSE(session->voice().limit());
}

TEST_F(Limits, TheLightPackIsTakenOnlyWhileItIsStillAnOffer)
{
    // The third argument makes Turkish the text's primary language, so the limit noted below is
    // about the language being read.
    const auto session = start(scriptIn({u"bir iki üç"_s}, {u"tr"_s}, u"tr"_s), services());
    DesktopVoiceEngines &voice = *session->voice().engines();
    const SpeechModelSpec heavy = *voice.modelFor(u"tr"_s);
    voice.noteTooSlowAlone(heavy, u"tr"_s);
    ASSERT_TRUE(voice.limit());
    ASSERT_TRUE(voice.limit()->offer) << "the Turkish light pack is offered";
    const SpeechModelSpec light = *voice.limit()->offer;

    // On its way already: the limit shows without an offer, and taking it does nothing.
    auto downloading = models().download(light, u"tr"_s);
    ASSERT_TRUE(session->voice().limit());
    EXPECT_FALSE(session->voice().limit()->offer);
    // With the download running there is no offer to take. Going ahead would store the light pack
    // as the choice and reselect, which the two checks below rule out.
    session->voice().takeLightPack();
    EXPECT_EQ(settings->engineFor(u"tr"_s), std::nullopt);
    EXPECT_TRUE(followCalls(u"reselect"_s).isEmpty());
    // Cancelling the transfer makes the pack available to offer again; the limit itself was there
    // all along.
    store->finish(store->last(), StoreFailure::cancelled());
    drainEvents();

    ASSERT_TRUE(session->voice().limit() && session->voice().limit()->offer);
    session->voice().takeLightPack();
    // Taking the offer stores the light pack for Turkish, clears the limit and reselects once, so
    // the controller moves to the new choice.
    EXPECT_EQ(settings->engineFor(u"tr"_s), light.id);
    EXPECT_FALSE(session->voice().limit());
    EXPECT_EQ(followCalls(u"reselect"_s), QStringList{u"reselect"_s});
}

TEST_F(ReadVoiceTest, ReselectingFetchesTheTextsLanguageAsChosenButTheStartDoesNot)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s}, {u"en"_s, u"ru"_s}),
                               services());
    session->seekTo(2);
    // Drained before looking at the store, so that a download queued by the seek would have shown
    // up by now.
    drainEvents();
    EXPECT_TRUE(store->transfers.empty()) << "a background preparation never downloads";

    int notified = 0;
    QObject::connect(session.get(), &PrompterSession::changed, [&] { ++notified; });
    // Asked for explicitly, the same missing Russian pack is now fetched: the position is
    // unchanged, and only the way of asking differs.
    session->voice().reselectEngine();
    drainEvents();
    ASSERT_TRUE(store->last());
    EXPECT_EQ(store->last()->id, u"t-one-streaming"_s);
    EXPECT_EQ(followCalls(u"reselect"_s), QStringList{u"reselect"_s});
    EXPECT_GT(notified, 0);
}

TEST_F(ReadVoiceTest, TheTroubleOfTheReadNamesItsCauseAndWhetherAPackCouldHelp)
{
    const auto english = start(scriptIn({u"one two"_s}, {u"en"_s}), services(), {.startPaused = true});
    EXPECT_FALSE(english->voice().followTrouble());
    follow->followPhase = FollowPhase::error;
    follow->followCause = VoiceCause::noConnection;
    follow->failure = ModelFailureKind::connection;
    // The test installs no pack, yet one counts as available for English: the flag tells whether a
    // pack exists for the language, not whether it is on this computer.
    EXPECT_EQ(english->voice().followTrouble(),
              (VoiceTrouble{.cause = VoiceCause::noConnection,
                            .failureKind = ModelFailureKind::connection,
                            .packAvailable = true}));
    resultOf(english->end());

    const auto japanese = start(scriptIn({u"こんにちは 世界"_s}, {u"ja"_s}, u"ja"_s), services(),
                                {.startPaused = true});
    follow->followPhase = FollowPhase::voiceBlocked;
    follow->followCause = VoiceCause::permission;
    follow->microphoneAlone = true;
    // No failure kind is set here, so the expected value leaves it empty; a refused permission is
    // no failed model. Japanese has no pack to suggest.
    EXPECT_EQ(
        japanese->voice().followTrouble(),
        (VoiceTrouble{.cause = VoiceCause::permission, .packAvailable = false, .microphoneAlone = true}));
}

TEST_F(ReadVoiceTest, ListeningAgainNeedsARunningController)
{
    const auto session = start(scriptIn({u"one two"_s}, {u"en"_s}), services(), {.startPaused = true});
    session->voice().listenAgain();
    EXPECT_TRUE(followCalls(u"reselect"_s).isEmpty());
    session->togglePlay();
    // Playing adds no reselection of its own, so the single call expected next belongs to this
    // request. The earlier one, made while paused, was dropped and not kept for later.
    session->voice().listenAgain();
    EXPECT_EQ(followCalls(u"reselect"_s), QStringList{u"reselect"_s});
}

TEST_F(ReadVoiceTest, TheEngineFactoryNamesAnUncoveredLanguage)
{
    const auto session = start(scriptIn({u"こんにちは 世界"_s}, {u"ja"_s}, u"ja"_s), services(),
                               {.startPaused = true});
    EXPECT_FALSE(session->voice().covered());
    const auto made = follow->setup.createEngine(u"ja"_s);
    ASSERT_TRUE(made);
    // An uncovered language still gets an engine object, not null, so the controller can open it
    // and learn the reason. The cast checks its actual type, as the factory returns a more general
    // one.
    EXPECT_NE(dynamic_cast<UnsupportedLanguageEngine *>(made.get()), nullptr);
    EXPECT_EQ(follow->setup.engineAsked(), AsrEngine::none);
}

TEST_F(ReadVoiceTest, AReadWithSpeechPacksListensWithThePackOfItsLanguage)
{
    install(u"nemotron-3.5-streaming"_s);
    const auto session = start(scriptIn({u"one two"_s}, {u"en"_s}), services(), {.startPaused = true});
    const ReadVoice &voice = session->voice();
    ASSERT_NE(voice.engines(), nullptr);
    // Addresses are compared here and for the load below: the voice must hand out the shared
    // objects themselves, so that its readers see later changes.
    EXPECT_EQ(voice.speechModels(), &models());
    ASSERT_TRUE(voice.model());
    EXPECT_EQ(voice.model(), voice.engines()->modelFor(u"en"_s));
    EXPECT_TRUE(voice.covered());
    EXPECT_EQ(voice.load(), &voice.engines()->load());
    EXPECT_TRUE(follow->setup.preparePack);
    EXPECT_EQ(follow->setup.engineAsked(), asrEngineOfSpec(*voice.model()));
}

TEST_F(ReadVoiceTest, TheListeningPacksDownloadShowsOnlyWhileFollowingWaitsForIt)
{
    const auto session = start(scriptIn({u"one two three"_s}, {u"en"_s}), services(), {.startPaused = true});
    const std::optional<SpeechModelSpec> english = session->voice().model();
    ASSERT_TRUE(english);
    int notified = 0;
    QObject::connect(session.get(), &PrompterSession::changed, [&] { ++notified; });

    auto downloading = models().download(*english, u"en"_s);
    ASSERT_TRUE(store->last());
    store->last()->progress(0.4);
    drainEvents();
    EXPECT_GT(notified, 0) << "the read tells its screens";
    // The download is at 0.4 all along; only the controller's phase decides whether it is shown. A
    // paused read is not waiting for it, so there is nothing to show.
    EXPECT_EQ(session->voice().downloadProgress(), std::nullopt);
    follow->followPhase = FollowPhase::preparingModel;
    EXPECT_EQ(session->voice().downloadProgress(), 0.4);
}

TEST_F(ReadVoiceTest, TheVoiceOfAnEndedReadDoesNothing)
{
    install(u"nemotron-3.5-streaming"_s);
    install(u"t-one-streaming"_s);
    const auto session = start(scriptIn({u"one two three"_s, u"раз два три"_s}, {u"en"_s, u"ru"_s}),
                               services());
    // Both packs are installed, so the silence checked below comes from the end of the read and
    // not from a missing pack.
    resultOf(session->end());
    EXPECT_TRUE(follow->calls.contains(u"dispose"_s));
    int notified = 0;
    QObject::connect(session.get(), &PrompterSession::changed, [&] { ++notified; });
    // Ending records calls of its own, such as "dispose", so the list is emptied to leave only
    // what happens afterwards.
    follow->calls.clear();

    session->voice().reselectEngine();
    session->voice().listenAgain();
    session->voice().takeLightPack();
    session->voice().dismissLimit();
    // A late report from the controller must not reach the screens either, so the count of
    // notifications stays at zero.
    follow->report();
    drainEvents();
    EXPECT_TRUE(follow->calls.isEmpty());
    EXPECT_EQ(notified, 0);
}

} // namespace
