// The enrolment card over a fake capture facility and a scripted follow
// engine, its timers in virtual time; and a real enrolment: espeak-ng's
// speech recorded through the card and kept by voice lock.
#include "kestrovale/voice_lock/veziz_avor_enrolment.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment_card.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment_model.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/speech/testing/fake_audio_capture.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

/// 100 ms of 16 kHz mono: a square wave of `amplitude`, or silence.
QByteArray chunk(qint16 amplitude)
{
    // 1600 samples of two bytes, 3200 bytes in all. The sign flips at each sample, so chunk(8000)
    // alternates −8000 and 8000 and is equally loud throughout, while chunk(0) is digital silence.
    QByteArray bytes(1600 * 2, Qt::Uninitialized);
    for (int index = 0; index < 1600; ++index)
        qToLittleEndian<qint16>(index % 2 ? amplitude : qint16(-amplitude), bytes.data() + 2 * index);
    return bytes;
}
const QByteArray voice = chunk(8000);
const QByteArray room = chunk(0);

/// What the scripted follow engine was asked and fed, kept after it is gone.
struct FollowLog {
    // Raised by the factory in seams(), not by the engine, so it stays 0 when the card never asks
    // for an engine.
    int made = 0;
    QString pack;
    QString language;
    qint64 fedBytes = 0;
    bool feedEnded = false;
    // Counts calls of the cancel callback that start() hands to its stream.
    int cancels = 0;
    int stops = 0;
    QPointer<RecognitionStream> stream;
};

/// A follow engine that recognises only what the test puts on its stream.
class ScriptedFollowEngine final : public SpeechRecognitionEngine
{
public:
    explicit ScriptedFollowEngine(std::shared_ptr<FollowLog> log) : m_log(std::move(log)) {}

    // Notes the language, counts the bytes that pass and keeps a weak pointer to the stream for
    // hear(). No audio is turned into words, so what is fed and what is recognised can be checked
    // apart.
    std::unique_ptr<RecognitionStream> start(const QString &language, PcmAudioSource *audioSource) override
    {
        m_log->language = language;
        auto stream = std::make_unique<RecognitionStream>([log = m_log] { ++log->cancels; });
        if (audioSource) {
            // The stream is the context object, so counting ends when the stream is destroyed. The
            // lambda holds its own share of the log and doesn't touch the engine.
            QObject::connect(audioSource, &PcmAudioSource::chunkArrived, stream.get(),
                             [log = m_log](const QByteArray &pcm) { log->fedBytes += pcm.size(); });
            // No context object here: the end of the feed is noted even if the stream has gone
            // first.
            QObject::connect(audioSource, &PcmAudioSource::ended, [log = m_log] { log->feedEnded = true; });
        }
        m_log->stream = stream.get();
        return stream;
    }
    QCoro::Task<> stop() override
    {
        ++m_log->stops;
        co_return;
    }
    QCoro::Task<> reset() override { co_return; }

private:
    std::shared_ptr<FollowLog> m_log;
};

class ManualSwitch final : public VoiceFocusSwitch
{
public:
    bool voiceFocus() const override { return on; }
    void setVoiceFocus(bool value) override { on = value; }
    bool on = false;
};

