/*
 * Serves a method channel on the main engine's endpoint through which secondary windows, each with
 * an engine of its own, are opened, closed and placed. A call goes through `serve`; `openWindow`
 * builds the window, starts its engine, wires the relays between the two engines, and only then
 * records the entry and shows the window. The `windows` map is the shared state: relays look their
 * window up by id per message, and no entry means it is closed. An unforced close during a move or
 * resize is only marked, and runs from the event loop once that has ended. Screen changes and
 * close requests go to the main engine as calls that wait for no answer.
 */
#include "kestrovale/host/windows_channel_host.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/host/host_displays.h"
#include "kestrovale/host/window_geometry.h"
#include "channel_arguments.h"
#include "channel_calls.h"
#include "secondary_window.h"
#include "window_channels.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStringDecoder>
#include <QWindow>

#include <map>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

// The window's id is appended to the two prefixes, so the main endpoint has separate bus and
// control channels per window: id `a` gives `kestrovale/windowbus/a`. The strip host name needs no
// id, since it is handled on the window's own endpoint.
const QString busPrefix = u"kestrovale/windowbus/"_s;
const QString controlPrefix = u"kestrovale/overlayctl/"_s;
const QString stripHostChannel = u"kestrovale/striphost"_s;

/// Arguments that are not a map count as an empty map; a value of another
/// type counts as absent.
std::optional<QString> textArgument(const Value &arguments, QStringView key)
{
    return arguments[key].asText();
}

// Callers supply the default with `value_or`, so an absent flag and one of another type end the
// same way: `resizable` becomes true, `borderless` false.
std::optional<bool> flagArgument(const Value &arguments, QStringView key)
{
    return arguments[key].asBool();
}

/// A title sent as bytes is read as UTF-8, strictly: anything else gives
/// an empty title, never a guess.
QString titleArgument(const Value &arguments)
{
    const Value &title = arguments[u"title"];
    if (const auto text = title.asText())
        return *text;
    if (const auto bytes = title.asBytes()) {
        // Stateless makes a sequence cut off at the end an error; a decoder with state would hold
        // those bytes back for more input and report nothing.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens in the conversion to QString, so this must be a QString and must
        // come before `hasError` is asked.
        const QString decoded = decoder.decode(*bytes);
        return decoder.hasError() ? QString() : decoded;
    }
    // Only a title that is neither text nor bytes gets this name; bytes that fail to decode give
    // an empty title instead.
    return u"Kestrovale"_s;
}

/// Sends and hands the answer back as it came.
QCoro::Task<void> sendAndPassBack(std::shared_ptr<ChannelEndpoint> to, QString channel, QByteArray message,
                                  ChannelEndpoint::Reply reply)
{
    // The parameters are taken by value because the relay that started this coroutine returns
    // while the answer is still awaited. `to` keeps the endpoint alive until then.
    const auto sending = to->send(std::move(channel), std::move(message));
    const std::optional<QByteArray> answer = co_await sending;
    // An empty answer is passed on as well, so that the asking engine is not left waiting.
    reply(answer);
}

} // namespace

struct WindowsChannelHost::Private {
    /// One open secondary window: the window with its engine, the names of
    /// its channels and where its move and close stand.
    struct SecondaryWindowEntry {
        // Owns the window; erasing the entry from `windows` without `closeSecondaryWindow` would
        // skip ending the engine and clearing the handlers.
        std::unique_ptr<SecondaryWindow> window;
        QString busChannel;
        QString controlChannel;
        // True while `beginDragMove` runs for this window; an unforced close then only sets
        // `closePending`.
        bool dragging = false;
        // A close was asked for during a move or resize. It stays set until `runDeferredCloses`
        // finds the window at rest.
        bool closePending = false;
    };

    WindowsChannelHost *self = nullptr;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    // Not owned, and null once the widget is deleted, so it is checked before each use.
    QPointer<QWidget> mainWindow;
    WindowsChannelHostSettings settings;
    // Ordered by the ids' UTF-8 bytes.
    std::map<QByteArray, SecondaryWindowEntry> windows;
    // The screen the main engine was last told about. Null can mean "no screen" or "not looked
    // yet"; `mainScreenNoted` tells the two apart.
    QPointer<QScreen> lastMainScreen;
    bool mainScreenNoted = false;
    // Tells callbacks whether the host still exists. Relays and the call handler hold it weakly
    // and ask whether it has expired; `beginDragMove` holds it strongly and reads the value the
    // destructor sets.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The native window whose `screenChanged` is connected already, kept so that it is not
    // connected twice.
    QPointer<QWindow> watchedMainHandle;

