// A spoken sentence through the whole road with real parts: espeak-ng
// speaks it, Pcm16ToVoice brings it to 16 kHz mono, and a ToneSpeechEngine
// recognises it over a real model host, a real recogniser worker, the
// shipped voice-activity model and the synthetic pack, installed in a
// catalog folder of its own. Only public headers are used.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/spoken_audio.h"
#include "kestrovale/speech/testing/synthetic_pack.h"
#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/tone_speech_engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FileAudioSource;
using testing::spokenVoicePcm;
using testing::waitUntil;

/// Loading the real model and hearing seconds of audio take long under
/// AddressSanitizer on a loaded machine.
constexpr std::chrono::milliseconds engineLimit = std::chrono::seconds(60);

struct Heard {
    QStringList finals;
    QStringList partialWords;
    std::vector<std::optional<bool>> speaking;
    int levels = 0;
    bool listeningFirst = false;
    int events = 0;
    QStringList errors;
};

class EngineEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        const QString synthetic = QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
        pack = SpeechModelSpec{.id = u"gigaam-v3-ctc"_s,
                               .displayName = u"Synthetic"_s,
                               .family = SpeechModelFamily::nemoOfflineCtc,
                               .languages = {u"en"_s},
                               .releases = {testing::syntheticRelease(synthetic)}};
        store = std::make_shared<SpeechModelStore>(base.path());
        ASSERT_TRUE(testing::installSyntheticPack(*store, pack, synthetic));
        manager = std::make_unique<SpeechModelManager>(QList<SpeechModelSpec>{pack}, store);
        ASSERT_TRUE(manager->isInstalled(pack));
        ASSERT_EQ(manager->trustOf(pack), PackTrust::verified);

        presence = SpeechPresenceModel({.supportFolder = base.path()}).materialize();
        ASSERT_TRUE(presence.has_value());

        ASSERT_TRUE(provider.isValid());
        ToneWorkerEnvironment environment;
        environment.library = sherpaRecognizerLibrary();
        environment.guard = standardLoadGuard({.provider = {provider.path() + u"/p"_s, 8},
                                               .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)});
        HostPolicy policy = HostPolicy::desktop();
        // Audio is handed over faster than real time; on a slow machine it
        // must still be heard rather than skipped as stale.
        policy.liveStaleAfter = std::chrono::hours(1);
        host = std::make_shared<SpeechModelHost>(
            SpeechModelHostSettings{.policy = policy, .entry = recogniserWorkerEntry(environment)});

        ToneSpeechEngineSettings settings;
        settings.host = engineModelHost(host);
        settings.presencePath = [path = *presence] { return std::optional(path); };
        settings.capture = [] { return std::unique_ptr<AudioCaptureFacility>(); };
        engine = std::make_unique<ToneSpeechEngine>(*manager, pack, settings);
    }

    void TearDown() override
    {
        if (engine) {
            const auto stopping = engine->stop();
            EXPECT_TRUE(waitUntil([&] { return stopping.isReady(); }, engineLimit));
        }
        engine.reset();
        host.reset();
        manager.reset();
    }

    /// Recognises the PCM file and returns what the engine said once the
    /// source ended and `heardEnough` holds.
    Heard recognise(const QByteArray &pcm, const std::function<bool(const Heard &)> &heardEnough)
    {
        const QString path = base.path() + u"/voice.raw"_s;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pcm);
        file.close();
        FileAudioSource source(path);
        Heard heard;
        auto stream = engine->start(u"en"_s, &source);
        QObject::connect(stream.get(), &RecognitionStream::eventArrived,
                         [&heard](const RecognitionEvent &event) {
                             if (heard.events++ == 0)
                                 heard.listeningFirst = std::holds_alternative<RecognitionListening>(event);
                             if (const auto *level = std::get_if<RecognitionAudioLevel>(&event)) {
                                 ++heard.levels;
                                 heard.speaking.push_back(level->speaking);
                             } else if (const auto *result = std::get_if<RecognitionResult>(&event)) {
                                 if (result->result.isFinal)
                                     heard.finals << result->result.words.join(u' ');
                                 else
                                     heard.partialWords << result->result.words;
                             }
                         });
        QObject::connect(stream.get(), &RecognitionStream::errorArrived,
                         [&heard](const ListeningError &) { heard.errors << u"error"_s; });
        bool playing = false;
        bool ended = false;
        QObject::connect(&source, &PcmAudioSource::ended, [&ended] { ended = true; });
        QObject::connect(stream.get(), &RecognitionStream::eventArrived, [&](const RecognitionEvent &event) {
            if (!playing && std::holds_alternative<RecognitionListening>(event)) {
                playing = true;
                source.play();
            }
        });
        EXPECT_TRUE(waitUntil([&] { return ended && heardEnough(heard); }, engineLimit))
            << "levels " << heard.levels << ", finals " << heard.finals.join(u", "_s).toStdString();
        const auto stopping = engine->stop();
        EXPECT_TRUE(waitUntil([&] { return stopping.isReady(); }, engineLimit));
        return heard;
    }

    QTemporaryDir base;
    QTemporaryDir provider;
    SpeechModelSpec pack;
    std::shared_ptr<SpeechModelStore> store;
    std::unique_ptr<SpeechModelManager> manager;
    std::optional<QString> presence;
    std::shared_ptr<SpeechModelHost> host;
    std::unique_ptr<ToneSpeechEngine> engine;
};