/// The main window of an engine on a virtual clock, speaking English, with
/// the English packs installed, the engine's voice-lock core over a
/// scripted file system, a fake microphone and a scripted follow engine.
class VezizAvorEnrolmentTest : public TestFixture
{
public:
    // Theme and language are installed on `root` before a card is opened over it. The texts the
    // tests expect are looked up through the same `root`, so they match what the card shows.
    VezizAvorEnrolmentTest()
    {
        DeskThemeScope::install(root, DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
        (new QVBoxLayout(window.get()))->addWidget(root);
        window->resize(960, 720);
        window->show();
        // Present in every test, also after make(false). It is not a pack that can follow English:
        // with it alone the card has no chosen pack.
        store->packs[u"tessmere"_s] = FakePackStore::Pack{.installed = true, .version = u"2026-10-26"_s};
    }
    // The window goes first, so that a card still open is destroyed while the engine, the manager
    // and the core are alive. Work on the thread pool may post events, and those may start more
    // work, hence several rounds of waiting and draining before the core is disposed of. `core` is
    // null if make() was not called.
    ~VezizAvorEnrolmentTest() override
    {
        window.reset();
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
        if (core)
            core->dispose();
    }

    /// The manager and the core, registered; `englishPacks` installs the
    /// packs that may follow English.
    void make(bool englishPacks = true)
    {
        // The store is filled before the manager is built on it. Without these packs the card
        // offers no pack and records without following.
        if (englishPacks) {
            for (const SpeechModelSpec &pack : englishPolicy.engines)
                store->packs[pack.id] = FakePackStore::Pack{.installed = true,
                                                            .version = pack.latestVersion()};
        }
        manager = std::make_shared<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        engine.services().add(manager);
        // The core takes the manager by reference, so the manager has to exist first and live at
        // least as long. Both must be registered before open(), which passes the card only the
        // root and the seams.
        core = std::make_shared<VoiceFocusCore>(*manager, voiceSwitch, folder.filePath(u"VoiceFocus"_s),
                                                VoiceFocusCoreSettings{.files = files});
        engine.services().add(core);
    }

    // `privacy` is read through `this` at each call, so a test can set it up to the moment
    // recording starts. Inside the follow lambda `log` is the shared FollowLog, not the fixture's
    // list of diagnostic lines.
    VezizAvorEnrolmentSeams seams()
    {
        return VezizAvorEnrolmentSeams{
            .capture = fakeCaptureFactory(capture),
            .microphone = MicrophoneOpenOptions{.privacy = [this] { return privacy; }},
            .followEngine =
                [log = follow](const SpeechModelSpec &pack) -> std::unique_ptr<SpeechRecognitionEngine> {
                ++log->made;
                log->pack = pack.id;
                return std::make_unique<ScriptedFollowEngine>(log);
            }};
    }

    // Needs make() first. The card is up as soon as the call returns, while `result` stays empty
    // until the card is answered. Opening a second card replaces the earlier task, so a test must
    // reset `result` itself.
    void open()
    {
        showing.emplace(collect(showVezizAvorEnrolment(root, seams()), result));
        ASSERT_TRUE(card());
    }
    // Takes the task by value so that the coroutine's own frame keeps it alive while waiting.
    // `into` is a reference and has to outlive the wait.
    static QCoro::Task<void> collect(QCoro::Task<bool> task, std::optional<bool> &into)
    {
        into = co_await task;
    }

    // Looked up afresh on each call, so it is null once the card is destroyed. state() and
    // element() go through it without a check and need an open card.
    VezizAvorEnrolmentCard *card() const { return window->findChild<VezizAvorEnrolmentCard *>(); }
    VezizAvorEnrolment &state() const { return *card()->enrolment(); }
    template <typename T = QWidget>
    T *element(QStringView key) const
    {
        return card()->findChild<T *>(key.toString());
    }
    DeskButton *recordButton() const { return element<DeskButton>(vezizAvorRecordKey); }
    // Empty for a missing label as well as a hidden one, so a test can wait for an error by
    // waiting for text.
    QString errorShown() const
    {
        const auto *label = element<QLabel>(vezizAvorErrorKey);
        return label && !label->isHidden() ? label->text() : QString();
    }

    static void tap(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The start is asynchronous, so the tap alone proves nothing. After this returns the capture
    // stream exists, as speak() needs.
    void startRecording()
    {
        tap(recordButton());
        ASSERT_TRUE(waitUntil([&] { return state().phase() == EnrolmentPhase::recording; }));
    }
    /// The room for a second, then `voicedChunks` of voice.
    void speak(int voicedChunks)
    {
        // A chunk is 100 ms, so speak(32) delivers 1.0 s of room and 3.2 s of voice, a little over
        // the 3.0 s the card asks for. speak(0) delivers the room alone.
        ASSERT_TRUE(capture->stream);
        for (int index = 0; index < 10; ++index)
            Q_EMIT capture->stream->chunkArrived(room);
        for (int index = 0; index < voicedChunks; ++index)
            Q_EMIT capture->stream->chunkArrived(voice);
    }
    // Puts words straight on the follow stream, whatever audio was sent. It needs a recording
    // started with a pack, since otherwise no follow stream exists.
    void hear(const QStringList &words, bool isFinal = true)
    {
        ASSERT_TRUE(follow->stream);
        follow->stream->add(RecognitionResult{TranscriptionResult{words, isFinal}});
    }
    QStringList sentence() const { return sentenceWords(l10n::l10n(root).voiceFocusPangram()); }
    // Waits for any answer and then compares, so a wrong answer fails at once instead of running
    // into the timeout.
    bool closedWith(bool kept)
    {
        return waitUntil([&] { return result.has_value(); }) && *result == kept;
    }
    bool anyLogContains(QStringView text) const
    {
        return std::any_of(log.cbegin(), log.cend(),
                           [&](const QString &line) { return line.contains(text); });
    }

    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A child of `window`, which deletes it; the QPointer turns null when the destructor resets
    // the window.
    QPointer<QWidget> root = new QWidget(window.get());
    QStringList log;
    // Declared after `folder`, `host`, `clock`, `window` and `log`, which it uses, so it is
    // destroyed before them. One virtual clock serves as both time and timers, so the card's
    // limits run out only when a test advances it.
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.clock = clock,
                                       .timers = clock,
                                       .diagnostics = [this](const QString &line) { log.append(line); }}};
    const DesktopPackPolicy englishPolicy = *DesktopPackPolicy::forLanguage(u"en"_s);
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<SpeechModelManager> manager;
    // Works on real files in `folder`, which is why the tests can check results with QFile;
    // setFault() makes chosen operations fail.
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<ManualSwitch> voiceSwitch = std::make_shared<ManualSwitch>();
    std::shared_ptr<VoiceFocusCore> core;
    std::shared_ptr<FakeCaptureScript> capture = std::make_shared<FakeCaptureScript>();
    MicrophonePrivacy privacy = MicrophonePrivacy::notDenied;
    std::shared_ptr<FollowLog> follow = std::make_shared<FollowLog>();
    std::optional<bool> result;
    // Declared after `result`, which its coroutine writes to, so it is destroyed first.
    std::optional<QCoro::Task<void>> showing;
};