    MethodChannel windowsChannel() const { return MethodChannel(mainEnd, channelName); }

    // Null when no such window is open. Map nodes do not move, so the pointer holds until this
    // entry is erased; after running an event loop it must be looked up again.
    SecondaryWindowEntry *find(const QString &id)
    {
        const auto found = windows.find(id.toUtf8());
        return found == windows.end() ? nullptr : &found->second;
    }
    const SecondaryWindowEntry *find(const QString &id) const
    {
        const auto found = windows.find(id.toUtf8());
        return found == windows.end() ? nullptr : &found->second;
    }

    MethodResult serve(const MethodCall &call);
    MethodResult openWindow(const Value &arguments);
    Value listDisplays() const;
    Value windowPlacement(const QString &id) const;
    void makeOrdinary(const QString &id);
    void installRelays(SecondaryWindowEntry &entry);
    void postDeferredCloses();
    void watchMainWindowHandle();
    QScreen *mainScreen() const { return mainWindow ? screenNearest(mainWindow.data()) : nullptr; }
};

WindowsChannelHost::WindowsChannelHost(std::shared_ptr<ChannelEndpoint> mainEnd, QWidget *mainWindow,
                                       WindowsChannelHostSettings settings)
    : d(std::make_unique<Private>())
{
    d->self = this;
    d->mainEnd = std::move(mainEnd);
    d->mainWindow = mainWindow;
    d->settings = std::move(settings);

    const std::weak_ptr<bool> alive = d->alive;
    Private *host = d.get();
    d->windowsChannel().setMethodCallHandler([alive, host](MethodCall call) -> QCoro::Task<MethodResult> {
        if (alive.expired())
            co_return MethodResult::missing();
        co_return host->serve(call);
    });

    // The displays may have changed: screens came, went or changed.
    auto *application = qGuiApp;
    // Used for the screens present now and for those added later, so that a screen plugged in
    // after the start reports its changes too.
    const auto watchScreen = [this](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, &WindowsChannelHost::notifyDisplaysChanged);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this,
                &WindowsChannelHost::notifyDisplaysChanged);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    // `watchScreen` is captured by copy, since the constructor's local is gone when a screen
    // arrives.
    connect(application, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen *screen) {
        watchScreen(screen);
        notifyDisplaysChanged();
    });
    connect(application, &QGuiApplication::screenRemoved, this, &WindowsChannelHost::notifyDisplaysChanged);
    if (mainWindow) {
        mainWindow->installEventFilter(this);
        // The widget may have no native window yet; this then does nothing, and the event filter
        // tries again on `Show` and `WinIdChange`.
        d->watchMainWindowHandle();
    }
}

WindowsChannelHost::~WindowsChannelHost()
{
    *d->alive = false;
    // Cleared before the windows are closed, so that no call from the main engine can open another
    // one meanwhile.
    d->windowsChannel().setMethodCallHandler({});
    if (d->mainWindow)
        d->mainWindow->removeEventFilter(this);
    // The ids are collected first because each close erases its entry from the map being walked.
    // The closes are forced, so a window in the middle of a move or resize goes at once instead of
    // being marked.
    QStringList ids;
    for (auto &[key, entry] : d->windows) {
        entry.dragging = false;
        ids.append(entry.window->id());
    }
    for (const QString &id : ids)
        closeSecondaryWindow(id, true);
}

void WindowsChannelHost::Private::watchMainWindowHandle()
{
    // Runs again whenever the native window may have been made or replaced. A second `Show` with
    // the same handle finds it in `watchedMainHandle` and adds no connection, so one screen change
    // is not handled twice.
    QWindow *handle = mainWindow ? mainWindow->windowHandle() : nullptr;
    if (!handle || handle == watchedMainHandle)
        return;
    watchedMainHandle = handle;
    QObject::connect(handle, &QWindow::screenChanged, self, &WindowsChannelHost::notifyIfMainMonitorChanged);
}

