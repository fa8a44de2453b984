// The screen rig dialog over a sample page, light and dark: a screen that
// reports its rig (mirrored, text at 115 %), one at the floor of the text
// size, and one that has disconnected. Shown for looking at by eye, or,
// given a folder, written there as screen-rig-<stage>-light.png and -dark.png.
#include "shot_page.h"

#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/devices/connectivity_screen_rig.h"
#include "kestrovale/devices/screen_rig_dialog.h"

#include <QApplication>
#include <QDir>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

struct Stage {
    QString name;
    std::optional<ScreenRigState> report;
};

const QString screen = u"studio-screen"_s;

std::unique_ptr<QWidget> page(bool dark)
{
    return kestrovale::testing::shotPage({.title = u"Screen rig"_s,
                                          .heading = u"My devices"_s,
                                          .lines = {u"Studio screen · Showing your text"_s,
                                                    u"Reading tablet · Offline"_s}},
                                         dark);
}

QCoro::Task<void> openRig(QWidget *over, kestrovale::testing::FakeLibraryHub &hub, bool &done)
{
    const auto showing = showScreenRigDialog(over, ConnectivityScreenRig(hub), screen, u"Studio screen"_s);
    co_await showing;
    done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {
        {u"reported"_s, ScreenRigState{.mirrorHorizontal = true, .mirrorVertical = false, .textScale = 1.15}},
        {u"floor"_s, ScreenRigState{.mirrorHorizontal = false, .mirrorVertical = true, .textScale = 0.8}},
        {u"disconnected"_s, std::nullopt}};

    kestrovale::testing::FakeLibraryHub hub;
    const auto reportOf = [&hub](const Stage &stage) {
        hub.rigs.clear();
        if (stage.report)
            hub.rigs.insert(screen, *stage.report);
    };
    if (folder.isEmpty()) {
        reportOf(stages[0]);
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return openRig(over, hub, done);
        });
    }

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        reportOf(stage);
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/screen-rig-"_s + stage.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!kestrovale::testing::shootCard(app, page(dark), file, [&](QWidget *over, bool &done) {
                    return openRig(over, hub, done);
                }))
                status = 1;
        }
    }
    return status;
}
