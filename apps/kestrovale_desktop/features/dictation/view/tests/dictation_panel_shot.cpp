// The dictation panel drawn on a real X server, light and dark: a new text
// while listening with words still pending, a script whose pen another
// device holds, and the engine list over the panel. Run without a folder
// it shows the first for a look by hand.

#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/dictation/dictation_pen.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/store_failure.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// Hears a sentence at once: the capture starts, the first words are final
/// and the last ones still pending.
class SpeakingEngine final : public SpeechRecognitionEngine
{
public:
    // Returns the stream silent and lets the events follow from the event loop 50 ms later;
    // emitted here, they would come before the caller even holds the stream.
    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override
    {
        auto stream = std::make_unique<RecognitionStream>([] {});
        // The stream is also the timer's context object, so if it is destroyed within the 50 ms
        // the lambda does not run on a dangling pointer.
        QTimer::singleShot(50, stream.get(), [stream = stream.get()] {
            stream->add(RecognitionListening{});
            stream->add(RecognitionAudioLevel{.level = 0.6});
            stream->add(RecognitionResult{
                TranscriptionResult::fromText(u"Good evening and welcome to the harbour school"_s, true)});
            stream->add(RecognitionResult{
                TranscriptionResult::fromText(u"where the tide comes in"_s, false)});
        });
        return stream;
    }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> reset() override { co_return; }
};

/// A pen another device takes once the script is open.
class HeldPen final : public DictationPen
{
public:
    void take(const QString &) override {}
    void giveBack(const QString &) override {}
    std::optional<QString> holderElsewhere(const QString &) const override { return holder; }
    // Sets the name before the signal, so a listener that asks `holderElsewhere` in response gets
    // the new holder.
    void takenElsewhere()
    {
        holder = u"Anna's iPad"_s;
        Q_EMIT changed();
    }

    std::optional<QString> holder;
};

// Owns what a panel needs for one picture. Members are built in the order they are declared and
// several use earlier ones, so that order must be kept.
struct World {
    explicit World(bool dark)
    {
        root->setWindowTitle(dark ? u"Dictation panel (dark)"_s : u"Dictation panel (light)"_s);
        DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFF0A84FF));
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->setAutoFillBackground(true);
        root->resize(1100, 760);
        new KestrovaleNoticeHost(root.get());
        engine->services().add(models);
        engine->services().add(prefs);
        // Relies on the catalogue listing an English engine, as the first one is put into the
        // store as installed.
        const QStringList ids = setup().engines().dictationEngines(u"en"_s);
        store->packs[ids[0]] = kestrovale::testing::FakePackStore::Pack{
            .installed = true,
            .version = DesktopVoiceEngines::specOf(ids[0])->latestVersion()};
        // The manager is built with its own startup run off, so the run happens here, after the
        // pack is in the store; earlier it would meet a store without it.
        models->runStartupCleanup();
        repository->put(kestrovale::testing::MemoryScriptRepository::script(
            u"s1"_s, u"Harbour school"_s,
            u"Good evening and welcome to the harbour school.\n\nTonight we read the whole script aloud."_s));
    }
    // Takes the window down first: in the plain reverse order of members `pen` would go while a
    // panel still pointed to it. Transfers without a result are then finished as cancelled.
    ~World()
    {
        root.reset();
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        store->transfers.clear();
    }

    DictationSetup setup() { return DictationSetup::app(*engine, repository); }
    DictationPanelSettings settings()
    {
        DictationPanelSettings made;
        made.systemLocale = u"en_GB"_s;
        made.pen = &pen;
        // Takes the preferred engine, or `system` if there is none, and reports no failure, so a
        // run gets as far as `dictate`.
        made.sitting.resolveEngineId =
            [](const QString &, const std::optional<QString> &preferred) -> Result<QString, DictationError> {
            return preferred.value_or(u"system"_s);
        };
        // Hands out a fresh speaking engine whichever id was resolved, so the picture does not
        // depend on a real recogniser.
        made.sitting.dictate = [](const QString &, const std::optional<QString> &,
                                  bool) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            return std::unique_ptr<SpeechRecognitionEngine>(std::make_unique<SpeakingEngine>());
        };
        return made;
    }
    // Shows a panel over the window and finds it by object name. The outcome callback is left
    // empty, as a picture needs no answer. Offset 20 lies in the first paragraph of `s1`.
    DictationPanel *open(std::optional<QString> scriptId)
    {
        DeskModalOverlay *shown = showDictationPanel(root.get(),
                                                     {.engine = engine.get(),
                                                      .setup = setup(),
                                                      .scriptId = std::move(scriptId),
                                                      .offset = 20,
                                                      .notices = KestrovaleNotices::of(root.get())},
                                                     {}, settings());
        return shown->findChild<DictationPanel *>(u"dictation-panel"_s);
    }

    // Declared first and so deleted last: the preferences file of the engine lives in it.
    QTemporaryDir folder;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    kestrovale::testing::FakeHost host;
    std::unique_ptr<AppEngine> engine = std::make_unique<AppEngine>(
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)}));
    std::shared_ptr<kestrovale::testing::FakePackStore> store
        = std::make_shared<kestrovale::testing::FakePackStore>();
    std::shared_ptr<SpeechModelManager> models = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store, SpeechModelManagerSettings{.runStartupCleanup = false});
    std::shared_ptr<DesktopDictationPrefs> prefs = std::make_shared<DesktopDictationPrefs>(
        engine->preferences());
    std::shared_ptr<kestrovale::testing::MemoryScriptRepository> repository
        = std::make_shared<kestrovale::testing::MemoryScriptRepository>();
    HeldPen pen;
};

