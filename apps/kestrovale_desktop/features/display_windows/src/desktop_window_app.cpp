/*
 * Turns the engine's start arguments into the content of one secondary window. The constructor
 * installs theme and locale, then chooseModel picks the data source and buildSurface makes the
 * widget that reads it, so that order must stay. With a usable port and secret the window joins
 * the loopback show; without them a strip follows the window bus and a detached window says it is
 * not connected. A kind other than "detached" or "overlay" gets an empty page. Teardown runs the
 * other way: the surface, then the models, then the bus.
 */
#include "kestrovale/display_windows/desktop_window_app.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/display_windows/cast_lost_overlay.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/locale_resolution.h"
#include "kestrovale/platform/window_host_channel.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/display_windows/loopback_show_member.h"
#include "kestrovale/display_windows/overlay_surface.h"
#include "kestrovale/display_windows/window_member_model.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The item is a decimal number that must fit 32 bits: "4280391411" gives 0xFF2196F3, while
// "4294967296" is refused, as the cast would cut it down to 0. A missing or bad item gives none,
// and the constructor falls back to defaultAccent.
std::optional<QRgb> accentOf(const WindowBootstrap &bootstrap)
{
    const std::optional<QString> item = bootstrap.item(u"accent"_s);
    if (!item)
        return std::nullopt;
    bool ok = false;
    const qint64 value = item->toLongLong(&ok);
    if (!ok || value < 0 || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return QRgb(value);
}

// Accepts 1 to 65535. "0", "70000" and "abc" count as no port at all, so chooseModel treats them
// like a missing item.
std::optional<int> portOf(const WindowBootstrap &bootstrap)
{
    const std::optional<QString> item = bootstrap.item(u"host_port"_s);
    if (!item)
        return std::nullopt;
    bool ok = false;
    const int port = item->toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

// An empty secret counts as missing, so the window does not try to join with it.
std::optional<QString> secretOf(const WindowBootstrap &bootstrap)
{
    const std::optional<QString> item = bootstrap.item(u"host_secret"_s);
    if (!item || item->isEmpty())
        return std::nullopt;
    return item;
}

/// "Not connected to a session", centred in light grey on the reading ground.
class NotConnectedPage final : public QWidget
{
public:
    explicit NotConnectedPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"display-not-connected"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(DesktopWindowApp::readingGround));
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(QColor(0xC8, 0xCA, 0xD0));
        painter.drawText(rect(), Qt::AlignCenter, l10n::l10n(this).displayNotConnected());
    }
};

} // namespace

