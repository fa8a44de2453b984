// One dictation from the panel to the store: a new text dictated over the
// real voice engines (the synthetic pack installed under a catalog pack's
// id, a real model host and recogniser worker, espeak-ng's speech played
// from a file instead of the microphone), saved into a file-backed
// repository, and handed to the opener with a title queued.

#include "dictation_view_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/dictation_view/dictation_panel.h"
#include "kestrovale/dictation_view/dictation_transcript.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/stuck_teardowns.h"
#include "kestrovale/speech/testing/spoken_audio.h"
#include "kestrovale/speech/testing/synthetic_pack.h"

#include <QFile>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Loading the real model and hearing seconds of audio take long under
/// AddressSanitizer on a loaded machine.
constexpr std::chrono::milliseconds engineLimit = std::chrono::seconds(90);

// The catalog id under which the synthetic pack is installed, and the engine the panel is expected
// to pick for Russian.
const QString packId = u"gigaam-v3-ctc"_s;

// Two managers live side by side: the fixture's own, which the panel's lists read, and this one
// over a store on disk, which the voice engines read. Both must report the pack as installed.
class DictationPanelRoad : public DictationViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(provider.isValid());
        const QString synthetic = QStringLiteral(KESTROVALE_SYNTHETIC_PACK);
        const std::optional<SpeechModelSpec> listed = DesktopVoiceEngines::specOf(packId);
        ASSERT_TRUE(listed.has_value());
        // A copy of the catalog's entry in which only the releases are replaced, so that the rest
        // of the pack keeps its catalog values.
        SpeechModelSpec pack = *listed;
        pack.releases = {syntheticRelease(synthetic)};
        realStore = std::make_shared<SpeechModelStore>(base.path());
        realStore->setOverlay({{packId, pack}});
        ASSERT_TRUE(installSyntheticPack(*realStore, pack, synthetic));
        // Built once the files are in place, and without the startup cleanup, so that nothing is
        // tidied away from the folder during the test.
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), realStore,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        // Asked with the untouched catalog entry and not with the altered copy, which proves that
        // the store's overlay is found for it.
        ASSERT_TRUE(manager->isInstalled(*listed));
        // The panel's own lists read the fixture's manager: the pack shows installed there too.
        install(packId);

        presence = SpeechPresenceModel({.supportFolder = base.path()}).materialize();
        ASSERT_TRUE(presence.has_value());
        ToneWorkerEnvironment environment;
        environment.library = sherpaRecognizerLibrary();
        environment.guard = standardLoadGuard({.provider = {provider.path() + u"/p"_s, 8},
                                               .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)});
        HostPolicy policy = HostPolicy::desktop();
        // An hour lies far beyond the 90 seconds of engineLimit, so a slow machine cannot have its
        // live session taken for stale.
        policy.liveStaleAfter = std::chrono::hours(1);
        host = std::make_shared<SpeechModelHost>(
            SpeechModelHostSettings{.policy = policy, .entry = recogniserWorkerEntry(environment)});
        DesktopVoiceEnginesSettings settings;
        settings.limitSurface = FaultSurface::dictation;
        // A fixed count, so that the engines' settings do not vary with the machine the test runs
        // on.
        settings.processorCount = 8;
        settings.engine.host = engineModelHost(host);
        settings.engine.presencePath = [path = *presence] { return std::optional(path); };
        // No microphone is handed out; the sound comes from the file source given to the sitting.
        settings.engine.capture = [] { return std::unique_ptr<AudioCaptureFacility>(); };
        voices = std::make_unique<DesktopVoiceEngines>(*manager, settings);

        // Neither ready nor quiet is ever true, so a requested title stays in the queue, where the
        // test can read it.
        titles = std::make_shared<AutoTitles>(AutoTitlesInputs{.preferences = engine->preferences(),
                                                               .scripts = scripts,
                                                               .ready = [] { return false; },
                                                               .quiet = [] { return false; },
                                                               .timers = clock});
    }

    // Lets go in the reverse of the order in which SetUp built things: the widgets first, since
    // the panel's sitting uses the engines, then titles, engines, host and manager, to which the
    // engines were given a reference.
    void TearDown() override
    {
        // Only direct children are listed, because each deletes its own descendants and a full
        // list would delete those twice. The list is a separate copy, so the deletions do not
        // disturb the loop.
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        // Not fatal, so that the releases below still happen when the wait runs out.
        EXPECT_TRUE(waitUntil([this] { return teardowns.idle(); }, engineLimit));
        // Delivers what was posted during the wait while its receivers still exist.
        QCoreApplication::sendPostedEvents();
        titles->dispose();
        voices.reset();
        host.reset();
        manager.reset();
    }

    QTemporaryDir base;
    QTemporaryDir provider;
    QTemporaryDir library;
    std::shared_ptr<SpeechModelStore> realStore;
    std::unique_ptr<SpeechModelManager> manager;
    std::optional<QString> presence;
    std::shared_ptr<SpeechModelHost> host;
    std::unique_ptr<DesktopVoiceEngines> voices;
    StuckTeardowns teardowns;
    // Must stay declared below library: members are initialised in the order of declaration, and
    // this one reads the folder's path.
    std::shared_ptr<FileScriptRepository> scripts = std::make_shared<FileScriptRepository>(library.path());
    std::shared_ptr<AutoTitles> titles;
};