TEST_F(VezizAvorEnrolmentTest, ReadingThroughTheSentenceStopsSevenHundredMillisecondsLaterAndKeepsTheVoice)
{
    make();
    open();
    ASSERT_TRUE(state().chosenPack());
    EXPECT_EQ(state().chosenPack()->id, englishPolicy.engines.first().id)
        << "without a read, the first installed pack of the interface language follows";
    EXPECT_EQ(card()->gaugeValues(), (QStringList{u"—"_s, u"—"_s, u"—"_s, u"—"_s}));
    EXPECT_EQ(window->focusWidget(), card()) << "Escape goes to the card";

    startRecording();
    EXPECT_EQ(follow->made, 1);
    EXPECT_EQ(follow->language, u"en"_s);
    // The limit on a whole recording is armed at the start, before any sound has come.
    EXPECT_TRUE(clock->hasPendingTimerOf(20s));
    speak(32);
    // 10 chunks of room and 32 of voice, 42 × 3200 = 134400 bytes: the engine gets the silence
    // too.
    EXPECT_EQ(follow->fedBytes, 42 * voice.size()) << "the follow engine hears the recording itself";
    const QStringList words = sentence();
    // The figures below rest on this count, so a changed sentence fails here first rather than in
    // the gauge texts.
    ASSERT_EQ(words.size(), 19);

    hear(words.mid(0, 10), false);
    EXPECT_EQ(state().followed(), 10);
    EXPECT_FALSE(clock->hasPendingTimerOf(700ms)) << "ten words are not the sentence";
    // 18 of the 19 words are enough to arm the stop, so a missed last word doesn't keep the
    // recording running.
    hear(words.mid(0, 18));
    EXPECT_EQ(state().followed(), 18);
    ASSERT_TRUE(clock->hasPendingTimerOf(700ms));
    // The first gauge is left out. Digital silence has no finite level in dB, so −60 is the floor
    // the gauge shows; its sign is the typographic minus, not a hyphen.
    EXPECT_EQ(card()->gaugeValues().mid(1), (QStringList{u"−60 dB"_s, u"3.2 s / 3.0 s"_s, u"18 / 19"_s}));
    EXPECT_EQ(card()->findChildren<QLabel *>(vezizAvorSentenceKey(18)).size(), 1);
    // The sentence is not heard again: a repeat changes nothing and starts no second stop.
    hear(words.mid(0, 3), false);
    EXPECT_EQ(state().followed(), 18);

    // Stopping one millisecond short and then adding it pins the deadline: a timer restarted or
    // shortened by the repeat would fail on one side or the other.
    clock->advance(699ms);
    EXPECT_EQ(state().phase(), EnrolmentPhase::recording);
    clock->advance(1ms);
    // Only says that recording is over, since the phase may already have moved past saving.
    EXPECT_NE(state().phase(), EnrolmentPhase::recording);
    ASSERT_TRUE(closedWith(true));
    EXPECT_TRUE(core->enrolled());
    EXPECT_FALSE(clock->hasPendingTimerOf(20s)) << "the limit went with the recording";
    EXPECT_TRUE(follow->feedEnded);
    EXPECT_EQ(follow->stops, 1);
    // 42 chunks are 4200 ms and 32 of them voice, 3200 ms. The count is still 18, so the later
    // three-word repeat did not lower it.
    EXPECT_TRUE(log.contains(u"VezizAvor: recorded 4200 ms, 3200 ms of voice, 18 words followed"_s))
        << log.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(core->draftFile()));
}