bool WindowsChannelHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->mainWindow) {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            d->watchMainWindowHandle();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // A move or resize of the main window: Qt has no event for the
            // end of the window system's loop, so every step is looked at.
            notifyIfMainMonitorChanged();
            break;
        default:
            break;
        }
    }
    // The main window still gets its events: the filter only looks on and does not consume them.
    return QObject::eventFilter(watched, event);
}

MethodResult WindowsChannelHost::Private::serve(const MethodCall &call)
{
    const Value arguments = call.arguments.isMap() ? call.arguments : Value(ValueMap{});
    if (call.method == u"openWindow")
        return openWindow(arguments);
    // Ok does not mean the window is gone: the id may be missing or unknown, or the close may only
    // have been marked until a move or resize ends.
    if (call.method == u"closeWindow") {
        if (const auto id = textArgument(arguments, u"id"))
            self->closeSecondaryWindow(*id, false);
        return MethodResult::ok();
    }
    if (call.method == u"listDisplays")
        return MethodResult::ok(listDisplays());
    if (call.method == u"windowPlacement") {
        const auto id = textArgument(arguments, u"id");
        // Without an id the answer is an empty value, the same as for a window that is not open.
        return MethodResult::ok(id ? windowPlacement(*id) : Value());
    }
    if (call.method == u"makeOrdinary") {
        if (const auto id = textArgument(arguments, u"id"))
            makeOrdinary(*id);
        return MethodResult::ok();
    }
    return MethodResult::missing();
}