TEST_F(DictationPanelRoad, ANewTextIsDictatedSavedAndHandedToTheOpenerWithATitleQueued)
{
    const QByteArray voice = spokenVoicePcm(u"Good evening. Tonight we read the whole script aloud."_s, 1.0,
                                            3.0);
    // More than 160000 bytes are required, so that missing speech is reported here and not as an
    // empty transcript after a long wait.
    ASSERT_GT(voice.size(), 32000 * 5) << "espeak-ng gave no speech";
    const QString path = base.path() + u"/voice.raw"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(voice);
    // Closing flushes the samples to disk before the source is given the path.
    file.close();
    FileAudioSource source(path);

    DictationPanelSettings settings;
    // The locale decides the dictation language: ru_RU gives "ru", and with it the pack installed
    // in SetUp.
    settings.systemLocale = u"ru_RU"_s;
    settings.sitting.audioSource = &source;
    settings.sitting.teardowns = &teardowns;
    // A preferred engine is taken as it is; the voice engines choose by language only when there
    // is none.
    settings.sitting.resolveEngineId =
        [this](const QString &language,
               const std::optional<QString> &preferred) -> Result<QString, DictationError> {
        return preferred ? *preferred : voices->dictationEngineFor(language);
    };
    settings.sitting.dictate =
        [this](const QString &language, const std::optional<QString> &preferred,
               bool punctuate) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
        return voices->dictate(language, DictateOptions{.preferred = preferred, .punctuate = punctuate});
    };
    QStringList opened;
    DeskModalOverlay *shown = dictateNewText(
        root.get(), *engine, DictationSetup::app(*engine, scripts),
        {.openEditor = [&](const QString &id) { opened.append(id); }, .titles = titles.get()}, settings);
    ASSERT_TRUE(shown);
    drainEvents();
    auto *panel = shown->findChild<DictationPanel *>(u"dictation-panel"_s);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->languageCode(), u"ru"_s);
    EXPECT_EQ(panel->engineInUse(), packId);
    // Playback waits for the listening phase, otherwise the beginning of the speech would run past
    // before anyone hears it.
    QObject::connect(&panel->sitting(), &DictationSittingCubit::changed,
                     [&source](const DictationSittingState &state) {
                         if (state.phase == DictationPhase::listening)
                             source.play();
                     });

    QTest::keyClick(panel->field(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // Both conditions are needed: a first word can appear while the file is still playing, and the
    // file can end before any word has been recognised.
    ASSERT_TRUE(waitUntil(
        [&] {
            return source.finished() && panel->field()->text().contains(u"kestrel"_s, Qt::CaseInsensitive);
        },
        engineLimit))
        << panel->field()->text().toStdString();
    panel->toggle();
    // The text is read only after the engine has been let go, so that no late result can alter
    // what is later compared with the saved script.
    ASSERT_TRUE(waitUntil([&] { return !panel->sitting().hasEngine(); }, engineLimit));
    const QString dictated = panel->field()->text();
    // The pack hears every word as "kestrel".
    ASSERT_FALSE(dictated.isEmpty());
    // Case and full stops are set aside, so "Kestrel." counts as "kestrel". A doubled space would
    // yield an empty word and fail.
    for (const QString &word : dictated.split(u' '))
        EXPECT_EQ(word.toLower().remove(u'.'), u"kestrel"_s) << dictated.toStdString();

    QTest::keyClick(panel->field(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, engineLimit));
    ASSERT_EQ(opened.size(), 1);
    // The queue must hold the very id the opener received, once.
    EXPECT_EQ(titles->queued(), opened);

    // Read back from the folder by a repository of its own.
    FileScriptRepository fresh(library.path());
    const auto found = resultOf(fresh.getScript(opened[0]));
    // Two separate questions: ok() says that the reading succeeded, the next line that a script
    // was found under the id.
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->text(), dictated);
    EXPECT_EQ((*found)->languageCode(), u"ru"_s);
}

} // namespace
