// The remote editor under each face of its banner, light and dark: a
// mirror, another device's pen, this computer's pen, no pen yet (a request
// on its way) and the home away. Shown for looking at by eye, or, given a
// folder, written there as remote-editor-<face>-light.png and -dark.png.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor_remote/testing/fake_remote_edit_surface.h"
#include "kestrovale/editor_remote_view/remote_script_editor.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Faces set the surface's state by device and script id, so this id and "s1" must match those of
// the script that build makes, or a face would not show.
const QString device = u"tab-1"_s;

const QString text = u"Good evening and welcome to the harbour report.\n\n"
                     u"Tonight we walk along the new bridge, which opened on Monday after three long years "
                     u"of building, and we meet the people who sell fish at the dawn market.\n\n"
                     u"Later in the hour: the weather for the weekend, and a look at the old lighthouse."_s;

// arrange sets the surface up before the editor is made, play acts on the editor once it is on
// screen; either may be empty and is then skipped. The name goes into the window title and the
// file name, so two faces with one name would overwrite each other's pictures.
struct Face {
    QString name;
    ScriptSource source = ScriptSource::local;
    std::function<void(FakeRemoteEditSurface &)> arrange;
    /// Runs once the editor shows.
    std::function<void(RemoteScriptEditor &)> play;
};

// Built once, at the first call. The first entry is the one main shows when no folder is given, so
// the order counts.
const QList<Face> &faces()
{
    static const QList<Face> all = {
        {u"mirror"_s, ScriptSource::notion, {}, {}},
        {u"editing-elsewhere"_s,
         ScriptSource::local,
         [](FakeRemoteEditSurface &surface) {
             surface.setEditorElsewhere(device, u"s1"_s, u"Mira's phone"_s);
         },
         {}},
        // An edit kept from before another device took the pen: offered as a
        // text of this computer under the banner.
        {u"copy-offered"_s,
         ScriptSource::local,
         [](FakeRemoteEditSurface &surface) {
             surface.setEditorElsewhere(device, u"s1"_s, u"Mira's phone"_s);
             surface.setDraftText(device, u"s1"_s, u"Good evening from the harbour, and welcome."_s);
         },
         {}},
        {u"holding"_s,
         ScriptSource::local,
         [](FakeRemoteEditSurface &surface) { surface.setPen(device, u"s1"_s, EditLeaseHolding{}); },
         {}},
        // A keystroke's pen request, never answered here: the spinner turns.
        {u"idle"_s,
         ScriptSource::local,
         {},
         [](RemoteScriptEditor &editor) { editor.model().localEdit(u"s1"_s); }},
        {u"offline"_s,
         ScriptSource::local,
         [](FakeRemoteEditSurface &surface) { surface.setOnline(device, false); },
         {}},
    };
    return all;
}

// Members go in reverse order, so root, and with it the editor, is destroyed before the scene lets
// go of the surface and the clock. editor is a plain pointer to a child of root and is dead once
// root is reset.
struct Scene {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeRemoteEditSurface> surface = std::make_shared<FakeRemoteEditSurface>();
    std::unique_ptr<QWidget> root;
    RemoteScriptEditor *editor = nullptr;
};

// Runs the event loop for a stretch of real time, in which the scene's virtual clock has no part.
// It polls, with up to 20 ms of events a round, so it can end a little after ms.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::unique_ptr<Scene> build(bool dark, const Face &face)
{
    auto scene = std::make_unique<Scene>();
    // Set before arrange, so that a face can override it: offline turns the device off again. The
    // other way round, this line would undo that.
    scene->surface->setOnline(device, true);
    scene->surface->setCanFormat(device, true);
    if (face.arrange)
        face.arrange(*scene->surface);
    scene->root = std::make_unique<QWidget>();
    QWidget *root = scene->root.get();
    root->setWindowTitle(u"Remote editor (%1)"_s.arg(face.name));
    DeskThemeScope::install(root, DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1180, 620);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    // The face's source decides between a mirror and a text that can be edited here: notion for
    // the first face, local for the other five.
    const Script script(ScriptFields{.id = u"s1"_s,
                                     .title = u"Harbour report"_s,
                                     .source = face.source,
                                     .languageCode = u"en"_s,
                                     .text = text,
                                     .home = ScriptHome::device(device, u"Ana's iPad"_s),
                                     .rev = 7});
    // Both clocks are the virtual one, and nothing here advances it, so what the editor times by
    // it, such as its delayed save, does not come due during a shot.
    scene->editor = new RemoteScriptEditor({.surface = scene->surface,
                                            .deviceId = device,
                                            .script = script,
                                            .deviceName = u"Ana's iPad"_s,
                                            .timers = scene->clock,
                                            .wallClock = scene->clock},
                                           {}, root);
    column->addWidget(scene->editor);
    return scene;
}

bool shoot(QApplication &app, bool dark, const Face &face, const QString &file)
{
    std::unique_ptr<Scene> scene = build(dark, face);
    QWidget *root = scene->root.get();
    root->move(0, 0);
    root->show();
    root->activateWindow();
    settle(300);
    if (face.play)
        face.play(*scene->editor);
    bool saved = false;
    // The picture is taken from inside app.exec, 600 ms on, so that what play set off has been
    // drawn. Capturing by reference works because shoot does not return until quit has ended that
    // loop.
    QTimer::singleShot(600, &app, [&] {
        saved = root->grab().save(file);
        app.quit();
    });
    app.exec();
    // A request left waiting holds the model's state until it is answered.
    while (scene->surface->answerAcquire(u"s1"_s, EditLeaseIdle{})) {}
    // The editor goes while the scene still holds the surface, then the short settle runs the
    // events this has posted.
    scene->root.reset();
    settle(20);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Without a folder one window stays open: the first face, light, with no play step.
    if (folder.isEmpty()) {
        std::unique_ptr<Scene> scene = build(false, faces().at(0));
        scene->root->show();
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    // Six faces in two themes make twelve pictures. A failed one sets status to 1 but does not
    // stop the rest.
    for (const Face &face : faces())
        for (const bool dark : {false, true})
            if (!shoot(app, dark, face,
                       folder + u"/remote-editor-"_s + face.name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
                status = 1;
    return status;
}