// Answers true for a new window and for one already open, which is only brought to the front: its
// new arguments are ignored. The entry is recorded after the engine has started, so a failed start
// leaves nothing in `windows` to undo.
MethodResult WindowsChannelHost::Private::openWindow(const Value &arguments)
{
    const auto id = textArgument(arguments, u"id");
    if (!id)
        return MethodResult::platformError(u"bad-args"_s, u"missing id"_s);

    if (SecondaryWindowEntry *open = find(*id)) {
        SecondaryWindow *window = open->window.get();
        // Raising alone does not bring a minimized window back.
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return MethodResult::ok(true);
    }

    // The start arguments: id, kind, then the text items of "args". They
    // reach the engine in memory only: a join secret among them never
    // touches a command line, the environment or a log.
    QStringList startArguments{*id, textArgument(arguments, u"kind").value_or(QString())};
    // Items that are not text are dropped and later ones move up: id `w`, kind `k` and args `a`,
    // 5, `b` give `w`, `k`, `a`, `b`.
    for (const Value &item : arguments[u"args"].asList()) {
        if (const auto text = item.asText())
            startArguments.append(*text);
    }
    // Index 1 exists even when no kind was sent, as an empty string stands in its place.
    const bool overlay = startArguments[1] == u"overlay";

    const double width = numberArgument(arguments, u"width").value_or(900);
    const double height = numberArgument(arguments, u"height").value_or(640);
    const bool resizable = flagArgument(arguments, u"resizable").value_or(true);
    const bool borderless = flagArgument(arguments, u"borderless").value_or(false);
    const bool alwaysOnTop = flagArgument(arguments, u"alwaysOnTop").value_or(false);
    // Holds a value only for a window that is to cover a display. It then outranks the other
    // options: the window is frameless and on top whatever `borderless` and `alwaysOnTop` say, and
    // its size is not fixed.
    std::optional<HostDisplay> display;
    if (const auto displayId = textArgument(arguments, u"display"))
        display = displayWithId(*displayId);

    auto window = std::make_unique<SecondaryWindow>(*id, display.has_value());
    if (overlay)
        window->makeTranslucent();
    window->setWindowTitle(titleArgument(arguments));

    Qt::WindowFlags flags = Qt::Window;
    // `CustomizeWindowHint` turns off the default title bar hints, so the wanted ones are listed
    // one by one. The maximize button is left out, as a window of fixed size cannot use it.
    if (borderless || display)
        flags |= Qt::FramelessWindowHint;
    else if (!resizable)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (display || alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);

    if (display) {
        // The whole screen, panels included, shown without taking the focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        if (display->screen)
            window->setScreen(display->screen);
        // The display's rectangle is in physical pixels, while Qt's widgets take logical ones.
        window->setGeometry(logicalRect(display->rectangle, display->scale).toRect());
    } else {
        // The new window opens on the main window's screen, else on the primary one. With no
        // screen at all, the placement goes on with scale 1 and an empty work area.
        QScreen *screen = mainScreen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const double scale = screen ? screen->devicePixelRatio() : 1.0;
        const QRect work = screen ? physicalRect(QRectF(screen->availableGeometry()), scale) : QRect();
        // Stays empty once the main window is gone, so the placement has to do without it.
        std::optional<QRect> anchor;
        if (mainWindow)
            anchor = physicalRect(QRectF(mainWindow->frameGeometry()), scale);
        // Placement is worked out in physical pixels and converted back with the same scale;
        // mixing the two units would shift the window on any screen whose scale is not 1.
        const QRect outer = placeNewWindow({.size = QSizeF(width, height),
                                            .scale = scale,
                                            .workArea = work,
                                            .anchor = anchor,
                                            .overlay = overlay});
        const QRect logical = logicalRect(outer, scale).toRect();
        if (screen)
            window->setScreen(screen);
        window->move(logical.topLeft());
        window->resize(logical.size());
    }
    // Comes after the sizing above, because it freezes the size the window has at this moment.
    if (!resizable && !display)
        window->setFixedSize(window->size());

    const auto minWidth = numberArgument(arguments, u"minWidth");
    const auto minHeight = numberArgument(arguments, u"minHeight");
    // A minimum counts only when both sides are given. It is also kept in `requestedMinimum`, from
    // which `makeOrdinary` applies it again.
    if (minWidth && minHeight) {
        window->requestedMinimum = QSizeF(*minWidth, *minHeight).toSize();
        window->setMinimumInForce(window->requestedMinimum);
    }

    // The engine gets a plain pointer to the window, which stays owned here; that is why the
    // engine must end before the window does.
    EngineInit init{
        .arguments = startArguments,
        .endpoint = window->engineEnd,
        .plugins = {},
        .window = window.get(),
        .preferences = settings.preferences,
    };
    // An unset `startEngine` and one that returns null are handled alike, as a failed start.
    std::unique_ptr<QObject> engine = settings.startEngine ? settings.startEngine(init) : nullptr;
    if (!engine) {
        window->endEngine();
        return MethodResult::platformError(u"engine-start"_s, u"window engine failed to run"_s);
    }
    window->adoptEngine(std::move(engine));

    // A close asked for at the window does not close it here: `requestClose` passes it to the main
    // engine, which decides.
    QObject::connect(window.get(), &SecondaryWindow::closeRequested, self, &WindowsChannelHost::requestClose);
    QObject::connect(window.get(), &SecondaryWindow::resizeEnded, self, [this](const QString &ended) {
        // Posted rather than closed on the spot, because this runs inside a signal of the very
        // window that the close would delete.
        if (const SecondaryWindowEntry *entry = find(ended); entry && entry->closePending)
            postDeferredCloses();
    });

    SecondaryWindowEntry entry{.window = std::move(window),
                               .busChannel = busPrefix + *id,
                               .controlChannel = controlPrefix + *id};
    // Called while the entry is still a local, so the relays must copy what they need from it.
    installRelays(entry);
    // Taken before the entry is moved into the map, after which `entry.window` is null.
    SecondaryWindow *shown = entry.window.get();
    windows.emplace(id->toUtf8(), std::move(entry));
    // Shown last, so that whatever the showing sets off already finds the entry by its id.
    shown->showWhenBuilt();
    return MethodResult::ok(true);
}

