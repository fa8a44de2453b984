// The voice section's language packs over a window, light and dark: cards
// in several states under the banner of waiting updates, and the disk-space
// ask with its note, written into the folder given as the one argument as
// voice-packs-<shot>-light.png and -dark.png.
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/voice_packs_section.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/fake_pack_store.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Keeps the event loop running for the given time, so the window goes on laying out, animating and
// painting.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An id that isn't in the catalog gives the first pack, so a misspelled one shows up as the wrong
// card and not as an error.
const SpeechModelSpec &pack(const QString &id)
{
    for (const SpeechModelSpec &each : SpeechModelCatalog::builtInRecognisers()) {
        if (each.id == id)
            return each;
    }
    return SpeechModelCatalog::builtInRecognisers().first();
}

// Sends a left click to the middle of the widget and does nothing for null.
void tap(QWidget *widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Only the name ask changes what is shown; any other name gives the cards as they are, saved under
// that name.
bool take(const QString &folder, const QString &name, bool dark)
{
    QTemporaryDir data;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = data.filePath(u"preferences.json"_s)}));
    const auto state = std::make_shared<DesktopAppState>(preferences);
    state->setDark(dark);

    QWidget root;
    root.setWindowTitle(u"Voice packs"_s);
    root.setAutoFillBackground(true);
    DeskThemeScope::install(&root, state->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.setGeometry(0, 0, 1280, 800);
    // The root fills itself with its palette's Window colour, so the theme's colour is put there.
    // The fromRgba call keeps the colour's alpha, which the plain QRgb constructor drops.
    QPalette ground = root.palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(state->colors().window));
    root.setPalette(ground);

    FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = data.filePath(u"engine.json"_s)})};
    const auto store = std::make_shared<FakePackStore>();
    const auto installed = [](bool outdated) {
        return FakePackStore::Pack{.installed = true, .version = u"2025-01-01"_s, .outdated = outdated};
    };
    // Two outdated packs put the banner up with updates waiting; the others add a current, a
    // bundled and a partly downloaded card.
    store->packs[u"t-one-streaming"_s] = installed(true);
    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    store->packs[u"nemotron-3.5-streaming"_s] = installed(false);
    store->packs[u"ca-conformer-transducer"_s] = FakePackStore::Pack{.installed = true, .bundled = true};
    store->packs[u"eu-conformer-ctc"_s] = FakePackStore::Pack{.partial = 0.3};
    const auto manager = std::make_shared<SpeechModelManager>(SpeechModelCatalog::builtInRecognisers(), store,
                                                              SpeechModelManagerSettings{
                                                                  .runStartupCleanup = false});
    engine.services().add(manager);
    // The manager was told not to do this by itself, so it runs here, once the store is filled.
    manager->runStartupCleanup();

    auto downloading = manager->download(pack(u"nemotron-3.5-streaming-max"_s), u"en"_s);
    // The last transfer is the one just started, so its progress must be set before the next
    // download begins. It stays unfinished, and its card keeps showing 42%.
    store->last()->progress(0.42);
    auto failing = manager->download(pack(u"ka-fastconformer-streaming"_s), u"ka"_s);
    // Ends only the second download, so a failed card stands beside the running one.
    store->finish(store->last(), StoreFailure::downloadFailed(u"offline"_s, true));

    auto *frame = new QVBoxLayout(&root);
    // With no bottom margin the list runs on to the lower edge of the window.
    frame->setContentsMargins(40, 24, 40, 0);
    auto *scroll = new QScrollArea(&root);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Leaves the viewport unpainted, so the root's ground shows behind the cards.
    scroll->viewport()->setAutoFillBackground(false);
    // Reporting no free bytes makes an update open the disk-space ask instead of starting.
    auto *section = new VoicePacksSection(
        engine,
        {.supportFolder = data.path(),
         .freeBytes = [](const QString &) { return std::optional<qint64>(0); },
         .processorCount = 8},
        scroll);
    // The window leaves 1280 - 80 = 1200 pixels between the margins; the section takes at most 640
    // of them.
    section->setMaximumWidth(640);
    scroll->setWidget(section);
    frame->addWidget(scroll);
    root.show();
    settle(300);
    if (name == u"ask"_s) {
        // The update-all pass waits on the download above, so ask for one pack.
        section->startUpgrade(pack(u"t-one-streaming"_s), u"ru"_s);
        // The ask has to be open and in place before its help button can be found and clicked; the
        // click then unfolds the note.
        settle(600);
        for (QWidget *child : root.findChildren<QWidget *>(u"pack-update-delete-first-help"_s))
            tap(child);
    }
    settle(900);
    const QPixmap pixels = root.screen()->grabWindow(0);
    // For the dark ask the file is voice-packs-ask-dark.png.
    const bool saved = pixels.save(folder + u"/voice-packs-"_s + name
                                   + (dark ? u"-dark.png"_s : u"-light.png"_s));

    // Teardown starts with the asks, closed with an empty result so that no update follows from
    // them.
    for (QWidget *child : root.findChildren<QWidget *>()) {
        if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
            overlay->closeWith({});
    }
    // Cancels the download left running. The copy keeps the loop valid if finishing one transfer
    // changes the store's list.
    for (const auto &transfer : std::vector(store->transfers)) {
        if (!transfer->result)
            store->finish(transfer, StoreFailure::cancelled());
    }
    // Lets pool work finish and its results arrive while the section is still there to take them.
    QThreadPool::globalInstance()->waitForDone();
    settle(400);
    // Deletes the section along with its scroll area now. The root is declared before the engine
    // and so destroyed after it; left to the root, the section would outlive the engine it refers
    // to.
    delete scroll;
    store->transfers.clear();
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The folder defaults to the current one when no argument is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    int status = 0;
    // Two names in two themes make four pictures. A failed one sets the status and the rest are
    // still taken.
    for (const bool dark : {false, true}) {
        for (const QString &name : {u"cards"_s, u"ask"_s}) {
            if (!take(folder, name, dark))
                status = 1;
        }
    }
    return status;
}
