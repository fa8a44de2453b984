#include "kestrovale/host/host_displays.h"

#include "kestrovale/host/window_geometry.h"

#include <QGuiApplication>
#include <QWidget>

#include <limits>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

QString displayNameFor(const QString &manufacturer, const QString &model, const QString &outputName)
{
    const QString maker = manufacturer.trimmed();
    const QString kind = model.trimmed();
    if (maker.isEmpty() && kind.isEmpty())
        return outputName;
    if (maker.isEmpty() || kind.startsWith(maker, Qt::CaseInsensitive))
        return kind;
    if (kind.isEmpty())
        return maker;
    return maker + u' ' + kind;
}

bool isBuiltInOutput(const QString &outputName)
{
    static const QString prefixes[] = {u"eDP"_s, u"LVDS"_s, u"DSI"_s};
    for (const QString &prefix : prefixes) {
        if (outputName.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

HostDisplay displayFor(QScreen *screen)
{
    const double scale = screen->devicePixelRatio();
    return HostDisplay{
        .id = screen->name(),
        .name = displayNameFor(screen->manufacturer(), screen->model(), screen->name()),
        .builtIn = isBuiltInOutput(screen->name()),
        .rectangle = physicalRect(QRectF(screen->geometry()), scale),
        .workArea = physicalRect(QRectF(screen->availableGeometry()), scale),
        .scale = scale,
        .screen = screen,
    };
}

qint64 distanceSquared(const QRect &from, const QRect &to)
{
    const auto gap = [](int lowA, int highA, int lowB, int highB) -> qint64 {
        if (highA < lowB)
            return lowB - highA;
        if (highB < lowA)
            return lowA - highB;
        return 0;
    };
    const qint64 dx = gap(from.left(), from.right(), to.left(), to.right());
    const qint64 dy = gap(from.top(), from.bottom(), to.top(), to.bottom());
    return dx * dx + dy * dy;
}

} // namespace

QList<HostDisplay> enumerateDisplays()
{
    QList<HostDisplay> displays;
    for (QScreen *screen : QGuiApplication::screens())
        displays.append(displayFor(screen));
    return displays;
}

std::optional<HostDisplay> displayWithId(const QString &id)
{
    for (const HostDisplay &display : enumerateDisplays()) {
        if (display.id == id)
            return display;
    }
    return std::nullopt;
}

std::optional<HostDisplay> displayOfScreen(const QScreen *screen)
{
    for (const HostDisplay &display : enumerateDisplays()) {
        if (display.screen == screen)
            return display;
    }
    return std::nullopt;
}

QScreen *screenNearest(const QRect &logical)
{
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(logical);
        const qint64 area = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best)
        return best;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const qint64 distance = distanceSquared(screen->geometry(), logical);
        if (distance < nearest) {
            best = screen;
            nearest = distance;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

QScreen *screenNearest(const QWidget *window)
{
    if (!window)
        return QGuiApplication::primaryScreen();
    return screenNearest(window->frameGeometry());
}

void addLogicalRect(ValueMap &map, const QRect &physical, double scale)
{
    const QRectF logical = logicalRect(physical, scale);
    map.append({u"x"_s, logical.x()});
    map.append({u"y"_s, logical.y()});
    map.append({u"width"_s, logical.width()});
    map.append({u"height"_s, logical.height()});
}

Value displayMap(const HostDisplay &display, bool main)
{
    ValueMap map{{u"id"_s, display.id},
                 {u"name"_s, display.name},
                 {u"main"_s, main},
                 {u"builtIn"_s, display.builtIn}};
    addLogicalRect(map, display.rectangle, display.scale);
    return Value(std::move(map));
}

HostDisplayList::HostDisplayList(QWidget *mainWindow) : m_mainWindow(mainWindow)
{
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    auto *application = qGuiApp;
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        Q_EMIT displaysChanged();
    });
    connect(application, &QGuiApplication::screenRemoved, this, &DisplayList::displaysChanged);
    connect(application, &QGuiApplication::primaryScreenChanged, this, &DisplayList::displaysChanged);
}

HostDisplayList::~HostDisplayList() = default;

void HostDisplayList::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &DisplayList::displaysChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &DisplayList::displaysChanged);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &DisplayList::displaysChanged);
}

QList<DisplayInfo> HostDisplayList::displays() const
{
    const QScreen *mainScreen = m_mainWindow ? screenNearest(m_mainWindow.data()) : nullptr;
    QList<DisplayInfo> list;
    for (const HostDisplay &display : enumerateDisplays()) {
        list.append(DisplayInfo{
            .id = display.id,
            .name = display.name,
            .frame = logicalRect(display.rectangle, display.scale),
            .visible = logicalRect(display.workArea, display.scale),
            .scaleFactor = display.scale,
            .main = display.screen == mainScreen,
            .builtIn = display.builtIn,
        });
    }
    return list;
}

} // namespace kestrovale::host
