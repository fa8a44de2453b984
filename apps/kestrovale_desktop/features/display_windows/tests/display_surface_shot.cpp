// Draws the display surface waiting, running (listening for the show, so its
// voice-source glow shows) and mirrored, and the cast
// screen with its lost-cast banner, on the screen it runs on, and writes one
// screenshot of each: display_surface_shot <output folder>.
#include "display_fakes.h"

#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/engine/navigator.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Counted from 0, word 14 is "year" and word 30 is "the" before "choir", so both shots stand in
// the middle of the first paragraph with read and unread text around the place.
const QString script = u"Good evening, and welcome to the late show. Tonight we look back at a year of "
                       u"small wonders: the bridge that opened on time, the library that never closed, and "
                       u"the choir that sang in every station of the city.\n\n"
                       u"Our first guest built the bridge. Please welcome her to the stage."_s;

/// A hub that casts to this computer and has just lost the caster.
class CastingHub final : public DesktopConnectivity
{
public:
    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return 5123; }
    QString hostSecret() const override { return u"secret"_s; }
    std::optional<QString> castingDeviceId() const override { return u"phone"_s; }
    std::optional<QDateTime> castLostDeadline() const override { return deadline; }
    QString castSourceName() const override { return u"Mia's phone"_s; }

    // Empty until main() sets it, and setting it sends no signal, so changed() has to follow.
    std::optional<QDateTime> deadline;
};

// Runs an event loop in real time, so painting and timers go on during the wait; a plain sleep
// would stop them.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(QWidget &window, const QString &file)
{
    // Gives the window time to appear and paint, because the picture is taken from the screen and
    // not drawn from the widget.
    wait(1200);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    return shot.save(file);
}

void hover(QWidget *widget)
{
    // Sends a move to the middle of the widget with no button held. The event goes straight to the
    // widget, so the real pointer stays where it is.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    for (const QString &state : {u"waiting"_s, u"running"_s, u"mirrored"_s}) {
        // A new engine and model for each picture, so mirroring or hovering in one state does not
        // carry over to the next.
        WindowEngine display;
        FakeMember member;
        display.window.setWindowTitle(u"Late show"_s);
        auto *surface = new DisplaySurface(display.engine, {.model = &member, .displayScope = u"D"_s},
                                           &display.window);
        display.window.show();
        // The surface is in no layout here, so it is given the window's size by hand.
        surface->resize(display.window.size());
        if (state != u"waiting") {
            member.state = SessionConnectionState::connected;
            member.word = 14;
            member.listening = state == u"running";
            // Comes after the other fields, because receive() sends the signal on which the
            // surface reads them.
            member.receive(script);
            if (state == u"mirrored")
                surface->toggleMirror();
            hover(surface);
        } else {
            member.state = SessionConnectionState::connecting;
            member.notify();
        }
        // shoot() stands before && ok, so one failed picture does not keep the later ones from
        // being taken, yet the failure still reaches the exit code.
        ok = shoot(display.window, out.filePath(u"display_"_s + state + u".png"_s)) && ok;
    }

    {
        WindowEngine main;
        main.window.setWindowTitle(u"Kestrovale"_s);
        CastingHub hub;
        auto *page = new QWidget(&main.window);
        main.engine.navigator().push(page);
        FakeMember *model = nullptr;
        CastScreenSettings settings{
            .memberModel = [&model](int, const QString &, const QString &, const QString &) {
                auto made = std::make_unique<FakeMember>();
                model = made.get();
                return made;
            }};
        main.window.show();
        auto showing = showCastScreen(main.engine, hub, settings);
        // The pointer is set by the factory above, so it stays null if no screen asked for a
        // model.
        if (model) {
            model->word = 30;
            model->mode = FollowMode::autoScroll;
            model->receive(script);
        }
        // 25 seconds from the computer's own clock. The picture is taken after about 1.2 seconds,
        // while the countdown is still running.
        hub.deadline = QDateTime::currentDateTimeUtc().addSecs(25);
        Q_EMIT hub.changed();
        ok = shoot(main.window, out.filePath(u"cast_screen.png"_s)) && ok;
        hub.deadline.reset();
    }
    return ok ? 0 : 1;
}
