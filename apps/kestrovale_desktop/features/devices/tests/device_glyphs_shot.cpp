// A contact sheet of the device glyphs and the indicators in each of their
// states, light and dark: the form glyphs, the strike over a toolbar glyph,
// the snap magnet, the cast icon idle, live with nothing, showing on two,
// with one of three missing (at rest and mid-beat) and with nothing showing
// and one waiting; the devices icon idle, with a device online and while
// texts move; and the voice-source glow at its faintest and its fullest. Shown for looking at by eye, or, given a folder,
// written there as devices-glyphs-light.png, -dark.png and both side by side
// as devices-glyphs.png.
#include "shot_page.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/cast_indicator_icon.h"
#include "kestrovale/devices/device_glyphs.h"
#include "kestrovale/devices/devices_indicator_icon.h"
#include "kestrovale/devices/voice_source_glow.h"

#include <QGridLayout>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Where the sheet holds a glow's shimmer, in milliseconds; set once the page
// shows, since showing starts the shimmer.
constexpr char heldAtMs[] = "held-at-ms";

// One painter drawn into a square of its own.
class PainterCell : public QWidget
{
public:
    PainterCell(std::function<void(QPainter &, QSizeF)> paint, int size, QWidget *parent)
        : QWidget(parent), m_paint(std::move(paint))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter, size());
    }

private:
    std::function<void(QPainter &, QSizeF)> m_paint;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFixedWidth(120);
    return label;
}

std::unique_ptr<QWidget> sheet(bool dark)
{
    auto root = kestrovale::testing::shotPage(
        {.title = u"Device glyphs"_s, .heading = u"Device glyphs and indicators"_s, .size = {900, 780}},
        dark);
    const DeskColors colors = DeskColors::forWindow(dark, 0xFFFF375F); // the page's own
    const QColor ink = QColor::fromRgba(colors.text);
    const QColor accent = QColor::fromRgba(colors.accent);
    const QColor plate = QColor::fromRgba(colors.window);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    int column = 0;
    const auto add = [&](int row, QWidget *cell, const QString &text) {
        grid->addWidget(cell, row * 2, column, Qt::AlignCenter);
        grid->addWidget(caption(text, root.get()), row * 2 + 1, column, Qt::AlignHCenter | Qt::AlignTop);
        ++column;
    };
    const auto painted = [&](auto glyph, int size) {
        return new PainterCell([glyph](QPainter &p, QSizeF s) { glyph.paint(p, s); }, size, root.get());
    };

    add(0, painted(FormGlyph{.isStrip = false, .colour = ink}, 16), u"full screen, 16"_s);
    add(0, painted(FormGlyph{.isStrip = true, .colour = ink}, 16), u"strip, 16"_s);
    add(0, painted(FormGlyph{.isStrip = false, .colour = accent}, 48), u"full screen, 48"_s);
    add(0, painted(FormGlyph{.isStrip = true, .colour = accent}, 48), u"strip, 48"_s);
    add(0, painted(MagnetGlyph{.colour = ink}, 18), u"magnet, 18"_s);
    add(0, painted(MagnetGlyph{.colour = accent}, 54), u"magnet, 54"_s);
    auto *struck = new ToolbarGlyph(u"devices"_s, ink, plate, root.get());
    struck->setStruck(true);
    add(0, struck, u"struck glyph"_s);

    column = 0;
    struct State {
        QString what;
        CastIndicator now;
        int pulseMs;
    };
    const State states[] = {
        {u"idle"_s, {}, 0},
        {u"live, nothing"_s, {.live = true}, 0},
        {u"showing on 2"_s, {.live = true, .showing = 2}, 0},
        {u"1 of 3 missing"_s, {.live = true, .showing = 2, .waiting = 1}, 1800},
        {u"mid-beat"_s, {.live = true, .showing = 2, .waiting = 1}, 300},
        {u"0 showing, 1 waits"_s, {.live = true, .waiting = 1}, 1800},
        {u"showing on 12"_s, {.live = true, .showing = 12}, 0},
    };
    for (const State &state : states) {
        auto *icon = new CastIndicatorIcon({.idle = ink, .active = accent, .plate = plate}, root.get());
        icon->setIndicator(state.now, state.what);
        if (state.pulseMs > 0)
            icon->pulse()->setCurrentTime(state.pulseMs);
        if (icon->pulse()->state() == QAbstractAnimation::Running)
            icon->pulse()->pause(); // held where it was set, for the shot
        add(1, icon, state.what);
    }
    // The same icons three times as large, for the badge's and the mark's detail.
    const auto zoomed = [&](QWidget *icon) {
        auto *zoom = new QLabel(root.get());
        const QPixmap drawn = icon->grab(QRect(-8, -8, 46, 46));
        zoom->setPixmap(drawn.scaled(drawn.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return zoom;
    };
    column = 0;
    for (QWidget *icon : root->findChildren<CastIndicatorIcon *>())
        add(2, zoomed(icon), u"× 3"_s);

    column = 0;
    struct Devices {
        QString what;
        DevicesIndicator now;
    };
    const Devices devices[] = {
        {u"devices idle"_s, {}},
        {u"a device online"_s, {.linkedOnline = true}},
        {u"online, texts moving"_s, {.linkedOnline = true, .transferring = true}},
        {u"texts moving, none online"_s, {.transferring = true}},
    };
    QList<QWidget *> devicesIcons;
    for (const Devices &state : devices) {
        auto *icon = new DevicesIndicatorIcon({.idle = ink, .active = accent, .plate = plate}, root.get());
        icon->setIndicator(state.now, state.what);
        devicesIcons.append(icon);
        add(3, icon, state.what);
    }
    for (const auto &[what, ms] :
         {std::pair{u"glow, faintest"_s, 0}, {u"glow, fullest"_s, VoiceSourceGlow::shimmerMs}}) {
        auto *glow = new VoiceSourceGlow(what, root.get());
        glow->setProperty(heldAtMs, ms);
        add(3, glow, what);
    }
    column = 0;
    for (QWidget *icon : devicesIcons)
        add(4, zoomed(icon), u"× 3"_s);
    auto *column0 = static_cast<QVBoxLayout *>(root->layout());
    column0->insertLayout(column0->count() - 1, grid);
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        auto page = sheet(false);
        page->show();
        return app.exec();
    }
    QDir().mkpath(folder);
    QPixmap shots[2];
    int status = 0;
    for (const bool dark : {false, true}) {
        auto page = sheet(dark);
        page->move(0, 0);
        page->show();
        page->activateWindow();
        for (VoiceSourceGlow *glow : page->findChildren<VoiceSourceGlow *>()) {
            glow->shimmer()->setCurrentTime(glow->property(heldAtMs).toInt());
            glow->shimmer()->pause();
        }
        QTimer::singleShot(600, &app, [&] {
            shots[dark] = page->screen()->grabWindow(page->winId());
            app.quit();
        });
        app.exec();
        if (!shots[dark].save(folder
                              + (dark ? u"/devices-glyphs-dark.png"_s : u"/devices-glyphs-light.png"_s)))
            status = 1;
    }
    QPixmap both(shots[0].width() + shots[1].width(), std::max(shots[0].height(), shots[1].height()));
    QPainter painter(&both);
    painter.drawPixmap(0, 0, shots[0]);
    painter.drawPixmap(shots[0].width(), 0, shots[1]);
    painter.end();
    if (!both.save(folder + u"/devices-glyphs.png"_s))
        status = 1;
    return status;
}
