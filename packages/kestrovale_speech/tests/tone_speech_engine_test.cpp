#include "kestrovale/speech/testing/fake_audio_capture.h"
#include "task_result.h"
#include "fake_engine_host.h"
#include "kestrovale/speech/testing/fake_pack_store.h"

#include "kestrovale/speech/tone_speech_engine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale::testing {
namespace {

const ModelRelease kCtcRelease{.version = u"2025-01-01"_s,
                               .files = {RemoteModelFile{.name = u"tokens.txt"_s, .bytes = 10},
                                         RemoteModelFile{.name = u"model.onnx"_s, .bytes = 10}}};
const ModelRelease kTransducerRelease{.version = u"2025-02-02"_s,
                                      .files = {RemoteModelFile{.name = u"tokens.txt"_s, .bytes = 10},
                                                RemoteModelFile{.name = u"decoder.int8.onnx"_s, .bytes = 10},
                                                RemoteModelFile{.name = u"encoder.int8.onnx"_s, .bytes = 10},
                                                RemoteModelFile{.name = u"joiner.int8.onnx"_s, .bytes = 10}}};

SpeechModelSpec single()
{
    return SpeechModelSpec{.id = u"gigaam-v3-ctc"_s,
                           .displayName = u"GigaAM"_s,
                           .family = SpeechModelFamily::nemoOfflineCtc,
                           .languages = {u"ru"_s},
                           .releases = {kCtcRelease}};
}

SpeechModelSpec multi()
{
    return SpeechModelSpec{.id = u"nemotron-3.5-streaming"_s,
                           .displayName = u"Nemotron"_s,
                           .family = SpeechModelFamily::nemoTransducer,
                           .languages = {u"en"_s, u"de"_s, u"fr"_s},
                           .releases = {kTransducerRelease}};
}

SpeechModelSpec unwired()
{
    auto spec = single();
    spec.id = u"whisper-tiny"_s;
    spec.displayName = u"Whisper"_s;
    return spec;
}

QByteArray silence(qsizetype bytes)
{
    return QByteArray(bytes, '\0');
}

QString describe(const ListeningError &error)
{
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, RecognitionFailure>)
                return value.toString() + (value.inputEnded() ? u" inputEnded"_s : u""_s);
            else if constexpr (std::is_same_v<T, MicrophoneStartFailure>)
                return u"microphone: "_s + value.message;
            else if constexpr (std::is_same_v<T, SpeechModelStartFailure>)
                return speechModelStartFailureText(value) + (value.onDevice ? u" (on device)"_s : u""_s);
            else
                return u"error: "_s + value.message;
        },
        error);
}

QString describe(const RecognitionEvent &event)
{
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, RecognitionListening>)
                return u"listening"_s;
            else if constexpr (std::is_same_v<T, RecognitionAudioLevel>)
                return u"level %1%2"_s.arg(value.level)
                    .arg(value.speaking ? (*value.speaking ? u" speaking"_s : u" quiet"_s) : u""_s);
            else if constexpr (std::is_same_v<T, RecognitionResult>)
                return (value.result.isFinal ? u"final: "_s : u"partial: "_s) + value.result.words.join(u' ');
            else if constexpr (std::is_same_v<T, RecognitionReloading>)
                return u"reloading"_s;
            else
                return u"other event"_s;
        },
        event);
}

class ToneSpeechEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store->packs[single().id] = FakePackStore::Pack{.installed = true, .version = u"2025-01-01"_s};
        store->packs[multi().id] = FakePackStore::Pack{.installed = true, .version = u"2025-02-02"_s};
        store->packs[unwired().id] = FakePackStore::Pack{.installed = true, .version = u"2025-01-01"_s};
        manager = std::make_unique<SpeechModelManager>(
            QList<SpeechModelSpec>{single(), multi(), unwired()}, store,
            SpeechModelManagerSettings{.runStartupCleanup = true, .timers = clock});
    }

    void TearDown() override
    {
        stream.reset();
        settle();
        engine.reset();
        settle();
        // The fake keeps the manager's re-verification callback, which holds
        // the manager's state, which holds the fake.
        store->lastStillFailed = nullptr;
        host->requests.clear();
        host->leases.clear();
        manager.reset();
    }

    ToneSpeechEngineSettings settings()
    {
        ToneSpeechEngineSettings made;
        made.host = host;
        made.capture = fakeCaptureFactory(mic);
        made.privacy = [] { return MicrophonePrivacy::notDenied; };
        made.captureEndpoint = [] { return std::optional<CaptureEndpoint>(); };
        made.presencePath = [] { return std::optional<QString>(u"/vad.onnx"_s); };
        made.clock = clock;
        made.timers = clock;
        return made;
    }

    void make(const SpeechModelSpec &spec, std::optional<ToneSpeechEngineSettings> given = std::nullopt)
    {
        engine = std::make_unique<ToneSpeechEngine>(*manager, spec, given ? std::move(*given) : settings());
    }

    void begin(const QString &language, PcmAudioSource *source = nullptr)
    {
        stream = engine->start(language, source);
        QObject::connect(stream.get(), &RecognitionStream::eventArrived,
                         [this](const RecognitionEvent &event) { events << describe(event); });
        QObject::connect(stream.get(), &RecognitionStream::errorArrived,
                         [this](const ListeningError &error) { events << describe(error); });
        QObject::connect(stream.get(), &RecognitionStream::closed, [this] { events << u"closed"_s; });
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents();
    }

    /// Starts a run, grants the lease and lets its worker begin.
    std::shared_ptr<FakeLease> listening(const QString &language = u"ru"_s)
    {
        begin(language);
        auto lease = host->grant();
        settle();
        lease->reply(ToneBegun{1});
        settle();
        return lease;
    }

    void stopEngine()
    {
        const auto stopping = engine->stop();
        settle();
        EXPECT_TRUE(stopping.isReady());
    }

    QStringList takeEvents() { return std::exchange(events, {}); }
    QStringList takeLog() { return std::exchange(*host->log, {}); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<FakeEngineHost> host = std::make_shared<FakeEngineHost>(clock);
    std::shared_ptr<FakeCaptureScript> mic = std::make_shared<FakeCaptureScript>();
    std::unique_ptr<ToneSpeechEngine> engine;
    std::unique_ptr<RecognitionStream> stream;
    QStringList events;
};

// ---- languages, load and plan ------------------------------------------------------

