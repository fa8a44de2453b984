// The strip pad inside a card-like panel, light and dark: at rest on the
// built-in display with the studio display beside it, in the middle of a
// drag that has moved and widened the strip, and after a tap on the studio
// display. The two displays are those of the offscreen two-screen layout.
// Shown for looking at by eye, or, given a folder, written there as
// strip-pad-<stage>-light.png and -dark.png.
#include "shot_page.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/strip_pad.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

const StripState twoDisplays{.displays = {StripRect{.display = u"eDP-1"_s, .width = 1920, .height = 1080},
                                          StripRect{.display = u"HDMI-1"_s, .width = 2560, .height = 1440}},
                             .rect = StripRect{u"eDP-1"_s, 380, 820, 1160, 150}};

/// The ground of the strip settings card around the pad.
class Panel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(desk(this).hairline), 1));
        painter.setBrush(QColor::fromRgba(desk(this).panel));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

void send(QWidget *to, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(to->mapToGlobal(local)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

// A hand that moves the strip right and up and then pulls its corner wider,
// and keeps the button down on the corner.
void dragHalfway(StripPad *pad)
{
    auto *move = pad->findChild<QWidget *>(stripPadMoveKey.toString());
    const QPoint start = move->mapToGlobal(move->rect().center());
    send(move, QEvent::MouseButtonPress, move->mapFromGlobal(start), Qt::LeftButton);
    send(move, QEvent::MouseMove, move->mapFromGlobal(start + QPoint(30, -40)), Qt::LeftButton);
    send(move, QEvent::MouseButtonRelease, move->mapFromGlobal(start + QPoint(30, -40)), Qt::NoButton);
    auto *corner = pad->findChild<QWidget *>(stripPadCornerKey.toString());
    const QPoint grip = corner->mapToGlobal(corner->rect().center());
    send(corner, QEvent::MouseButtonPress, corner->mapFromGlobal(grip), Qt::LeftButton);
    send(corner, QEvent::MouseMove, corner->mapFromGlobal(grip + QPoint(24, 18)), Qt::LeftButton);
}

void tapStudio(StripPad *pad)
{
    pad->findChild<QAbstractButton *>(stripPadDisplayKeyPrefix.toString() + u"HDMI-1"_s)->click();
}

struct Stage {
    QString name;
    std::function<void(StripPad *)> act;
};

// The pad's timers never run here: what the hand did stays on the picture.
std::unique_ptr<QWidget> page(bool dark, const std::shared_ptr<kestrovale::testing::VirtualClock> &clock,
                              StripPad **made)
{
    auto root = kestrovale::testing::shotPage(
        {.title = u"Strip pad"_s, .heading = u"Strip"_s, .lines = {u"Where the strip sits on the screen"_s}},
        dark);
    auto *panel = new Panel(root.get());
    panel->setFixedWidth(420);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    auto *pad = new StripPad(
        twoDisplays, true, [](const StripRect &) {}, clock, StripPlacing::defaultSendInterval, panel);
    column->addWidget(pad);
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());
    layout->insertWidget(layout->count() - 1, panel);
    *made = pad;
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {{u"rest"_s, {}}, {u"dragging"_s, dragHalfway}, {u"studio"_s, tapStudio}};
    auto clock = std::make_shared<kestrovale::testing::VirtualClock>();
    if (folder.isEmpty()) {
        StripPad *pad = nullptr;
        auto shown = page(false, clock, &pad);
        shown->show();
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            StripPad *pad = nullptr;
            auto shown = page(dark, clock, &pad);
            shown->move(0, 0);
            shown->show();
            QTimer::singleShot(300, &app, [&] {
                if (stage.act)
                    stage.act(pad);
            });
            QTimer::singleShot(900, &app, [&] {
                const QString file = folder + u"/strip-pad-"_s + stage.name
                    + (dark ? u"-dark.png"_s : u"-light.png"_s);
                if (!shown->screen()->grabWindow(shown->winId()).save(file))
                    status = 1;
                app.quit();
            });
            app.exec();
        }
    }
    return status;
}