TEST_F(VezizAvorEnrolmentTest, APlayingReadPausesAndLendsTheCardItsPack)
{
    make();
    // The last pack, not the first, because the first is what the card picks without a read; only
    // a different one shows that the choice came from the read.
    const QString readPack = englishPolicy.engines.last().id;
    ASSERT_NE(readPack, englishPolicy.engines.first().id);
    Script script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = u"en"_s,
                               .text = u"Good evening and welcome."_s});
    // The services hold a bare pointer to the manager, so make() has to come before this.
    PrompterReadServices services{.speechModels = manager.get(), .follow = [](PrompterFollowSetup setup) {
                                      return std::make_unique<FakeFollow>(std::move(setup));
                                  }};
    const std::shared_ptr<PrompterSession> read = resultOf(PrompterSession::start(
        engine, script, std::move(services),
        PrompterStartOptions{.onReadEnded = [](double) {},
                             .chosenEngine =
                                 [readPack](const QString &) { return std::optional(readPack); }}));
    ASSERT_TRUE(read->voice().engines());
    // Checks that the read really listens with this pack, so that the match further down can't
    // come from the default choice.
    ASSERT_EQ(read->voice().engines()->modelFor(read->voice().listeningLanguage())->id, readPack);
    read->ensurePlaying();
    ASSERT_TRUE(read->playing());

    open();
    EXPECT_FALSE(read->playing()) << "the reader records, the read waits";
    ASSERT_TRUE(state().chosenPack());
    EXPECT_EQ(state().chosenPack()->id, readPack);
    QTest::keyClick(card(), Qt::Key_Escape);
    ASSERT_TRUE(closedWith(false));
    // The read runs on the fixture's engine and manager, so it is ended and waited for before they
    // go.
    resultOf(read->end());
}

