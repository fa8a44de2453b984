// Voice lock's controls, light and dark, written into the folder given as
// the one argument: the prompter glyph in every status (the paused one with
// its badge), the row in every status, and the help card, as
// voice-lock-<shot>-light.png and -dark.png.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/lifecycle_fakes.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_glyph.h"
#include "kestrovale/voice_lock/veziz_avor_help.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Runs a nested event loop for `ms` milliseconds. Paints, timers and queued calls go on meanwhile,
// which a plain sleep would hold up.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// One engine with its voice-lock core, whose window is `area`.
struct Engine {
    Engine(QWidget *area, bool on, bool enrolled)
        : engine(EngineInit{.endpoint = host.engineEnd(), .window = area}, std::make_shared<EngineScope>(),
                 std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                     .file = folder.filePath(u"preferences.json"_s)}))
    {
        // The pack is in the store before the manager is built on that store, and the core in turn
        // is built on the manager.
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(engine, *manager, settings, folder.path(),
                                        [](const std::optional<VoiceFocusSetup> &) {});
        engine.services().add(core);
        // Enrols a made-up voice through the core's own steps: startDraft names a file, a WAV of
        // one repeated byte is written there, and keep takes that path.
        if (enrolled) {
            const Result<QString, FileError> draft = resultOf(core->startDraft());
            QFile file(*draft);
            file.open(QIODevice::WriteOnly);
            file.write(wavOf({QByteArray(128000, '\x20')}));
            // Closing writes out what QFile still buffers, so the WAV is complete on disk before
            // its path goes to keep.
            file.close();
            resultOf(core->keep(*draft));
        }
        // Comes after the sample is kept, so an enrolled engine already has its voice when the
        // lock is switched on.
        core->setEnabled(on);
    }
    // The body runs while all members still exist. Waiting for the global thread pool comes first,
    // so that jobs running there end before the core is disposed of and the members go.
    ~Engine()
    {
        QThreadPool::globalInstance()->waitForDone();
        core->dispose();
        store->finish(u"tessmere"_s, {});
    }

    // The order of the members matters. The initialiser of `engine` reads `host` and `folder`, and
    // `settings` reads the preferences of `engine`, so each must be declared before its user.
    // Destruction runs the other way, so the temporary folder is removed last.
    QTemporaryDir folder;
    FakeHost host;
    AppEngine engine;
    std::shared_ptr<DesktopVoiceSettings> settings = std::make_shared<DesktopVoiceSettings>(
        engine.preferences());
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
};

struct Status {
    QString name;
    VoiceFocusStatus status;
};

// The order here is the order of the columns in the glyph shot and of the rows in the row shot. A
// new status appears in the pictures once it is added to this list.
const QList<Status> statuses{{u"off"_s, VoiceFocusStatus::off},
                             {u"on"_s, VoiceFocusStatus::on},
                             {u"turning on"_s, VoiceFocusStatus::turningOn},
                             {u"turning off"_s, VoiceFocusStatus::turningOff},
                             {u"needs a pack"_s, VoiceFocusStatus::needsPack},
                             {u"suspended"_s, VoiceFocusStatus::suspended},
                             {u"unavailable"_s, VoiceFocusStatus::unavailable}};

// Given to each glyph and row whatever its status, not just to the suspended ones.
const std::optional<QString> pausedName = u"Whisper Small"_s;

/// The prompter's dark ground.
class DarkGround final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A fixed colour instead of one from the palette, so the ground stays dark in the light shots
    // too.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x1B, 0x1D, 0x22)); }
};

