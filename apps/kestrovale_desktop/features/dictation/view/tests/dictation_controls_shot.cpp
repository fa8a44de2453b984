// The dictation panel's controls over a sample page, light and dark: a
// gallery of the microphone button in its states, the clock, the field with
// words not yet final, the pills, a banner and the punctuation card; then
// the engine list, the language list and the leave question as the panel
// opens them. Shown for looking at by eye, or, given a folder, written there
// as dictation-<stage>-light.png and -dark.png.
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_dictation/dictation_setup.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/dictation_view/dictation_banner.h"
#include "kestrovale/dictation_view/dictation_elapsed.h"
#include "kestrovale/dictation_view/dictation_engine_list.h"
#include "kestrovale/dictation_view/dictation_language_list.h"
#include "kestrovale/dictation_view/dictation_leave_question.h"
#include "kestrovale/dictation_view/dictation_mic_button.h"
#include "kestrovale/dictation_view/dictation_pill.h"
#include "kestrovale/dictation_view/dictation_punctuation_card.h"
#include "kestrovale/dictation_view/dictation_transcript.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/level_history.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/store_failure.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

/// One page with its own engine, packs and dictation choices: the first
/// English pack installed, the second downloading at 40 %.
struct World {
    // Theme and language are installed on the root before any control is made, so the controls can
    // look them up from their parents. The models and prefs are registered before `setup()` is
    // first called, as that is given nothing but the engine and the repository.
    explicit World(bool dark)
    {
        root->setWindowTitle(dark ? u"Dictation controls (dark)"_s : u"Dictation controls (light)"_s);
        DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->setAutoFillBackground(true);
        root->resize(1100, 760);
        engine->services().add(models);
        engine->services().add(prefs);
        ids = setup().engines().dictationEngines(u"en"_s);
        // The pack is written straight into the fake store, at the latest version its spec knows,
        // so no download has to run for it. There must be at least two English engines for this
        // pack and the downloading one to differ.
        store->packs[ids[0]] = testing::FakePackStore::Pack{
            .installed = true,
            .version = DesktopVoiceEngines::specOf(ids[0])->latestVersion()};
        // The manager is made with its own startup cleanup turned off, so that it can be run here,
        // after the store has been filled.
        models->runStartupCleanup();
        // The task is kept in a member and not awaited: the transfer hangs at 0.4 for as long as
        // the page is looked at, and the destructor ends it.
        downloading = models->download(*DesktopVoiceEngines::specOf(ids.last()), u"en"_s);
        store->last()->progress(0.4);
    }
    ~World()
    {
        // The widgets go first, because they hold plain pointers to the models and the levels.
        // Then each transfer without a result is finished as cancelled, so the download left
        // waiting can end while the manager and the store still exist. Leaving this to the
        // members' own destruction would take the levels and models away before the widgets.
        root.reset();
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        store->transfers.clear();
        levels.dispose();
    }

    DictationSetup setup() { return DictationSetup::app(*engine, repository); }

    // The order of these members matters, since they are built from the top down and destroyed
    // from the bottom up. The folder comes before the engine that keeps its preferences file
    // there, the root and the host before the engine that is given them, and the store before the
    // manager that works on it.
    QTemporaryDir folder;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    testing::FakeHost host;
    std::unique_ptr<AppEngine> engine = std::make_unique<AppEngine>(
        EngineInit{.endpoint = host.engineEnd(), .window = root.get()}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)}));
    std::shared_ptr<testing::FakePackStore> store = std::make_shared<testing::FakePackStore>();
    std::shared_ptr<SpeechModelManager> models = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store, SpeechModelManagerSettings{.runStartupCleanup = false});
    std::shared_ptr<DesktopDictationPrefs> prefs = std::make_shared<DesktopDictationPrefs>(
        engine->preferences());
    std::shared_ptr<testing::MemoryScriptRepository> repository
        = std::make_shared<testing::MemoryScriptRepository>();
    LevelHistory levels;
    QStringList ids;
    QCoro::Task<void> downloading;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Puts one microphone button over its caption. `set` runs after the defaults, so a cell can