void WindowsChannelHost::Private::installRelays(SecondaryWindowEntry &entry)
{
    // The relays copy bytes between the engines and keep nothing; each one
    // finds the window by id on every message.
    const std::weak_ptr<bool> hostAlive = alive;
    // Copies, since `entry` is moved into the map after this returns and a reference to it would
    // dangle in the handlers.
    const QString id = entry.window->id();
    const QString bus = entry.busChannel;
    const QString control = entry.controlChannel;
    // Handlers on the window's endpoint hold the main one weakly, so they do not keep it alive;
    // once it is gone, messages are dropped and answered empty.
    const std::weak_ptr<ChannelEndpoint> weakMain = mainEnd;
    SecondaryWindow *window = entry.window.get();

    // The window bus: fire and forget in both directions, answered at once.
    mainEnd->setMessageHandler(
        bus, [hostAlive, this, id, bus](const QByteArray &message, ChannelEndpoint::Reply reply) {
            // Asked before `find`, which goes through `this` and may not run once the host is
            // gone. A window whose engine has ended drops the message too.
            if (!hostAlive.expired()) {
                if (SecondaryWindowEntry *open = find(id); open && open->window->hasEngine())
                    detach(sendAndForget(open->window->hostEnd, bus, message), u"window bus"_s);
            }
            // The sender is answered without waiting for the other engine, and gets the same empty
            // answer when the message was dropped.
            reply(std::nullopt);
        });
    window->hostEnd->setMessageHandler(
        bus, [weakMain, bus](const QByteArray &message, ChannelEndpoint::Reply reply) {
            if (const auto main = weakMain.lock())
                detach(sendAndForget(main, bus, message), u"window bus"_s);
            reply(std::nullopt);
        });
    // Control messages of the main engine, answered by the window.
    mainEnd->setMessageHandler(
        control, [hostAlive, this, id, control](const QByteArray &message, ChannelEndpoint::Reply reply) {
            SecondaryWindowEntry *open = hostAlive.expired() ? nullptr : find(id);
            if (!open || !open->window->hasEngine()) {
                reply(std::nullopt);
                return;
            }
            // `reply` is moved into the coroutine, which answers later; the early return above
            // answers itself, so either path replies once.
            detach(sendAndPassBack(open->window->hostEnd, control, message, std::move(reply)),
                   u"control relay"_s);
        });
    // The strip's settings go to the main engine, their one writer.
    window->hostEnd->setMessageHandler(
        stripHostChannel, [weakMain](const QByteArray &message, ChannelEndpoint::Reply reply) {
            const auto main = weakMain.lock();
            if (!main) {
                reply(std::nullopt);
                return;
            }
            detach(sendAndPassBack(main, stripHostChannel, message, std::move(reply)), u"strip host relay"_s);
        });
    installWindowChannels(*self, alive, id, window->hostEnd);
}

// Takes the window down in a fixed order: out of the map, handlers cleared, engine ended, window
// deleted. An unknown id is ignored, so closing twice does no harm. `force` skips the wait for a
// running move or resize.
void WindowsChannelHost::closeSecondaryWindow(const QString &id, bool force)
{
    const auto found = d->windows.find(id.toUtf8());
    if (found == d->windows.end())
        return;
    Private::SecondaryWindowEntry &busy = found->second;
    // Deleting the window now would pull it out from under the running move or resize. The mark is
    // picked up by `beginDragMove` or by the `resizeEnded` handler, which post the close.
    if (!force && (busy.dragging || busy.window->isResizing())) {
        busy.closePending = true;
        return;
    }
    // Taken out of the map before the teardown, so that a relay or a second close arriving
    // meanwhile finds no window by this id.
    Private::SecondaryWindowEntry entry = std::move(found->second);
    d->windows.erase(found);

    // The main endpoint outlives the window and would otherwise keep the handlers of each window
    // ever opened.
    d->mainEnd->setMessageHandler(entry.busChannel, {});
    if (!entry.controlChannel.isEmpty())
        d->mainEnd->setMessageHandler(entry.controlChannel, {});
    removeWindowChannels(entry.window->hostEnd);
    entry.window->hostEnd->setMessageHandler(entry.busChannel, {});
    entry.window->hostEnd->setMessageHandler(stripHostChannel, {});

    // The engine ends before its window goes.
    entry.window->endEngine();
    entry.window->disconnect(this);
    entry.window.reset();

    // Hands the front and the focus back to the main window, but leaves a hidden one hidden.
    if (d->mainWindow && d->mainWindow->isVisible()) {
        d->mainWindow->raise();
        d->mainWindow->activateWindow();
    }
}

void WindowsChannelHost::Private::postDeferredCloses()
{
    // Queued, so the close runs after the caller's signal or move has unwound. With the host as
    // receiver, a call still waiting is dropped when the host is deleted.
    QMetaObject::invokeMethod(self, &WindowsChannelHost::runDeferredCloses, Qt::QueuedConnection);
}