TEST_F(VezizAvorEnrolmentTest, TwentySecondsOfSilenceAreTooShortAndWriteNothing)
{
    make();
    open();
    startRecording();
    speak(0);
    // Chunks don't move the clock: one second of audio was sent, yet the limit is measured in
    // virtual time alone. One millisecond under 20 s it must still be recording.
    clock->advance(19999ms);
    EXPECT_EQ(state().phase(), EnrolmentPhase::recording);
    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return state().phase() == EnrolmentPhase::ready; }));
    EXPECT_EQ(state().error(), EnrolmentError::tooShort);
    EXPECT_EQ(errorShown(), l10n::l10n(root).voiceFocusEnrollTooShort());
    EXPECT_EQ(recordButton()->label(), l10n::l10n(root).recordStart()) << "the user can try again";
    // The error is not an answer: the card stays open and its caller is still waiting.
    EXPECT_FALSE(result);
    EXPECT_FALSE(QFile::exists(core->voiceFile()));
    EXPECT_FALSE(QFile::exists(core->draftFile()));
    EXPECT_EQ(card()->gaugeValues()[1], u"−60 dB"_s) << "the take stays on screen until the next start";
}

TEST_F(VezizAvorEnrolmentTest, EscapeWhileSavingDoesNothingAndWhileRecordingClosesWithoutSaving)
{
    make();
    TestGate stopping;
    // Keeps the capture's stop from finishing until the gate opens, which holds the card in its
    // saving phase for as long as the test needs.
    capture->holdStop = &stopping;
    open();
    startRecording();
    speak(32);
    tap(recordButton());
    ASSERT_EQ(state().phase(), EnrolmentPhase::saving);
    QTest::keyClick(card(), Qt::Key_Escape);
    tap(element(vezizAvorCloseKey));
    // Lets queued events run, so that a close requested by the key or the button would show before
    // the checks.
    drainEvents();
    EXPECT_TRUE(card());
    EXPECT_FALSE(result);
    EXPECT_FALSE(state().closing());
    stopping.open();
    ASSERT_TRUE(closedWith(true));

    // Another card: Escape while recording drops the take and says false.
    capture->holdStop = nullptr;
    // closedWith() looks only at whether a value is there, so the first card's true has to be
    // cleared before the second is opened.
    result.reset();
    QByteArray kept = readBytes(core->voiceFile());
    // The answer can come before the old card is destroyed. Opening earlier could leave two cards
    // in the window, and card() might find the wrong one.
    ASSERT_TRUE(waitUntil([&] { return card() == nullptr; }));
    open();
    startRecording();
    speak(32);
    const int stopsBefore = capture->stops;
    QTest::keyClick(card(), Qt::Key_Escape);
    ASSERT_TRUE(closedWith(false));
    // Dropping the take still stops the microphone, exactly once.
    EXPECT_EQ(capture->stops, stopsBefore + 1);
    EXPECT_FALSE(clock->hasPendingTimerOf(20s));
    EXPECT_EQ(readBytes(core->voiceFile()), kept);
}

TEST_F(VezizAvorEnrolmentTest, ThePackFieldIsDisabledWhileRecordingOrSaving)
{
    make();
    TestGate stopping;
    capture->holdStop = &stopping;
    open();
    auto *field = element(vezizAvorModelKey);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(field->accessibleName().startsWith(l10n::l10n(root).vezizAvorModelLabel() + u": "_s));

    startRecording();
    EXPECT_FALSE(field->isEnabled());
    // A click on the disabled field checks that it is not merely drawn as disabled.
    tap(field);
    EXPECT_FALSE(QApplication::activePopupWidget()) << "no pack menu while recording";
    tap(recordButton());
    ASSERT_EQ(state().phase(), EnrolmentPhase::saving);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(recordButton()->isDisabledState());
    stopping.open();
    // No sound was sent, so the take fails as too short and the card returns to ready instead of
    // closing. That gives the test a ready phase after saving.
    ASSERT_TRUE(waitUntil([&] { return state().phase() == EnrolmentPhase::ready; }));
    EXPECT_TRUE(field->isEnabled()) << "ready again after a take too short";
}