// replace them: the listening one turns "Start recording" into "Stop recording".
QWidget *micIn(QWidget *parent, const QString &name, const std::function<void(DictationMicButton *)> &set)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    auto *mic = new DictationMicButton(cell);
    mic->setLabel(u"Start recording"_s);
    mic->setOnTap([] {});
    set(mic);
    column->addWidget(mic, 0, Qt::AlignHCenter);
    column->addWidget(caption(name, cell));
    return cell;
}

/// The gallery of the small controls.
void fillGallery(World &world)
{
    QWidget *page = world.root.get();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(40, 28, 40, 28);
    column->setSpacing(18);

    auto *mics = new QHBoxLayout;
    mics->setSpacing(28);
    world.levels.add(0.6);
    world.levels.start();
    mics->addWidget(micIn(page, u"idle"_s, [](DictationMicButton *) {}));
    mics->addWidget(micIn(page, u"listening"_s, [&world](DictationMicButton *mic) {
        mic->setRecording(true);
        mic->setListening(true);
        mic->setLabel(u"Stop recording"_s);
        // The button gets only a pointer, so the history must outlive it; the destructor of
        // `World` sees to that.
        mic->setLevels(&world.levels);
        // The pulse held half-way, so the picture does not depend on when it is taken.
        mic->pulse()->pause();
        mic->pulse()->setCurrentTime(700);
    }));
    mics->addWidget(micIn(page, u"preparing 40%"_s, [](DictationMicButton *mic) { mic->setProgress(0.4); }));
    mics->addWidget(micIn(page, u"preparing 0%"_s, [](DictationMicButton *mic) {
        // Zero is the progress at which the ring spins, so it is set before the spin is paused.
        // Held at a chosen time, the ring looks the same in each picture.
        mic->setProgress(0.0);
        mic->spin()->pause();
        mic->spin()->setCurrentTime(300);
    }));
    // A constant 61 seconds, so the clock reads 1:01 whenever the picture is taken.
    auto *clockView = new DictationElapsed([] { return std::chrono::microseconds(61s); },
                                           DeskType::mono(desk(page).text2, 15), TimerSource::system(), page);
    mics->addWidget(clockView, 0, Qt::AlignVCenter);
    mics->addStretch(1);
    column->addLayout(mics);

    auto *field = new DictationTranscript(page);
    field->setPlaceholderText(l10n::l10n(page).dictationPlaceholder());
    const QString text = u"Good evening and welcome to the harbour school where the"_s;
    // The text has 56 characters, so the caret stands at 56 and the muted span is {43, 56}. The
    // end may equal the length but not pass it: one more and `drawnTail` would drop the whole mark
    // rather than shorten it.
    field->show(text, {text.size(), text.size()}, TextSpan{text.size() - 13, text.size()});
    field->setFixedHeight(70);
    column->addWidget(field);

    auto *pills = new QHBoxLayout;
    pills->setSpacing(10);
    pills->addWidget(new DictationPill(
        {.label = u"Language"_s, .value = u"English"_s, .icon = u"globe"_s, .shortText = u"English"_s}, [] {},
        page));
    pills->addWidget(new DictationPill(
        {.label = u"Model"_s,
         .value = u"Studio · fast"_s,
         .icon = u"waveform"_s,
         .shortText = u"Studio · fast"_s,
         .accent = true},
        [] {}, page));
    pills->addWidget(new DictationPill(
        {.label = u"Model"_s,
         .value = u"Studio"_s,
         .icon = u"waveform"_s,
         .shortText = u"While listening"_s,
         .enabled = false},
        [] {}, page));
    pills->addStretch(1);
    column->addLayout(pills);

    column->addWidget(new DictationBanner(
        {.icon = u"pen"_s, .message = l10n::l10n(page).editorRemoteEditingBanner(u"Anna's iPad"_s)}, page));
    column->addWidget(new DictationBanner({.icon = u"warn"_s,
                                           .message = l10n::l10n(page).dictationMicBlocked(),
                                           .actionLabel = u"Open Settings"_s,
                                           .actionKey = u"dictation-remedy"_s,
                                           .onAction = [] {},
                                           .onReport = [] {}},
                                          page));
    // An offer of a pack that is not on this computer: German's first.
    const QStringList german = world.setup().engines().dictationEngines(u"de"_s);
    // With no German engine in the setup, the first English pack stands in, so the gallery can
    // still be built. That pack is installed, so the card then no longer shows an offer of
    // something new.
    const SpeechModelSpec offered = *DesktopVoiceEngines::specOf(german.isEmpty() ? world.ids[0] : german[0]);
    // The pack that the constructor of `World` left at 0.4, so this card has a download under way
    // to show.
    const SpeechModelSpec fetched = *DesktopVoiceEngines::specOf(world.ids.last());
    column->addWidget(new DictationPunctuationCard(
        {.models = world.models.get(), .pack = offered, .language = u"de"_s, .onClose = [] {}}, page));
    column->addWidget(new DictationPunctuationCard(
        {.models = world.models.get(), .pack = fetched, .language = u"en"_s, .downloading = true}, page));
    column->addStretch(1);
}