void WindowsChannelHost::runDeferredCloses()
{
    // Two passes, because closing erases from the map. A window that is being moved or resized
    // again keeps its mark for the next round.
    QStringList ready;
    for (const auto &[key, entry] : d->windows) {
        if (entry.closePending && !entry.dragging && !entry.window->isResizing())
            ready.append(entry.window->id());
    }
    for (const QString &id : ready)
        closeSecondaryWindow(id, false);
}

Value WindowsChannelHost::Private::listDisplays() const
{
    const QScreen *main = mainScreen();
    ValueList list;
    for (const HostDisplay &display : enumerateDisplays())
        list.append(displayMap(display, main && display.screen == main));
    // Without the check of `main`, a display that has no screen would equal the null pointer and
    // be marked as the main one.
    return Value(std::move(list));
}

Value WindowsChannelHost::Private::windowPlacement(const QString &id) const
{
    const SecondaryWindowEntry *entry = find(id);
    if (!entry)
        return {};
    const SecondaryWindow *window = entry->window.get();
    const QRect frame = window->frameGeometry();
    QScreen *screen = nullptr;
    qint64 largest = 0;
    // Picks the screen that shares the largest area with the frame. A frame 1000 by 800 with 300
    // columns on the left screen shares 240000 there and 560000 on the right, so the right one
    // wins. On a tie the screen listed first stays; a frame off every screen leaves null.
    for (QScreen *candidate : QGuiApplication::screens()) {
        const QRect shared = candidate->geometry().intersected(frame);
        // Widened before multiplying, so the area is computed in 64 bits.
        const qint64 area = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        if (area > largest) {
            largest = area;
            screen = candidate;
        }
    }
    const std::optional<HostDisplay> display = screen ? displayOfScreen(screen) : std::nullopt;
    // Off every screen the frame is reported at scale 1, with `fills` false and no `display` item.
    const double scale = display ? display->scale : 1.0;
    const QRect outer = physicalRect(QRectF(frame), scale);
    // True only when the frame matches the display's rectangle exactly; one pixel more or less
    // gives false.
    ValueMap map{{u"fills"_s, display && outer == display->rectangle}};
    addLogicalRect(map, outer, scale);
    if (display)
        map.append({u"display"_s, display->id});
    return Value(std::move(map));
}

