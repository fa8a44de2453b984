// Draws reading mode's home over a small library on the screen it runs on,
// with the shell-mode offer card floating above it, and writes a
// screenshot: reading_mode_shot <output folder> writes reading_mode.png there.
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/reading_mode/reading_grid.h"
#include "kestrovale/reading_mode/reading_mode_home.h"
#include "kestrovale/shell/shell_mode_offer_card.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Builds one library entry. The colour is a qint64 because an opaque value such as 0xFFFF9F0A is
// larger than a signed 32-bit integer can hold.
kestrovale::Script scriptOf(const QString &id, const QString &title, const QString &text, qint64 color,
                            bool pinned, int daysAgo)
{
    using namespace kestrovale;
    // Milliseconds times 1000 give microseconds, the unit of updatedAt. A day is 86,400,000,000 of
    // them, so daysAgo = 30 takes off 2,592,000,000,000, which needs 64-bit arithmetic.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    return Script(ScriptFields{
        .id = id,
        .title = title,
        .languageCode = u"en"_s,
        .text = text,
        .updatedAt = DateTime::fromMicrosecondsSinceEpoch(now - qint64(daysAgo) * 86'400'000'000LL, true),
        .coverColor = color,
        .pinned = pinned});
}

} // namespace

// Exits with 2 when the output folder argument is absent, 1 when no picture was written and 0 when
// it was saved.
int main(int argc, char **argv)
{
    using namespace kestrovale;
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).filePath(u"reading_mode.png"_s);

    QWidget root;
    root.setWindowTitle(u"Kestrovale"_s);
    DeskThemeScope::install(&root, DeskColors::forWindow(true, 0xFFFF375F));
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    root.resize(1280, 820);

    // Declared ahead of the engine and repository that keep their files in it, so the folder is
    // removed after both are gone.
    QTemporaryDir folder;
    AppEngine engine(EngineInit{.window = &root}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));
    // The demo script is left out so that the library holds exactly the five scripts below, the
    // number checked before the screenshot.
    FileScriptRepository repository(folder.filePath(u"scripts"_s), {.seedDemoContent = false});
    const QString body = u"Good evening, and welcome. Tonight we look back on a year of small steps that "
                         u"added up: the bridge that opened in spring, the library that stayed open late, "
                         u"and the neighbours who kept the lights on for each other."_s;
    // The entries vary what a tile must cope with: a pinned but oldest script, a doubled text, a
    // title of blanks and a title too long for a short line.
    for (const Script &script :
         {scriptOf(u"a"_s, u"Evening news — opening"_s, body, 0xFFFF9F0A, true, 30),
          scriptOf(u"b"_s, u"Keynote, third draft"_s, body + u" "_s + body, 0xFF0A84FF, false, 0),
          scriptOf(u"c"_s, u"   "_s, u"A text without a title still has words to read."_s, 0xFF30D158, false,
                   1),
          scriptOf(u"d"_s, u"Product tour for the spring release, with the long title it was given"_s, body,
                   0xFFBF5AF2, false, 3),
          scriptOf(u"e"_s, u"Wedding toast"_s, body, 0xFFFF375F, false, 9)}) {
        // Each save is waited for, so the library is complete before the home first reads it.
        QCoro::waitFor(repository.saveScript(script));
    }

    const std::unique_ptr<WindowManagement> manager = WindowManagement::overWidget(&root);
    auto *home = new ReadingModeHome(
        engine, {.repository = &repository, .toStudio = [] {}, .windowManager = manager.get()}, &root);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(home);
    // The card is a child of the root but stays out of the layout, so it can float over the home;
    // its geometry is set by hand below.
    auto *card = new ShellModeOfferCard(
        ShellMode::studio, [] {}, [] {}, &root);
    root.show();

    // Failure is the starting value; a successful save is the one path that changes it.
    int status = 1;
    // The delay lets the event loop show the window and load the tiles. Capturing locals by
    // reference works because main stays in exec until the inner timer quits.
    QTimer::singleShot(1500, &app, [&] {
        // Subtracting 32 leaves at least 16 pixels on either side. A card with no height for a
        // given width reports a value of 0 or less, and its size hint is used instead.
        const int width = std::min(ShellModeOfferCard::maxWidth, root.width() - 32);
        const QSize size(
            width, card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height());
        // Centres the card with its lower edge 24 pixels above the window's. In a window 820 tall,
        // a card of height 100 starts at 820 - 24 - 100 = 696.
        card->setGeometry((root.width() - size.width()) / 2, root.height() - 24 - size.height(), size.width(),
                          size.height());
        card->raise();
        card->show();
        QTimer::singleShot(300, &app, [&] {
            if (home->grid()->tiles().size() == 5) {
                // This copies screen pixels, so the window must really be on screen, and another
                // window lying over it would appear in the picture.
                const QPixmap shot = root.screen()->grabWindow(root.winId());
                status = shot.save(output) ? 0 : 1;
            }
            // Runs whether or not the tiles were complete, so the program ends either way.
            app.quit();
        });
    });
    app.exec();
    return status;
}
