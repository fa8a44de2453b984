// The device dialogs and the local network notice over a sample page, light
// and dark: the link dialog, the link request, the forget confirmation, a device's actions, and the notice in doubt and on denial. Shown for looking at
// by eye, or, given a folder, written there as device-<stage>-light.png and
// -dark.png.
#include "shot_page.h"

#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/device_actions_card.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/devices/local_network_notice.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

enum class Kind { link, request, forget, actions, doubt, denied };

struct Stage {
    QString name;
    Kind kind;
};

/// Qt's timers with every single shot due at once: the watch's doubt window
/// passes as soon as hosting began.
class HastyTimers final : public TimerSource
{
public:
    TimerId singleShot(std::chrono::microseconds, Callback callback) override
    {
        return m_system->singleShot(std::chrono::microseconds(0), std::move(callback));
    }
    TimerId periodic(std::chrono::microseconds interval, Callback callback) override
    {
        return m_system->periodic(interval, std::move(callback));
    }
    void cancel(TimerId id) override { m_system->cancel(id); }

private:
    std::shared_ptr<TimerSource> m_system = TimerSource::system();
};

std::unique_ptr<QWidget> page(bool dark)
{
    return kestrovale::testing::shotPage(
        {.title = u"Devices"_s,
         .heading = u"Add a device"_s,
         .lines = {u"Scan the code with the other device, or type its PIN."_s,
                   u"PIN 4821 · Studio laptop"_s}},
        dark);
}

QCoro::Task<void> ask(QWidget *over, Kind kind, Observable *withdrawal, bool &done)
{
    const auto gone = [withdrawal](std::function<void()> listener) {
        return ScopedConnection(QObject::connect(withdrawal, &Observable::changed, std::move(listener)));
    };
    switch (kind) {
    case Kind::link: {
        const auto asking = showLinkDeviceDialog(over, u"Reading tablet"_s);
        co_await asking;
        break;
    }
    case Kind::request: {
        const auto asking = showLinkRequestDialog(over, u"Reading tablet"_s, gone);
        co_await asking;
        break;
    }
    case Kind::forget: {
        const auto asking = confirmForgetDevice(over, u"Reading tablet"_s);
        co_await asking;
        break;
    }
    case Kind::actions: {
        const auto choosing = showDeviceActions(
            over,
            {{.icon = u"pen"_s, .label = u"Rename"_s},
             {.icon = u"flip"_s, .label = u"Mirror & text size"_s},
             {.icon = u"trash"_s, .label = u"Forget"_s, .color = 0xFFFF453A}},
            u"Reading tablet in the studio with a rather long name"_s);
        co_await choosing;
        break;
    }
    case Kind::doubt:
    case Kind::denied:
        break;
    }
    done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {{u"link"_s, Kind::link},           {u"link-request"_s, Kind::request},
                            {u"forget"_s, Kind::forget},       {u"actions"_s, Kind::actions},
                            {u"network-doubt"_s, Kind::doubt}, {u"network-denied"_s, Kind::denied}};
    const auto timers = std::make_shared<HastyTimers>();

    const auto stageOn = [&](QWidget *root, const Stage &stage, Observable &withdrawal,
                             LocalNetworkWatch &watch, bool &done) -> QCoro::Task<void> {
        if (stage.kind == Kind::doubt || stage.kind == Kind::denied) {
            // Doubt once hosting found nothing in the window; denial when the
            // system refused the advert.
            if (stage.kind == Kind::denied)
                watch.refused();
            else
                watch.hostingStarted();
            // Under the page's lines, above its closing stretch.
            auto *column = static_cast<QVBoxLayout *>(root->layout());
            column->insertWidget(column->count() - 1, new LocalNetworkNotice(&watch, root));
        }
        return ask(root, stage.kind, &withdrawal, done);
    };

    if (folder.isEmpty()) {
        Observable withdrawal;
        LocalNetworkWatch watch(timers);
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return stageOn(over, stages[1], withdrawal, watch, done);
        });
    }

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            Observable withdrawal;
            LocalNetworkWatch watch(timers);
            const QString file = folder + u"/device-"_s + stage.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // Past the card's 220 ms entrance, and drawn.
            const bool saved = kestrovale::testing::shootCard(
                app, page(dark), file,
                [&](QWidget *over, bool &done) { return stageOn(over, stage, withdrawal, watch, done); });
            if (!saved)
                status = 1;
        }
    }
    return status;
}