// Turns a window that covered a display, or was frameless or on top, into a normal one in the
// middle of the work area of its screen. An unknown id or a window without a screen changes
// nothing.
void WindowsChannelHost::Private::makeOrdinary(const QString &id)
{
    SecondaryWindowEntry *entry = find(id);
    if (!entry)
        return;
    SecondaryWindow *window = entry->window.get();
    QScreen *screen = screenNearest(window);
    if (!screen)
        return;
    const double scale = screen->devicePixelRatio();
    const QRect work = physicalRect(QRectF(screen->availableGeometry()), scale);
    // The target is 1000 by 700 logical pixels, cut to the work area. At scale 1.5 on a work area
    // of 1920 by 1040 that is 1500 by 1040, since 1050 does not fit, set in 210 from the left and
    // 0 from the top.
    const int outerWidth = std::min(int(1000 * scale), work.width());
    const int outerHeight = std::min(int(700 * scale), work.height());
    const QRect outer(work.left() + (work.width() - outerWidth) / 2,
                      work.top() + (work.height() - outerHeight) / 2, outerWidth, outerHeight);

    // Read before the flags change, since that change hides the window and the answer would be
    // lost.
    const bool visible = window->isVisible();
    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    window->setWindowFlags(flags | Qt::Window);
    window->forgetFullScreen();
    window->setMinimumInForce(window->requestedMinimum);
    // Lifts the upper bound that `setFixedSize` gave a window opened as not resizable, which would
    // otherwise stop the resize below.
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Cleared before the move and resize, so that they apply to the normal state.
    window->setWindowState(window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    const QRect logical = logicalRect(outer, scale).toRect();
    window->move(logical.topLeft());
    window->resize(logical.size());
    // Changing the flags hides a window; it comes back without the focus.
    if (visible)
        window->show();
}

void WindowsChannelHost::notifyDisplaysChanged()
{
    // Notes the main window's screen along with the message, so that `notifyIfMainMonitorChanged`
    // does not report the same change once more.
    if (d->mainWindow) {
        d->lastMainScreen = d->mainScreen();
        d->mainScreenNoted = true;
    }
    detach(callWithoutWaiting(d->windowsChannel(), u"onDisplaysChanged"_s, Value()), u"onDisplaysChanged"_s);
}

void WindowsChannelHost::notifyIfMainMonitorChanged()
{
    if (!d->mainWindow)
        return;
    // Called for every step of a move, so it sends only when the screen differs from the noted
    // one: dragging across one monitor sends nothing after the first look. That first look sends,
    // as nothing was noted before.
    QScreen *screen = d->mainScreen();
    if (d->mainScreenNoted && screen == d->lastMainScreen)
        return;
    d->lastMainScreen = screen;
    d->mainScreenNoted = true;
    detach(callWithoutWaiting(d->windowsChannel(), u"onDisplaysChanged"_s, Value()), u"onDisplaysChanged"_s);
}

void WindowsChannelHost::requestClose(const QString &id)
{
    // The window stays open until the main engine calls `closeWindow`; without that call nothing
    // happens to it.
    detach(callWithoutWaiting(d->windowsChannel(), u"onCloseRequested"_s, Value::map({{u"id"_s, id}})),
           u"onCloseRequested"_s);
}

namespace {

/// Ends a move loop when the mouse button is let go anywhere.
class ReleaseWatch final : public QObject
{
public:
    explicit ReleaseWatch(QEventLoop &loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        // `buttons` holds what is still pressed after the release, so letting go of one button
        // while another is down does not end the move.
        if ((type == QEvent::MouseButtonRelease || type == QEvent::NonClientAreaMouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_loop.quit();
        // The release goes on to its receiver, so widgets do not believe the button is still down.
        return false;
    }

private:
    // Not owned: the loop must outlive the watch, which `beginDragMove` ensures by declaring it
    // first.
    QEventLoop &m_loop;
};

} // namespace

// Runs a nested event loop while the button is held, so nearly anything can happen before it
// returns, even the end of the host. False means the host is gone and the caller must not touch
// it; true is also the answer for an unknown id.
bool WindowsChannelHost::beginDragMove(const QString &id)
{
    // A strong copy on the stack, readable after the host and its `d` are deleted.
    const std::shared_ptr<bool> alive = d->alive;
    Private::SecondaryWindowEntry *entry = d->find(id);
    if (!entry)
        return true;
    entry->dragging = true;
    QWidget *window = entry->window.get();
    if (QWindow *handle = window->windowHandle())
        handle->startSystemMove();
    // The move lasts while the button is held; every engine's traffic goes
    // on meanwhile, so a close of this window waits for its end.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Entered only with a button down: if it was let go already, no release would come to end
        // the loop.
        QEventLoop loop;
        ReleaseWatch watch(loop);
        // Installed on the whole application, because the release may go to another window than
        // the one being moved.
        qApp->installEventFilter(&watch);
        loop.exec();
        qApp->removeEventFilter(&watch);
    }
    if (!*alive)
        return false;
    // Looked up afresh, since a forced close during the loop may have erased the entry and `entry`
    // would dangle.
    if (Private::SecondaryWindowEntry *still = d->find(id)) {
        // Cleared before the deferred close is posted, as `runDeferredCloses` passes over windows
        // still marked as dragging.
        still->dragging = false;
        if (still->closePending && d->mainWindow)
            d->postDeferredCloses();
    }
    return true;
}

QStringList WindowsChannelHost::windowIds() const
{
    // In the map's order, by the ids' UTF-8 bytes and not by the time of opening.
    QStringList ids;
    for (const auto &[key, entry] : d->windows)
        ids.append(entry.window->id());
    return ids;
}

// Null when no such window is open. The host keeps ownership, so the pointer ends with the
// window's close.
QWidget *WindowsChannelHost::windowOf(const QString &id) const
{
    const Private::SecondaryWindowEntry *entry = d->find(id);
    return entry ? entry->window.get() : nullptr;
}

bool WindowsChannelHost::isClosePending(const QString &id) const
{
    const Private::SecondaryWindowEntry *entry = d->find(id);
    return entry && entry->closePending;
}

} // namespace kestrovale::host