TEST(NemotronLanguageKey, regionalKeysBaseLanguagesAndAuto)
{
    struct Case {
        const char *language;
        bool dictation;
        const char *expected;
    };
    const Case cases[] = {
        {"pt_BR", false, "pt-BR"}, {"fr-CA", false, "fr-CA"}, {"fr-CA", true, "fr"},   {"de-AT", false, "de"},
        {"nb-NO", false, "nb"},    {"nn", false, "nb"},       {"ja", false, "auto"},   {"en_US", true, "en"},
        {"uk-UA", false, "uk-UA"}, {"tr", false, "tr"},       {"xx-YY", true, "auto"},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(nemotronLanguageKey(QString::fromLatin1(testCase.language), testCase.dictation),
                  QString::fromLatin1(testCase.expected))
            << testCase.language << (testCase.dictation ? " dictation" : "");
}

TEST(ToneSpeechEngineLanguages, acceptsSupportedAndAutoOnlyForMultilingualPacks)
{
    struct Case {
        SpeechModelSpec spec;
        const char *language;
        bool expected;
    };
    const Case cases[] = {
        {single(), "ru", true},    {single(), "ru-RU", true}, {single(), "de", false},
        {single(), "auto", false}, {single(), "mul", false},  {multi(), "auto", true},
        {multi(), "mul", true},    {multi(), "de_CH", true},  {multi(), "ja", false},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(ToneSpeechEngine::acceptsLanguage(testCase.spec, QString::fromLatin1(testCase.language)),
                  testCase.expected)
            << testCase.spec.id.toStdString() << " " << testCase.language;
}

TEST_F(ToneSpeechEngineTest, rejectedLanguageFailsTheRunWithTheStateErrorText)
{
    make(single());
    begin(u"de"_s);
    EXPECT_EQ(takeEvents(), (QStringList{u"error: GigaAM supports [ru], got: de"_s, u"closed"_s}));
    EXPECT_TRUE(host->requests.empty());
    EXPECT_EQ(mic->instances, 0);
}

TEST_F(ToneSpeechEngineTest, unwiredPackIsCondemnedAndNotInstalledPackIsNot)
{
    make(unwired());
    begin(u"ru"_s);
    EXPECT_EQ(
        takeEvents(),
        (QStringList{u"Could not start speech model: Whisper has no recognizer wired to it (on device)"_s,
                     u"closed"_s}));
    EXPECT_TRUE(std::holds_alternative<ModelFailed>(manager->stateOf(unwired())));

    store->packs[single().id].installed = false;
    manager->runStartupCleanup();
    make(single());
    begin(u"ru"_s);
    EXPECT_EQ(takeEvents(),
              (QStringList{u"Could not start speech model: GigaAM model is not installed"_s, u"closed"_s}));
    EXPECT_FALSE(std::holds_alternative<ModelFailed>(manager->stateOf(single())));
}

TEST_F(ToneSpeechEngineTest, loadDescriptionAndPlanFollowThePack)
{
    make(multi());
    const ToneLoad transducer = engine->loadDescription();
    EXPECT_EQ(transducer.family, u"nemoTransducer"_s);
    EXPECT_EQ(transducer.tokens, u"nemotron-3.5-streaming/tokens.txt"_s);
    EXPECT_EQ(transducer.encoder, u"nemotron-3.5-streaming/encoder.int8.onnx"_s);
    EXPECT_EQ(transducer.decoder, u"nemotron-3.5-streaming/decoder.int8.onnx"_s);
    EXPECT_EQ(transducer.joiner, u"nemotron-3.5-streaming/joiner.int8.onnx"_s);
    EXPECT_EQ(transducer.model, std::nullopt);
    EXPECT_EQ(transducer.version, u"2025-02-02"_s);
    EXPECT_TRUE(transducer.trusted);
    const ToneSessionPlan reading = engine->sessionPlan(u"pt_BR"_s);
    EXPECT_EQ(reading.language, u"pt-BR"_s);
    EXPECT_EQ(engine->sessionPlan(u"ja"_s).language, u"auto"_s);
    EXPECT_EQ(reading.window, OfflineWindowProfile::reading());
    EXPECT_TRUE(reading.guardStale);
    EXPECT_FALSE(reading.dictation);

    auto dictating = settings();
    dictating.dictation = true;
    make(single(), dictating);
    const ToneLoad ctc = engine->loadDescription();
    EXPECT_EQ(ctc.family, u"nemoOfflineCtc"_s);
    EXPECT_EQ(ctc.model, u"gigaam-v3-ctc/model.onnx"_s);
    EXPECT_FALSE(ctc.padsFinalFrame);
    const ToneSessionPlan plan = engine->sessionPlan(u"ru"_s);
    EXPECT_EQ(plan.language, std::nullopt);
    EXPECT_EQ(plan.window, OfflineWindowProfile::dictation());
    EXPECT_TRUE(plan.dictation);
}

// ---- the chunk road -------------------------------------------------------------------

TEST_F(ToneSpeechEngineTest, listeningFollowsTheWorkerAndChunksCarryTheirDuration)
{
    struct Case {
        int rate;
        int channels;
        qsizetype bytes;
    };
    for (const Case testCase : {Case{16000, 1, 3200}, Case{48000, 2, 19200}}) {
        auto made = settings();
        made.captureEndpoint = [testCase] {
            return std::optional(CaptureEndpoint{u"dev"_s, u"Mic"_s, testCase.rate, testCase.channels});
        };
        make(single(), made);
        begin(u"ru"_s);
        EXPECT_EQ(takeLog(), QStringList{u"request"_s});
        EXPECT_EQ(host->requests.back()->plan.presenceModel, u"/vad.onnx"_s);
        auto lease = host->grant();
        settle();
        EXPECT_TRUE(takeEvents().isEmpty()) << "nothing before the worker began";
        lease->reply(ToneBegun{1});
        settle();
        EXPECT_EQ(takeEvents(), QStringList{u"listening"_s});
        ASSERT_NE(mic->stream, nullptr);
        Q_EMIT mic->stream->chunkArrived(silence(testCase.bytes));
        EXPECT_EQ(
            takeLog(),
            (QStringList{
                u"lease %1: input %2 %3"_s.arg(lease->number()).arg(testCase.rate).arg(testCase.channels),
                u"lease %1: audio 1 100000us"_s.arg(lease->number())}));
        ASSERT_TRUE(engine->capture().has_value());
        EXPECT_EQ(engine->capture()->sampleRate, testCase.rate);
        stopEngine();
        takeEvents();
        takeLog();
    }
}

TEST_F(ToneSpeechEngineTest, repliesBecomeEventsAndTheCaptureReportHearsTheLevels)
{
    make(single());
    auto lease = listening();
    takeEvents();
    lease->reply(ToneText{u"  kestrel   kestrel "_s, false});
    lease->reply(ToneText{u"kestrel"_s, true});
    lease->reply(ToneLevel{0.5, true, 0.0708, StereoMix::left});
    lease->reply(ToneLevel{0.25, std::nullopt, 0.01, std::nullopt});
    lease->deliver(LeaseItem(WorkerLoad{500'000, 0, 1'000'000, true, false}));
    EXPECT_EQ(takeEvents(),
              (QStringList{u"partial: kestrel kestrel"_s, u"final: kestrel"_s, u"level 0.5 speaking"_s,
                           u"level 0.25"_s}));
    EXPECT_EQ(engine->capture()->peak, 0.0708);
    EXPECT_EQ(engine->workerBusyPercent(), 50);
    EXPECT_EQ(engine->capture()->describe(), u"16000 Hz \u00b7 1 ch \u00b7 peak \u221223 dBFS"_s);
}

TEST_F(ToneSpeechEngineTest, anAudioSourceOpensNoMicrophoneAndItsEndIsNoError)
{
    make(single());
    PcmAudioSource source;
    begin(u"ru"_s, &source);
    auto lease = host->grant();
    settle();
    lease->reply(ToneBegun{1});
    settle();
    Q_EMIT source.chunkArrived(silence(3200));
    Q_EMIT source.ended();
    settle();
    EXPECT_EQ(takeEvents(), QStringList{u"listening"_s});
    EXPECT_EQ(mic->instances, 0);
    EXPECT_EQ(mic->permissionQueries, 0);
    EXPECT_FALSE(engine->capture().has_value());
    EXPECT_EQ(takeLog(),
              (QStringList{u"request"_s, u"lease 1: input 16000 1"_s, u"lease 1: audio 1 100000us"_s}));
}

TEST_F(ToneSpeechEngineTest, microphoneFaultsAndItsEnd)
{
    make(single());
    auto lease = listening();
    takeEvents();
    Q_EMIT mic->stream->errorArrived(
        PlatformChannelError{u"AUDCLNT_E_DEVICE_INVALIDATED"_s, u"unplugged"_s, {}});
    Q_EMIT mic->stream->ended();
    EXPECT_EQ(takeEvents(),
              (QStringList{u"microphone: unplugged"_s,
                           u"RecognitionFailure(error_audio_error) inputEnded"_s}));
    EXPECT_TRUE(stream->isOpen());
}

TEST_F(ToneSpeechEngineTest, permissionAndMicrophoneFailuresEndTheRun)
{
    mic->permission = false;
    make(single());
    begin(u"ru"_s);
    EXPECT_EQ(takeEvents(), (QStringList{u"RecognitionFailure(error_permission)"_s, u"closed"_s}));
    EXPECT_TRUE(host->requests.empty());
    EXPECT_EQ(mic->disposes, 1);

    mic->permission = true;
    mic->startFailures = {PlatformChannelError{u"AUDCLNT_E_DEVICE_IN_USE"_s, u"held"_s, {}},
                          PlatformChannelError{u"AUDCLNT_E_DEVICE_IN_USE"_s, u"held"_s, {}}};
    mic->devices = {{u"d"_s, u"Mic"_s, {16000}}};
    make(single());
    begin(u"ru"_s);
    auto lease = host->grant();
    settle();
    lease->reply(ToneBegun{1});
    settle();
    EXPECT_EQ(takeEvents(), (QStringList{u"microphone: held"_s, u"closed"_s}));
    EXPECT_TRUE(lease->isReleased());
}

// ---- leases ------------------------------------------------------------------------------

TEST_F(ToneSpeechEngineTest, leaseFailures)
{
    struct Case {
        const char *name;
        std::vector<LeaseFailure> failures;
        QStringList events;
        bool condemned;
    };
    const Case cases[] = {
        {"busy",
         {ModelBusy{u"gigaam-v3-ctc"_s}},
         {u"RecognitionFailure(error_model_busy)"_s, u"closed"_s},
         false},
        {"memory",
         {ModelLoadFailed{u"not enough memory"_s, true}},
         {u"RecognitionFailure(error_memory)"_s, u"closed"_s},
         false},
        {"two load failures",
         {ModelLoadFailed{u"first"_s}, ModelLoadFailed{u"second"_s}},
         {u"Could not start speech model: second (on device)"_s, u"closed"_s},
         true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SetUp();
        make(single());
        begin(u"ru"_s);
        for (const auto &failure : testCase.failures) {
            host->fail(failure);
            settle();
        }
        EXPECT_EQ(host->requests.size(), testCase.failures.size());
        EXPECT_EQ(takeEvents(), testCase.events);
        EXPECT_EQ(std::holds_alternative<ModelFailed>(manager->stateOf(single())), testCase.condemned);
        TearDown();
    }
}

TEST_F(ToneSpeechEngineTest, oneLoadFailureIsRetriedAndThenABrokenWorkerIsFinal)
{
    make(single());
    begin(u"ru"_s);
    host->fail(ModelLoadFailed{u"flaky"_s});
    settle();
    ASSERT_EQ(host->requests.size(), 2u);
    auto lease = host->grant();
    settle();
    lease->reply(ToneBegun{1});
    settle();
    EXPECT_EQ(takeEvents(), QStringList{u"listening"_s});
    lease->reply(ToneError{u"boom"_s});
    EXPECT_EQ(takeEvents(), QStringList{u"RecognitionFailure(error_worker_gone)"_s});
    EXPECT_TRUE(std::holds_alternative<ModelFailed>(manager->stateOf(single())));
    EXPECT_FALSE(lease->isReleased());
    EXPECT_TRUE(stream->isOpen());
}

TEST_F(ToneSpeechEngineTest, stopDuringTheLeaseRequestCancelsItQuietly)
{
    make(single());
    begin(u"ru"_s);
    ASSERT_EQ(host->requests.size(), 1u);
    stopEngine();
    EXPECT_TRUE(host->requests.front()->cancelled);
    EXPECT_EQ(takeEvents(), QStringList{u"closed"_s});
    EXPECT_EQ(mic->disposes, 1);
    EXPECT_EQ(host->requests.size(), 1u);
}

TEST_F(ToneSpeechEngineTest, cancellingTheStreamStopsTheEngine)
{
    make(single());
    auto lease = listening();
    stream->cancel();
    settle();
    EXPECT_TRUE(lease->isReleased());
    EXPECT_EQ(mic->stops, 1);
    EXPECT_EQ(takeLog().last(), u"lease 1: release reusable"_s);
}

TEST_F(ToneSpeechEngineTest, anUntrustedPackIsAskedForAsAnUntrustedLoadAndAFailedProbeIsALoadFailure)
{
    store->packs[single().id].bundled = true;
    store->packs[single().id].verdict = BundledVerdict{};
    ASSERT_EQ(manager->trustOf(single()), PackTrust::untrusted);
    make(single());
    begin(u"ru"_s);
    // The worker's load guard probes the pack; the engine only says it is not verified.
    ASSERT_EQ(host->requests.size(), 1u);
    EXPECT_FALSE(host->requests.front()->load.trusted);

    const auto failed = ModelLoadFailed{u"the pack failed to load in the probe (exit code 134)"_s};
    host->fail(failed);
    settle();
    ASSERT_EQ(host->requests.size(), 2u); // one new request after a failed load
    host->fail(failed);
    settle();
    EXPECT_EQ(
        takeEvents(),
        (QStringList{
            u"Could not start speech model: the pack failed to load in the probe (exit code 134) (on device)"_s,
            u"closed"_s}));
    EXPECT_TRUE(std::holds_alternative<ModelFailed>(manager->stateOf(single())));
}

// ---- reloads ------------------------------------------------------------------------------

TEST_F(ToneSpeechEngineTest, aBrokenWorkerReloadsOnceAndSeqRestartsBehindToneInput)
{
    make(single());
    auto first = listening();
    Q_EMIT mic->stream->chunkArrived(silence(3200));
    Q_EMIT mic->stream->chunkArrived(silence(3200));
    takeEvents();
    takeLog();

    first->deliver(LeaseItem(WorkerGone{}));
    EXPECT_EQ(takeEvents(), QStringList{u"reloading"_s});
    settle();
    EXPECT_EQ(takeLog(), (QStringList{u"lease 1: release discard"_s, u"request"_s}));
    for (int second = 1; second <= 3; ++second)
        clock->advance(1s);
    EXPECT_EQ(takeEvents(), (QStringList{u"reloading"_s, u"reloading"_s, u"reloading"_s}));

    // Chunks while no lease is held, or before the new worker began, are dropped.
    Q_EMIT mic->stream->chunkArrived(silence(3200));
    auto second = host->grant();
    settle();
    Q_EMIT mic->stream->chunkArrived(silence(3200));
    clock->advance(1s);
    EXPECT_TRUE(takeEvents().isEmpty()) << "the ticks end with the grant";
    second->reply(ToneBegun{1});
    Q_EMIT mic->stream->chunkArrived(silence(1600));
    EXPECT_EQ(takeLog(), (QStringList{u"lease 2: input 16000 1"_s, u"lease 2: audio 1 50000us"_s}));
    EXPECT_EQ(mic->starts.size(), 1) << "the capture ran on";

    second->deliver(LeaseItem(WorkerFault{}));
    EXPECT_EQ(takeEvents(), QStringList{u"RecognitionFailure(error_worker_gone)"_s});
    EXPECT_TRUE(std::holds_alternative<ModelFailed>(manager->stateOf(single())));
}

TEST_F(ToneSpeechEngineTest, reloadTicksStopAfterSixtySeconds)
{
    make(single());
    auto first = listening();
    takeEvents();
    first->reply(ToneError{u"crash"_s});
    settle();
    for (int second = 0; second < 90; ++second)
        clock->advance(1s);
    const QStringList ticks = takeEvents();
    EXPECT_EQ(ticks.size(), 60);
    EXPECT_EQ(ticks.count(u"reloading"_s), 60);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // The run goes on when the lease finally comes.
    auto second = host->grant();
    settle();
    second->reply(ToneBegun{1});
    EXPECT_TRUE(stream->isOpen());
    EXPECT_EQ(takeLog().last(), u"lease 2: input 16000 1"_s);
}

// ---- stops --------------------------------------------------------------------------------

TEST_F(ToneSpeechEngineTest, dictationWaitsForTheLastWords)
{
    auto dictating = settings();
    dictating.dictation = true;
    make(single(), dictating);
    auto lease = listening();
    takeEvents();
    takeLog();
    const auto stopping = engine->stop();
    settle();
    EXPECT_FALSE(stopping.isReady());
    EXPECT_EQ(takeLog(), QStringList{u"lease 1: flush"_s});
    lease->reply(ToneText{u"kestrel"_s, true});
    lease->reply(ToneFlushed{});
    settle();
    EXPECT_TRUE(stopping.isReady());
    EXPECT_EQ(takeEvents(), (QStringList{u"final: kestrel"_s, u"closed"_s}));
    EXPECT_EQ(takeLog(), QStringList{u"lease 1: release reusable"_s});
}

TEST_F(ToneSpeechEngineTest, dictationStopGoesOnWithoutLastWordsAfterOneAndAHalfSeconds)
{
    auto dictating = settings();
    dictating.dictation = true;
    make(single(), dictating);
    auto lease = listening();
    takeEvents();
    const auto stopping = engine->stop();
    settle();
    clock->advance(1499ms);
    settle();
    EXPECT_FALSE(stopping.isReady());
    clock->advance(1ms);
    settle();
    EXPECT_TRUE(stopping.isReady());
    EXPECT_EQ(takeEvents(), QStringList{u"closed"_s});
}

TEST_F(ToneSpeechEngineTest, aStallMarksTheEngineForEveryLaterStop)
{
    make(single());
    auto lease = listening();
    takeEvents();
    lease->deliver(LeaseItem(WorkerStalled{}));
    EXPECT_EQ(takeEvents(), QStringList{u"RecognitionFailure(error_worker_stalled)"_s});
    EXPECT_TRUE(stream->isOpen());
    stopEngine();
    EXPECT_EQ(takeLog().last(), u"lease 1: release discard"_s);

    auto next = listening();
    stopEngine();
    EXPECT_EQ(takeLog().last(), u"lease 2: release discard"_s);
}

TEST_F(ToneSpeechEngineTest, voiceFocusFollowsTheHolderAndReportsOncePerChange)
{
    VoiceFocusValue holder(VoiceFocusSetup{u"e"_s, u"c"_s, u"v"_s, 1});
    std::vector<VoiceFocusReport> reports;
    auto focused = settings();
    focused.voiceFocus = &holder;
    focused.onVoiceFocus = [&reports](const VoiceFocusReport &report) { reports.push_back(report); };
    make(single(), focused);
    auto lease = listening();
    EXPECT_EQ(host->requests.back()->plan.focus, holder.value());
    lease->deliver(LeaseItem(VoiceFocusReport(VoiceFocusApplying{true})));
    lease->deliver(LeaseItem(VoiceFocusReport(VoiceFocusRunning{})));
    lease->deliver(LeaseItem(VoiceFocusReport(VoiceFocusRunning{})));
    holder.set(std::nullopt);
    stopEngine();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<VoiceFocusApplying>(reports[0]));
    EXPECT_TRUE(std::holds_alternative<VoiceFocusRunning>(reports[1]));
    EXPECT_TRUE(std::holds_alternative<VoiceFocusDetached>(reports[2]));
    const QStringList log = takeLog();
    EXPECT_TRUE(log.contains(u"lease 1: focus on"_s));
    EXPECT_TRUE(log.contains(u"lease 1: focus off"_s));
    EXPECT_FALSE(holder.hasListeners());
}

TEST_F(ToneSpeechEngineTest, resetGoesToTheLeaseAndOverdueToTheOwner)
{
    make(single());
    int overdue = 0;
    engine->setOnWorkerOverdue([&overdue] { ++overdue; });
    auto lease = listening();
    takeLog();
    const auto resetting = engine->reset();
    EXPECT_EQ(takeLog(), QStringList{u"lease 1: reset"_s});
    host->requests.back()->overdue();
    EXPECT_EQ(overdue, 1);
}

TEST_F(ToneSpeechEngineTest, microphoneGrantedReadsPrivacyFirst)
{
    FakeAudioCapture capture(mic);
    EXPECT_FALSE(resultOf(ToneSpeechEngine::microphoneGranted(capture, true,
                                                              [] { return MicrophonePrivacy::denied; })));
    EXPECT_EQ(mic->permissionQueries, 0);
    EXPECT_TRUE(resultOf(ToneSpeechEngine::microphoneGranted(capture, false, [] {
        return MicrophonePrivacy::appsSwitchOff;
    })));
    EXPECT_EQ(mic->lastAsk, false);
}

} // namespace
} // namespace kestrovale::testing