// The name becomes part of the picture's file name. `open` is given a fresh `World` whose root is
// not yet shown, and fills it.
struct Stage {
    QString name;
    std::function<void(World &)> open;
};

// A few lines of text for the lists and the question to lie over; the gallery fills its page
// itself.
void plainPage(World &world)
{
    auto *column = new QVBoxLayout(world.root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *title = new QLabel(u"Dictate"_s, world.root.get());
    QFont big = title->font();
    big.setPixelSize(28);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    column->addWidget(new QLabel(u"Good evening and welcome to the harbour school."_s, world.root.get()));
    column->addStretch();
}

// Takes one picture of one stage. A new `World` is made each time, so nothing chosen, downloaded
// or opened in one picture reaches the next. The result is false when the picture could not be
// saved.
bool shoot(QApplication &app, bool dark, const Stage &stage, const QString &file)
{
    World world(dark);
    world.root->move(0, 0);
    stage.open(world);
    world.root->show();
    world.root->activateWindow();
    bool saved = false;
    // The wait lets the event loop show the page and whatever the stage opened on it before the
    // screen is grabbed. `exec` blocks until the timer quits it, which is what keeps `world`,
    // `file` and `saved` alive for the references held here.
    QTimer::singleShot(1200, &app, [&] {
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
    const Stage stages[] = {
        {u"dictation-controls"_s, fillGallery},
        {u"dictation-engines"_s,
         [](World &world) {
             plainPage(world);
             // The list can ask for the current engine after this function has returned, so the
             // callback takes its own copy of the ids instead of a reference to the world's.
             const QStringList ids = world.ids;
             showDictationEngineList(world.root.get(), world.setup(),
                                     {.language = u"en"_s,
                                      .current = [ids] { return ids[0]; },
                                      .onChoose = [](const QString &) {},
                                      .recommended = ids.last()});
         }},
        {u"dictation-languages"_s,
         [](World &world) {
             plainPage(world);
             showDictationLanguageList(world.root.get(),
                                       {u"ru"_s, u"en"_s, u"de"_s, u"fr"_s, u"uk"_s, u"ja"_s}, u"en"_s,
                                       [](std::optional<QString>) {});
         }},
        {u"dictation-leave"_s,
         [](World &world) {
             plainPage(world);
             showDictationLeaveQuestion(world.root.get(), {});
         }},
    };
    // Without a folder only the light gallery opens, and it stays until the application is quit.
    // The other stages are reached only when pictures are written.
    if (folder.isEmpty()) {
        World world(false);
        fillGallery(world);
        world.root->show();
        return app.exec();
    }
    // Makes missing parent folders as well, and an existing folder is no error. If the folder
    // cannot be made, the saves below fail and show up in the exit status.
    QDir().mkpath(folder);
    // Four stages in two themes make eight pictures. One that fails does not stop the rest; it
    // only turns the exit status to 1.
    int status = 0;
    for (const Stage &stage : stages)
        for (const bool dark : {false, true})
            if (!shoot(app, dark, stage,
                       folder + u"/"_s + stage.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
