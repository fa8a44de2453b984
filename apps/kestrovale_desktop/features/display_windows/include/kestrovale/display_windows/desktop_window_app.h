#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/platform/desktop_windows.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale {

class CastLostOverlay;
class LostLeaderListener;
class LoopbackShowMember;
class MemberDisplayModel;
class PrompterFullScreen;
class WindowBusChannel;
class WindowMemberModel;

/// The root of a secondary window's engine. From the window's start items
/// it chooses what feeds the window and what shows it:
/// - a display window ("detached") with the show's port and secret joins the
///   main window's show over 127.0.0.1 as the display member "display:" +
///   its id and shows the display surface under the lost-leader banner;
///   without them it says "Not connected to a session";
/// - an overlay strip ("overlay") joins the same way and shows the overlay
///   surface; without the port or the secret it follows its window bus;
/// - any other kind shows an empty page.
/// A show that ends closes the window. Disposal leaves the show and closes
/// the bus.
class DesktopWindowApp final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb defaultAccent = 0xFFFF375F;
    static constexpr QRgb readingGround = 0xFF08090B;

    /// Fills `window` (the engine's view) when given.
    DesktopWindowApp(AppEngine &engine, QWidget *window);
    ~DesktopWindowApp() override;

    const WindowBootstrap &bootstrap() const { return m_bootstrap; }
    /// The member of the show, when the window joined one.
    LoopbackShowMember *member() const { return m_member.get(); }
    WindowMemberModel *windowModel() const { return m_windowModel.get(); }
    LostLeaderListener *lostLeader() const { return m_listener.get(); }
    /// The display window's banner over its surface; null otherwise.
    CastLostOverlay *castLost() const { return m_castLost; }
    /// The surface shown (display, overlay, not connected or empty page).
    QWidget *surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseModel();
    void buildSurface();
    WindowBusChannel &bus();
    void closeWindow();

    AppEngine &m_engine;
    WindowBootstrap m_bootstrap;
    std::unique_ptr<LoopbackShowMember> m_member;
    std::unique_ptr<WindowMemberModel> m_windowModel;
    std::unique_ptr<LostLeaderListener> m_listener;
    std::unique_ptr<PrompterFullScreen> m_fullScreen;
    std::shared_ptr<WindowBusChannel> m_bus;
    CastLostOverlay *m_castLost = nullptr;
    QWidget *m_surface = nullptr;
    bool m_overlayKind = false;
};

} // namespace kestrovale
