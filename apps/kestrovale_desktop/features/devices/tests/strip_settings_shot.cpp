// The strip settings card over a sample page, light and dark: a screen with
// subtitles on its strip, versions to choose and a display to place it on,
// and a screen whose strip takes only its opacity and highlight. Shown for
// looking at by eye, or, given a folder, written there as
// strip-settings-<stage>-light.png and -dark.png.
#include "shot_page.h"

#include "kestrovale/devices/strip_settings_card.h"
#include "kestrovale/devices/testing/show_model_fixture.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using kestrovale::testing::ShowModelFixture;

namespace {

struct Stage {
    QString name;
    QString deviceId;
    /// The card is scrolled to its end.
    bool atEnd = false;
};

std::unique_ptr<QWidget> page(bool dark)
{
    return kestrovale::testing::shotPage({.title = u"Strip"_s,
                                          .heading = u"My devices"_s,
                                          .lines = {u"Studio tablet · Showing your text"_s,
                                                    u"Hall television · Showing the strip"_s}},
                                         dark);
}

/// A show of a talk in German and French on a tablet whose strip shows
/// subtitles and a television whose strip does not.
void stage(ShowModelFixture &show)
{
    const auto join = [&show](const QString &id, const QString &name, bool subtitles) {
        show.hub.addPaired(id, name, DeviceKind::tablet);
        show.hub.hosting = true;
        show.hub.addMember(id, SessionRole::display, name);
        show.hub.stripShowers.insert(id);
        if (subtitles)
            show.hub.stripApart.insert(id);
        show.hub.stripStates.insert(
            id,
            StripState{
                .displays = {StripRect{.display = u"main"_s, .width = 1920, .height = 1080}},
                .rect = StripRect{.display = u"main"_s, .x = 320, .y = 800, .width = 1280, .height = 150}});
    };
    join(u"tablet"_s, u"Studio tablet"_s, true);
    join(u"tv"_s, u"Hall television"_s, false);
    show.ticks->setStripVersion(u"tablet"_s, u"de"_s);
    show.ticks->setOverlay(u"tablet"_s, true);
    show.build().present(ShowModelFixture::script(u"talk"_s, {u"de"_s, u"fr"_s}));
}

QCoro::Task<void> openCard(QWidget *over, DesktopShowModel *model, Stage stage, bool &done)
{
    const StripLook look = StripLook().copyWith(
        {.highlight = u"glow"_s, .color = 0xFFFFE066, .wordsAfter = 3});
    const auto showing = showStripLook(over, stage.deviceId, look, model);
    co_await showing;
    done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ShowModelFixture show;
    stage(show);
    // Let the staged choices reach the disk now: a write still on its way
    // when the fixture goes would wake a wait that has already ended.
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    const Stage stages[] = {{u"full"_s, u"tablet"_s},
                            {u"full-end"_s, u"tablet"_s, true},
                            {u"reduced"_s, u"tv"_s}};
    DesktopShowModel *model = show.model.get();

    if (folder.isEmpty())
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return openCard(over, model, stages[0], done);
        });

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &each : stages) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/strip-settings-"_s + each.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            const auto toEnd = [&each](QWidget *over) {
                if (!each.atEnd)
                    return;
                for (QScrollArea *scroll : over->findChildren<QScrollArea *>())
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                QCoreApplication::processEvents();
            };
            if (!kestrovale::testing::shootCard(
                    app, page(dark), file,
                    [&](QWidget *over, bool &done) { return openCard(over, model, each, done); }, 1200,
                    toEnd))
                status = 1;
        }
    }
    return status;
}