TEST_F(EngineEndToEnd, aSpokenSentenceBecomesThePacksWordAndSilenceNothing)
{
    const QByteArray voice = spokenVoicePcm(
        u"Good evening. Tonight we read the whole script aloud, slowly and clearly."_s, 1.5, 3.0);
    ASSERT_GT(voice.size(), 32000 * 6) << "espeak-ng gave no speech";
    // Done when a final came and presence has turned quiet again.
    const Heard spoken = recognise(voice, [](const Heard &heard) {
        return !heard.finals.isEmpty() && !heard.speaking.empty() && heard.speaking.back() == false
            && std::count(heard.speaking.begin(), heard.speaking.end(), std::optional<bool>(true)) > 0;
    });
    EXPECT_TRUE(spoken.listeningFirst);
    EXPECT_TRUE(spoken.errors.isEmpty());
    ASSERT_FALSE(spoken.finals.isEmpty())
        << "levels " << spoken.levels << " partials " << spoken.partialWords.join(u' ').toStdString()
        << " verdicts " << spoken.speaking.size();
    for (const QString &final : std::as_const(spoken.finals)) {
        ASSERT_FALSE(final.isEmpty());
        for (const QString &word : final.split(u' '))
            EXPECT_EQ(word, u"kestrel"_s) << final.toStdString();
    }
    for (const QString &word : std::as_const(spoken.partialWords))
        EXPECT_EQ(word, u"kestrel"_s);
    // Presence follows the speech: quiet in the leading silence, speaking in
    // the sentence, quiet again at the end.
    std::vector<bool> verdicts;
    for (const auto &verdict : spoken.speaking)
        if (verdict)
            verdicts.push_back(*verdict);
    ASSERT_GE(verdicts.size(), 3u);
    EXPECT_FALSE(verdicts.front());
    EXPECT_NE(std::find(verdicts.begin(), verdicts.end(), true), verdicts.end());
    EXPECT_FALSE(verdicts.back());

    // Silence alone: the same engine, a second run on the resident worker.
    // Levels come at least once a second of audio: four of them mean the
    // worker has come through the most of four seconds.
    const Heard quiet = recognise(QByteArray(32000 * 4, '\0'),
                                  [](const Heard &heard) { return heard.levels >= 4; });
    EXPECT_TRUE(quiet.listeningFirst);
    EXPECT_TRUE(quiet.finals.isEmpty());
    EXPECT_TRUE(quiet.partialWords.isEmpty());
    for (const auto &verdict : quiet.speaking)
        EXPECT_NE(verdict, std::optional<bool>(true));
}

} // namespace
} // namespace kestrovale