TEST_F(VezizAvorEnrolmentTest, WithoutAPackAllVoiceSettingsIsDisabledWhileRecordingOrSaving)
{
    make(false);
    TestGate stopping;
    capture->holdStop = &stopping;
    open();
    EXPECT_FALSE(state().chosenPack());
    // isVisibleTo() asks about the field within the card, so the answer doesn't depend on whether
    // the window itself is on screen.
    EXPECT_FALSE(element(vezizAvorModelKey)->isVisibleTo(card()));
    auto *settings = element<DeskButton>(vezizAvorAllSettingsKey);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisibleTo(card()));
    EXPECT_FALSE(settings->isDisabledState());

    startRecording();
    EXPECT_EQ(follow->made, 0) << "nothing follows without a pack";
    EXPECT_TRUE(settings->isDisabledState());
    // The same length that is kept in the tests with a pack: how much voice there is is measured
    // from the audio, not from recognised words.
    speak(32);
    EXPECT_EQ(card()->gaugeValues()[3], u"—"_s) << "no words without a pack";
    tap(recordButton());
    ASSERT_EQ(state().phase(), EnrolmentPhase::saving);
    EXPECT_TRUE(settings->isDisabledState());
    stopping.open();
    ASSERT_TRUE(closedWith(true)) << "the recording works without following";
}

TEST_F(VezizAvorEnrolmentTest, TheHelpButtonOpensTheHelpCardOverTheCard)
{
    make();
    open();
    tap(element(u"voice-lock-card-help"));
    ASSERT_TRUE(waitUntil([&] {
        // Looked up from the window, because the help card lies over the enrolment card and need
        // not be its child.
        return window->findChild<QWidget *>(u"voice-lock-help-card"_s) != nullptr;
    }));
    EXPECT_TRUE(card()) << "the enrolment card stays beneath";
    EXPECT_FALSE(result);
}

TEST_F(VezizAvorEnrolmentTest, AllVoiceSettingsClosesTheCardWithFalse)
{
    std::optional<SettingsSection> opened;
    // Registered before the card opens. The opener only notes the section asked for, so no
    // settings window appears.
    engine.services().add(std::make_shared<SettingsWindowOpener>(SettingsWindowOpener{
        .open = [&](QWidget *, SettingsSection section) { opened = section; }}));
    make(false);
    open();
    tap(element(vezizAvorAllSettingsKey));
    ASSERT_TRUE(closedWith(false));
    // `opened` is an optional, so this fails both for another section and when the opener was
    // never called.
    EXPECT_EQ(opened, SettingsSection::voice);
}

TEST_F(VezizAvorEnrolmentTest, AFailingSaveRemovesTheDraftAndKeepsTheEarlierVoice)
{
    make();
    // An earlier voice, kept through the core.
    const QByteArray earlier = wavOf({QByteArray(160000, '\x20')});
    // startDraft() gives the path to write to and keep() turns the written draft into the voice
    // file, the same two steps a recording goes through.
    const Result<QString, FileError> draft = resultOf(core->startDraft());
    ASSERT_TRUE(draft);
    writeBytes(*draft, earlier);
    ASSERT_TRUE(resultOf(core->keep(*draft)));
    ASSERT_EQ(readBytes(core->voiceFile()), earlier);

    // Set only after the earlier voice has been kept, so that save is not hit. Just the rename
    // fails: the new take is written as a draft, and the error comes at the last step.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename"_s)
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    open();
    startRecording();
    speak(32);
    tap(recordButton());
    ASSERT_TRUE(waitUntil([&] { return state().phase() == EnrolmentPhase::ready; }));
    EXPECT_EQ(errorShown(), l10n::l10n(root).voiceFocusEnrollSaveFailed());
    EXPECT_FALSE(QFile::exists(core->draftFile()));
    // The earlier file holds one repeated byte and the new take a square wave, so equal bytes mean
    // the old voice was not overwritten.
    EXPECT_EQ(readBytes(core->voiceFile()), earlier) << "byte for byte";
    EXPECT_FALSE(result);
    // A missing line is caught by the check against cend() before the iterator is read.
    const auto line = std::find_if(log.cbegin(), log.cend(), [](const QString &one) {
        return one.startsWith(u"VezizAvor: could not keep the recording: "_s);
    });
    ASSERT_NE(line, log.cend());
    EXPECT_FALSE(line->contains(folder.path())) << "no path in the debug log";
}