// One picture: `name` becomes the start of the file name, and `open` brings a fresh world into the
// state to show.
struct Stage {
    QString name;
    std::function<void(World &)> open;
};

// Builds a new world for the shot, so nothing carries over from the one before, and returns
// whether the file was saved.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    World world(dark);
    world.root->move(0, 0);
    world.root->show();
    world.root->activateWindow();
    stage.open(world);
    bool saved = false;
    // The stages act at 300 ms and the engine speaks 50 ms after its start, so 1500 ms leaves
    // about a second for painting. The captured locals stay valid while `exec()` below is
    // blocking.
    QTimer::singleShot(1500, &app, [&] {
        // Grabs the pixels from the screen instead of rendering the widget, so the window has to
        // be really on show.
        saved = world.root->screen()->grabWindow(world.root->winId()).save(file);
        app.quit();
    });
    app.exec();
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The stages wait 300 ms so that the panel is open before they act. The panel is the timer's
    // context, so the action is dropped if it is gone. The pen is taken after opening, which shows
    // an editable panel turning read-only.
    const Stage stages[] = {
        {u"dictation-panel-listening"_s,
         [](World &world) {
             DictationPanel *panel = world.open(std::nullopt);
             QTimer::singleShot(300, panel, [panel] { panel->toggle(); });
         }},
        {u"dictation-panel-pen"_s,
         [](World &world) {
             DictationPanel *panel = world.open(u"s1"_s);
             QTimer::singleShot(300, panel, [&world] { world.pen.takenElsewhere(); });
         }},
        {u"dictation-panel-engines"_s,
         [](World &world) {
             DictationPanel *panel = world.open(std::nullopt);
             QTimer::singleShot(300, panel, [panel] { panel->chooseEngine(); });
         }},
    };
    if (folder.isEmpty()) {
        World world(false);
        world.root->show();
        stages[0].open(world);
        return app.exec();
    }
    QDir().mkpath(folder);
    // Three stages in two themes make six files. A failed one sets the exit status to 1, but the
    // others are still taken.
    int status = 0;
    for (const Stage &stage : stages)
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