DesktopWindowApp::DesktopWindowApp(AppEngine &engine, QWidget *window)
    : QWidget(window), m_engine(engine), m_bootstrap(WindowBootstrap::parse(engine.arguments()))
{
    setObjectName(u"desktop-window-app"_s);
    m_overlayKind = m_bootstrap.kind == u"overlay";
    // A missing item compares unequal to "1", so the window is light unless told otherwise.
    const bool dark = m_bootstrap.item(u"dark"_s) == u"1"_s;
    DeskThemeScope::install(this, DeskColors::forWindow(dark, accentOf(m_bootstrap).value_or(defaultAccent)));
    QStringList items;
    for (auto it = m_bootstrap.items.cbegin(); it != m_bootstrap.items.cend(); ++it)
        items.append(it.key() + u'=' + it.value());
    // The locale is looked up from "key=value" strings, so the parsed items are joined again. Both
    // scopes are installed before buildSurface, whose widgets take their texts and colours from
    // them.
    l10n::LocalizationScope::install(this, l10n::startArgumentLocale(items));
    if (m_overlayKind)
        setAttribute(Qt::WA_TranslucentBackground);
    if (window) {
        // A widget can have only one layout, so one the window already has is used again.
        auto *fill = window->layout() ? window->layout() : new QVBoxLayout(window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
    chooseModel();
    buildSurface();
}

DesktopWindowApp::~DesktopWindowApp()
{
    // The surface reads the models: it goes first.
    delete m_surface;
    m_surface = nullptr;
    // In a detached window this was the surface itself, deleted just above; only the pointer is
    // left to clear.
    m_castLost = nullptr;
    if (m_windowModel)
        m_windowModel->dispose();
    if (m_listener)
        m_listener->dispose();
    if (m_member)
        m_member->dispose();
    // A window model closes the bus in its own dispose, so it is closed here only when no such
    // model took it over.
    if (!m_windowModel && m_bus)
        m_bus->close();
}

// Made on first use, so a window that needs no bus opens none. The channel is shared with the
// window model.
WindowBusChannel &DesktopWindowApp::bus()
{
    if (!m_bus)
        m_bus = std::make_shared<WindowBusChannel>(m_engine.endpoint(), m_bootstrap.id);
    return *m_bus;
}

void DesktopWindowApp::closeWindow()
{
    detach(WindowHostChannel::closeSelf(m_engine.endpoint()), u"window close"_s);
}

void DesktopWindowApp::chooseModel()
{
    const std::optional<int> port = portOf(m_bootstrap);
    const std::optional<QString> secret = secretOf(m_bootstrap);
    // A strip can still show the script without a show, fed by the main window over the bus. Other
    // kinds have no such source and leave here without a model.
    if (m_overlayKind && (!port || !secret)) {
        bus();
        m_windowModel = std::make_unique<WindowMemberModel>(m_bus);
        return;
    }
    if (!port || !secret)
        return;
    const std::optional<QString> name = m_bootstrap.item(u"member_name"_s);
    m_member = std::make_unique<LoopbackShowMember>(
        m_engine.sharedTimers(),
        LoopbackJoin{.port = *port,
                     .deviceId = localDisplayIdPrefix.toString() + m_bootstrap.id,
                     .memberName = name && !name->isEmpty() ? *name : u"Screen"_s,
                     .secret = *secret});
    const QPointer<DesktopWindowApp> self(this);
    // The leader ending the show closes this window; the guarded pointer makes a late call
    // harmless.
    m_member->model().onEnded = [self] {
        if (self)
            self->closeWindow();
    };
    // Reached only when a member was made. buildSurface relies on this: a detached window with a
    // member also has a listener.
    if (m_bootstrap.kind == u"detached")
        m_listener = std::make_unique<LostLeaderListener>(m_engine.endpoint(), m_bootstrap.id);
}

void DesktopWindowApp::buildSurface()
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    const QPointer<DesktopWindowApp> self(this);
    const auto close = [self] {
        if (self)
            self->closeWindow();
    };
    if (m_bootstrap.kind == u"detached") {
        if (!m_member) {
            m_surface = new NotConnectedPage(this);
        } else {
            // Owned by the app because the surface gets only a raw pointer; the destructor deletes
            // the surface before this member goes.
            m_fullScreen = std::make_unique<PrompterFullScreen>(windowHostFullScreen(m_engine.endpoint()));
            auto *display = new DisplaySurface(m_engine,
                                               {.model = &m_member->model(),
                                                .displayScope = m_bootstrap.displayKey(),
                                                .onClose = close,
                                                .fullScreen = m_fullScreen.get()},
                                               this);
            m_castLost = new CastLostOverlay(m_engine, WallClock::system(), display, this);
            LostLeaderListener *listener = m_listener.get();
            m_castLost->onElapsed = [listener] { listener->set(std::nullopt); };
            const auto follow = [this] {
                const std::optional<LostLeaderNote> &note = m_listener->value();
                m_castLost->setLost(note ? note->deadline : std::nullopt, note ? note->from : QString());
            };
            // With the overlay as context the connection ends when the overlay is deleted, so
            // follow cannot reach it afterwards although the listener lives on.
            connect(listener, &Observable::changed, m_castLost, follow);
            // A note that was set before the connection was made sends no further signal, so it is
            // read once here.
            follow();
            m_surface = m_castLost;
        }
    } else if (m_overlayKind) {
        // One of the two models exists here, since chooseModel gives a strip either a member or a
        // window model.
        OverlaySurfaceInputs inputs{.model = m_member
                                        ? static_cast<MemberDisplayModel *>(&m_member->model())
                                        : static_cast<MemberDisplayModel *>(m_windowModel.get()),
                                    .windowId = m_bootstrap.id,
                                    .onClose = close};
        // Without a membership these three stay empty, which tells the surface to report nothing
        // and to expect no version. They hold a raw model pointer, valid because the surface is
        // deleted before the member.
        if (m_member) {
            SessionDisplayModel *model = &m_member->model();
            inputs.version = [model] { return model->versionOnScreen(); };
            inputs.wirePosition = [model] { return model->rawPosition(); };
            inputs.sendStripState = [model](const StripState &state) { model->sendStripState(state); };
        }
        m_surface = new OverlaySurface(m_engine, std::move(inputs), this);
    } else {
        m_surface = new QWidget(this);
        m_surface->setObjectName(u"empty-page"_s);
    }
    fill->addWidget(m_surface);
}

void DesktopWindowApp::paintEvent(QPaintEvent *)
{
    // The strip's ground decides what shows through. A fill here would lie behind its transparent
    // pixels and make them opaque.
    if (m_overlayKind)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(readingGround));
}

} // namespace kestrovale