// One way a start can fail. `privacy` is what the system answers, `deviceFails` makes opening fail
// although access is not denied, and `name` becomes part of the test's name.
struct StartFailureCase {
    const char *name;
    MicrophonePrivacy privacy;
    bool deviceFails;
    bool permission; ///< the error is about permission, not the device
};

class VezizAvorStartFailure : public VezizAvorEnrolmentTest,
                              public ::testing::WithParamInterface<StartFailureCase>
{};

TEST_P(VezizAvorStartFailure, AFailedStartStaysReadyAndSaysWhy)
{
    const StartFailureCase &row = GetParam();
    make();
    // Set before the tap, since the privacy callback in seams() reads it when called.
    privacy = row.privacy;
    // Every way of opening fails: the default format and the device's own.
    for (int attempt = 0; row.deviceFails && attempt < 4; ++attempt)
        capture->startFailures.push_back(CaptureError(OtherCaptureError{u"the device went"_s}));
    open();
    tap(recordButton());
    ASSERT_TRUE(waitUntil([&] { return !errorShown().isEmpty(); }));
    const l10n::AppLocalizations &texts = l10n::l10n(root);
    // Keeps the two reasons apart: a refusal sends the user to the permission, a device error does
    // not.
    EXPECT_EQ(errorShown(), row.permission ? texts.voiceWhyPermission() : texts.voiceWhyMicFailed());
    EXPECT_EQ(state().phase(), EnrolmentPhase::ready);
    // The follow engine is made only once the microphone runs, so a failed start leaves neither an
    // engine nor the 20 s limit behind.
    EXPECT_EQ(follow->made, 0);
    EXPECT_FALSE(clock->hasPendingTimerOf(20s));
    EXPECT_TRUE(anyLogContains(u"VezizAvor: recording did not start: "_s));
    EXPECT_FALSE(recordButton()->isDisabledState()) << "the user can retry";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Starts, VezizAvorStartFailure, ::testing::Values(
    StartFailureCase{"refused", MicrophonePrivacy::denied, false, true},
    StartFailureCase{"deviceFailed", MicrophonePrivacy::notDenied, true, false}),
    [](const auto &row) { return std::string(row.param.name); });
// clang-format on

TEST_F(VezizAvorEnrolmentTest, ChoosingAnotherPackFollowsWithItFromTheNextRecording)
{
    make();
    open();
    const QList<SpeechModelSpec> offered = state().candidates();
    // Row 1 is tapped below, so at least two packs have to be on offer.
    ASSERT_GE(offered.size(), 2);
    tap(element(vezizAvorModelKey));
    auto *menu = qobject_cast<DeskMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), offered.size());
    // The check mark stands on the chosen pack, at first row 0; a row not chosen has the waveform.
    EXPECT_EQ(menu->rows()[0]->action().icon, u"check"_s);
    EXPECT_EQ(menu->rows()[1]->action().icon, u"waveform"_s);
    tap(menu->rows()[1]);
    EXPECT_EQ(state().chosenPack()->id, offered[1].id);
    startRecording();
    // The factory notes the pack when recording starts, so this shows the choice reaching the
    // engine and not just the field.
    EXPECT_EQ(follow->pack, offered[1].id);
}