// `color` is 0xAARRGGBB, and fromRgba keeps its alpha. The label belongs to `parent`.
QLabel *caption(const QString &text, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The root has no parent, so the caller owns it. Theme and language are installed here, before the
// caller adds any children.
QWidget *makeRoot(bool dark)
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    DeskThemeScope::install(root, DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    root->setGeometry(0, 0, 1280, 800);
    return root;
}

// Shows the root, gives it time to lay out and paint, and saves a picture. False when the file
// could not be saved.
bool grab(QWidget *root, const QString &path)
{
    root->show();
    settle(900);
    // Window 0 is the whole screen, so a card in a window of its own is caught as well, and the
    // picture has the size of the screen, not of `root`.
    return root->screen()->grabWindow(0).save(path);
}

bool takeGlyphs(const QString &folder, bool dark)
{
    std::unique_ptr<QWidget> root(makeRoot(dark));
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(40, 40, 40, 40);
    auto *ground = new DarkGround(root.get());
    column->addWidget(ground);
    column->addStretch(1);
    // Declared after `root`, so it is destroyed first, while `ground`, the window it was given,
    // still exists.
    Engine engine(ground, true, true);
    auto *grid = new QGridLayout(ground);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(36);
    int at = 0;
    for (const Status &shown : statuses) {
        // One column per status: compact glyph in row 0, full glyph in row 1, caption in row 2.
        // Suspended is sixth in the list, so `at` is 5 and its cells are (0,5), (1,5) and (2,5).
        for (const bool compact : {true, false}) {
            // The status is a fixed answer and not read from the engine, so passing states such as
            // turning on hold still for the picture.
            auto *glyph = new VezizAvorGlyph({.status = [shown] { return shown.status; },
                                              .pausedPackName = [] { return pausedName; },
                                              .openPackChoice = [] {},
                                              .compact = compact},
                                             ground);
            grid->addWidget(glyph, compact ? 0 : 1, at, Qt::AlignCenter);
        }
        grid->addWidget(caption(shown.name, 0xFFFFFFFF, ground), 2, at);
        ++at;
    }
    return grab(root.get(), folder + u"/voice-lock-glyphs"_s + (dark ? u"-dark.png"_s : u"-light.png"_s));
}

bool takeRows(const QString &folder, bool dark)
{
    std::unique_ptr<QWidget> root(makeRoot(dark));
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(60, 30, 60, 30);
    column->setSpacing(14);
    // Off in an engine whose voice lock is off, the rest in one where it is on.
    auto *offArea = new QWidget(root.get());
    auto *onArea = new QWidget(root.get());
    column->addWidget(offArea);
    column->addWidget(onArea);
    column->addStretch(1);
    // Each engine has its own temporary folder and preferences, so the sample and switch of one do
    // not reach the other. Both are destroyed before `root` and the areas in it.
    Engine offEngine(offArea, false, false);
    Engine onEngine(onArea, true, true);
    auto *offColumn = new QVBoxLayout(offArea);
    offColumn->setContentsMargins(0, 0, 0, 0);
    auto *onColumn = new QVBoxLayout(onArea);
    onColumn->setContentsMargins(0, 0, 0, 0);
    onColumn->setSpacing(14);
    // Read from the theme installed on the root, so these captions follow light and dark, unlike
    // the white ones on the glyphs' dark ground.
    const QRgb muted = desk(root.get()).text3;
    for (const Status &shown : statuses) {
        // The widget must go under the area whose engine matches its status: off alone into
        // `offArea`, the other six into `onArea`.
        QWidget *area = shown.status == VoiceFocusStatus::off ? offArea : onArea;
        QVBoxLayout *into = shown.status == VoiceFocusStatus::off ? offColumn : onColumn;
        auto *label = caption(shown.name, muted, area);
        label->setAlignment(Qt::AlignLeft);
        into->addWidget(label);
        into->addWidget(new VezizAvorRow({.status = [shown] { return shown.status; },
                                          .pausedPackName = [] { return pausedName; },
                                          .offersDelete = shown.status == VoiceFocusStatus::on},
                                         area));
    }
    return grab(root.get(), folder + u"/voice-lock-rows"_s + (dark ? u"-dark.png"_s : u"-light.png"_s));
}

bool takeHelp(const QString &folder, bool dark)
{
    std::unique_ptr<QWidget> root(makeRoot(dark));
    // The window is already visible when the help is asked for; the show() in grab then changes
    // nothing.
    root->show();
    showVezizAvorHelp(root.get());
    return grab(root.get(), folder + u"/voice-lock-help"_s + (dark ? u"-dark.png"_s : u"-light.png"_s));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true}) {
        // The first shot that fails skips the rest of its theme, but the other theme is still
        // tried. If the light rows fail, the light help is not taken, the three dark shots are
        // still attempted, and the exit code is 1.
        if (!takeGlyphs(folder, dark) || !takeRows(folder, dark) || !takeHelp(folder, dark))
            status = 1;
    }
    return status;
}
