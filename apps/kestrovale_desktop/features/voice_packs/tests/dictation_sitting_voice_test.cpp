// A dictation sitting over the real voice engines: the synthetic pack
// installed with its digests under the id of a catalog pack, a real model
// host and recogniser worker, the shipped voice-activity model, and
// espeak-ng's speech played from a file instead of the microphone. The
// pack hears every word as "kestrel", so the word must reach the field at
// the caret, and the levels the level history, however slow the machine.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/dictation/dictation_sitting.h"
#include "kestrovale/speech/level_history.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/stuck_teardowns.h"
#include "kestrovale/speech/testing/spoken_audio.h"
#include "kestrovale/speech/testing/synthetic_pack.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

/// Loading the real model and hearing seconds of audio take long under
/// AddressSanitizer on a loaded machine.
constexpr std::chrono::milliseconds engineLimit = std::chrono::seconds(90);

const QString packId = u"gigaam-v3-ctc"_s;

class FieldView final : public DictationSittingView
{
public:
    QString field = u"Intro."_s;
    DictationSelection cursor{6, 6};
    QList<VoiceCause> failures;

    QString text() const override { return field; }
    DictationSelection selection() const override { return cursor; }
    bool focused() const override { return true; }
    DictationRecogniserChoice recogniser() const override
    {
        return {.engineId = packId, .languageCode = u"ru"_s, .languageTag = u"ru-RU"_s};
    }
    void begin() override {}
    void failed(VoiceCause cause, const std::optional<DictationError> &) override { failures.append(cause); }
    void show(const DictationShown &shown) override
    {
        field = shown.text;
        cursor = shown.selection;
    }
};

class DictationOverVoiceEngines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(provider.isValid());
        const QString synthetic = QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
        const std::optional<SpeechModelSpec> listed = DesktopVoiceEngines::specOf(packId);
        ASSERT_TRUE(listed.has_value());
        // The catalog's pack, its release replaced as a signed manifest would.
        SpeechModelSpec pack = *listed;
        pack.releases = {syntheticRelease(synthetic)};
        store = std::make_shared<SpeechModelStore>(base.path());
        store->setOverlay({{packId, pack}});
        ASSERT_TRUE(installSyntheticPack(*store, pack, synthetic));
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        ASSERT_TRUE(manager->isInstalled(*listed));

        presence = SpeechPresenceModel({.supportFolder = base.path()}).materialize();
        ASSERT_TRUE(presence.has_value());
        ToneWorkerEnvironment environment;
        environment.library = sherpaRecognizerLibrary();
        environment.guard = standardLoadGuard({.provider = {provider.path() + u"/p"_s, 8},
                                               .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)});
        HostPolicy policy = HostPolicy::desktop();
        // The file is played faster than real time: heard, never skipped as stale.
        policy.liveStaleAfter = std::chrono::hours(1);
        host = std::make_shared<SpeechModelHost>(
            SpeechModelHostSettings{.policy = policy, .entry = recogniserWorkerEntry(environment)});

        DesktopVoiceEnginesSettings settings;
        settings.reportFault = [this](const EngineFaultObservation &observation) {
            filed.append(observation);
        };
        settings.limitSurface = FaultSurface::dictation;
        settings.processorCount = 8;
        settings.engine.host = engineModelHost(host);
        settings.engine.presencePath = [path = *presence] { return std::optional(path); };
        settings.engine.capture = [] { return std::unique_ptr<AudioCaptureFacility>(); };
        engines = std::make_unique<DesktopVoiceEngines>(*manager, settings);
    }

    void TearDown() override
    {
        sitting.reset();
        EXPECT_TRUE(waitUntil([this] { return teardowns.idle(); }, engineLimit));
        // The sitting frees a stopped engine from the event loop; it goes
        // before the manager and the host it stands on.
        QCoreApplication::sendPostedEvents();
        engines.reset();
        host.reset();
        manager.reset();
    }

    DictationSittingCubit &make(PcmAudioSource &source)
    {
        DictationSittingSettings settings;
        settings.resolveEngineId = [this](const QString &language, const std::optional<QString> &preferred)
            -> Result<QString, DictationError> { return engines->dictationEngineFor(language, preferred); };
        settings.dictate =
            [this](const QString &language, const std::optional<QString> &preferred,
                   bool punctuate) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            return engines->dictate(language, DictateOptions{.preferred = preferred, .punctuate = punctuate});
        };
        settings.reportFault = [this](const EngineFaultObservation &observation) {
            filed.append(observation);
        };
        settings.toneOf = [](SpeechRecognitionEngine &engine) -> ToneSpeechEngine * {
            auto *desktop = dynamic_cast<DesktopToneEngine *>(&engine);
            return desktop ? &desktop->tone() : nullptr;
        };
        settings.audioSource = &source;
        settings.teardowns = &teardowns;
        sitting = std::make_unique<DictationSittingCubit>(view, settings);
        return *sitting;
    }

    QTemporaryDir base;
    QTemporaryDir provider;
    std::shared_ptr<SpeechModelStore> store;
    std::unique_ptr<SpeechModelManager> manager;
    std::optional<QString> presence;
    std::shared_ptr<SpeechModelHost> host;
    std::unique_ptr<DesktopVoiceEngines> engines;
    StuckTeardowns teardowns;
    FieldView view;
    QList<EngineFaultObservation> filed;
    std::unique_ptr<DictationSittingCubit> sitting;
};

TEST_F(DictationOverVoiceEngines, spokenWordsAreSplicedAtTheCaretAndTheirLevelsDrawn)
{
    const QByteArray voice = spokenVoicePcm(
        u"Good evening. Tonight we read the whole script aloud, slowly."_s, 1.0, 3.0);
    ASSERT_GT(voice.size(), 32000 * 5) << "espeak-ng gave no speech";
    const QString path = base.path() + u"/voice.raw"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(voice);
    file.close();
    FileAudioSource source(path);

    DictationSittingCubit &cubit = make(source);
    QObject::connect(&cubit, &DictationSittingCubit::changed, [&source](const DictationSittingState &state) {
        if (state.phase == DictationPhase::listening)
            source.play();
    });
    const auto starting = cubit.start([] { return true; });
    ASSERT_TRUE(waitUntil([&] { return starting.isReady(); }, engineLimit));
    // The bars keep only the latest levels: the silence after the speech
    // pushes the voice's out, so the levels are looked at while they come.
    bool levelDrawn = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<double> levels = cubit.levels().levels();
            levelDrawn = levelDrawn
                || std::any_of(levels.begin(), levels.end(), [](double level) { return level > 0; });
            return source.finished() && view.field.contains(u"kestrel"_s, Qt::CaseInsensitive) && levelDrawn;
        },
        engineLimit))
        << view.field.toStdString();

    const auto stopping = cubit.stop();
    ASSERT_TRUE(waitUntil([&] { return stopping.isReady(); }, engineLimit));
    EXPECT_EQ(cubit.state().engineId, std::nullopt);
    EXPECT_TRUE(cubit.state().dictated);
    EXPECT_TRUE(view.failures.isEmpty());
    EXPECT_TRUE(filed.isEmpty());
    // After «Intro.» the first dictated word starts a sentence; every word
    // the pack hears is its own.
    ASSERT_TRUE(view.field.startsWith(u"Intro. Kestrel"_s)) << view.field.toStdString();
    for (const QString &word : view.field.mid(7).split(u' '))
        EXPECT_EQ(word.toLower().remove(u'.'), u"kestrel"_s) << view.field.toStdString();
    EXPECT_EQ(view.cursor.start, view.field.size());
}

} // namespace
} // namespace kestrovale::testing