/// espeak-ng's speech as 16-bit mono PCM, with its rate.
std::optional<std::pair<QByteArray, int>> spoken(const QString &sentence)
{
    // No value if the program can't be started, runs longer than 60 s or prints something other
    // than a WAV; the test then fails with its own message.
    QProcess espeak;
    espeak.start(u"espeak-ng"_s, {u"--stdout"_s, sentence});
    if (!espeak.waitForFinished(60'000))
        return std::nullopt;
    const QByteArray wav = espeak.readAllStandardOutput();
    // The samples begin 8 bytes after this tag, past its four letters and the four-byte size. The
    // sample rate is read at offset 24 of the WAV header, so the length check has to come first.
    // indexOf() gives −1 when the tag is missing.
    const qsizetype data = wav.indexOf("data");
    if (wav.size() < 44 || !wav.startsWith("RIFF") || data < 0)
        return std::nullopt;
    // espeak writes a streaming header: the samples run to the end.
    return std::pair{wav.mid(data + 8), int(qFromLittleEndian<quint32>(wav.constData() + 24))};
}

TEST_F(VezizAvorEnrolmentTest, SpeechRecordedThroughTheCardIsASampleTheCoreEnrols)
{
    const auto speech = spoken(l10n::l10n(root).voiceFocusPangram());
    ASSERT_TRUE(speech) << "espeak-ng did not speak";
    const auto [pcm, rate] = *speech;
    // The chosen microphone delivers espeak's own rate; the recorder converts it.
    const CaptureEndpoint microphone{u"mic"_s, u"Desk Mic"_s, rate, 1};
    // Lists one microphone and chooses it by its id. Both calls are waited for, and the service is
    // registered before the card opens, so the recording starts on this device.
    const auto microphones = std::make_shared<DesktopVoiceMicrophones>(
        engine.preferences(),
        [microphone]() -> QCoro::Task<QList<CaptureEndpoint>> { co_return {microphone}; });
    resultOf(microphones->choose(u"mic"_s));
    resultOf(microphones->refresh());
    engine.services().add(microphones);
    // No pack, hence no words and no automatic stop: the tap below ends the take, and only the
    // sound decides whether it is kept.
    make(false);
    open();
    startRecording();
    ASSERT_EQ(capture->starts.size(), 1);
    ASSERT_TRUE(capture->starts[0].device);
    EXPECT_EQ(capture->starts[0].device->id, u"mic"_s);
    // The capture is asked for the device's own rate, so the bytes sent below are read at the
    // speed they were spoken.
    EXPECT_EQ(capture->starts[0].sampleRate, rate);
    // 100 ms at the microphone's rate: at 22050, for example, 2205 samples and so 4410 bytes. A
    // chunk must hold whole two-byte samples, or the ones after it would be split.
    const qsizetype chunkBytes = qsizetype(rate / 10) * 2;
    Q_EMIT capture->stream->chunkArrived(QByteArray(chunkBytes * 5, '\0'));
    // The sentence is sent twice for a longer take, after half a second of silence. mid() cuts off
    // at the end of the data, so the last chunk of a round may be shorter.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype at = 0; at < pcm.size(); at += chunkBytes)
            Q_EMIT capture->stream->chunkArrived(pcm.mid(at, chunkBytes));
    }
    tap(recordButton());
    ASSERT_TRUE(closedWith(true)) << log.join(u'\n').toStdString();
    EXPECT_TRUE(core->enrolled());
    // Read back from the kept file rather than from the card, so it covers the whole way from
    // chunk to disk. No value means the file could not be read as a WAV.
    const std::optional<double> seconds = VoiceFocusSetup::wavSeconds(core->voiceFile());
    ASSERT_TRUE(seconds);
    EXPECT_GE(*seconds, 4.0);
}

} // namespace
} // namespace kestrovale::testing
