#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/engine/observable.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class CastLostOverlay;
class DisplaySurface;
class MemberDisplayModel;

/// Where a cast to this computer shows.
enum class CastScreenPlan {
    mainWindow,   ///< over the main window
    reuseDisplay, ///< one of this computer's display windows is in the show and shows it
};
constexpr auto enumNamesOf(CastScreenPlan)
{
    return enumNameList(u"CastScreenPlan", {u"mainWindow", u"reuseDisplay"});
}

/// `reuseDisplay` while a display window of this computer is a member of the
/// local show, else `mainWindow`.
CastScreenPlan castScreenPlan(const DesktopConnectivity &hub);

/// What the cast screen is made with.
struct CastScreenSettings {
    /// Makes the member model that joins the local show at the port as the
    /// display "display:cast" named "Screen" with the host's secret. Without
    /// it no cast screen can show.
    std::function<std::unique_ptr<MemberDisplayModel>(int port, const QString &deviceId, const QString &name,
                                                      const QString &secret)>
        memberModel;
    /// The clock of the lost-cast countdown; the computer's when empty.
    std::shared_ptr<WallClock> wallClock;
    /// Switches the main window to and from full screen; its window-management
    /// plug-in's when empty.
    FullScreenCall setFullScreen;
    /// The widget the cast screen covers, which carries the window's theme
    /// and language (the main window's root); the engine's window when none.
    QPointer<QWidget> over;
};

/// A cast shown in the main window: a full-window display surface over a
/// member model of the local show, under the lost-cast banner. It closes
/// when the cast ends, when the caster shows this screen in the strip form,
/// or when the viewer leaves (close button, Escape), which leaves the cast.
class CastScreen : public QWidget
{
    Q_OBJECT

public:
    CastScreen(AppEngine &engine, DesktopConnectivity &hub, int port, CastScreenSettings settings,
               QWidget *parent = nullptr);
    ~CastScreen() override;

    DisplaySurface *surface() const { return m_surface; }
    CastLostOverlay *overlay() const { return m_overlay; }
    PrompterFullScreen &fullScreen() { return m_fullScreen; }
    MemberDisplayModel *model() const { return m_model.get(); }
    bool isClosed() const { return m_closed; }

    /// Leaves the cast session and closes the screen.
    void leave();
    /// Closes the screen (once), taking it off the navigator.
    void close();

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void closeWhenCastEnds();
    void closeWhenFullOff();

    AppEngine &m_engine;
    QPointer<DesktopConnectivity> m_hub;
    std::unique_ptr<MemberDisplayModel> m_model;
    PrompterFullScreen m_fullScreen;
    CastLostOverlay *m_overlay = nullptr;
    DisplaySurface *m_surface = nullptr;
    bool m_closed = false;
    QMetaObject::Connection m_hubWatch;
    QMetaObject::Connection m_fullWatch;
};

/// Shows the cast over the main window unless a display window of this
/// computer shows it, the caster asked for the strip form or the local show
/// does not run; pauses a playing read first. Completes once the cast
/// screen closed, at once when none was shown.
QCoro::Task<void> showCastScreen(AppEngine &engine, DesktopConnectivity &hub, CastScreenSettings settings);

/// Wraps the main window's page and raises the cast screen when a cast
/// arrives: not while an add-device sheet is open (then once the last one
/// closed, if the cast is still on), and again when the caster switches this
/// screen back to the full form. One cast screen at a time.
class CastScreenHost : public QWidget
{
    Q_OBJECT

public:
    CastScreenHost(AppEngine &engine, DesktopConnectivity &hub, QWidget *page, CastScreenSettings settings,
                   QWidget *parent = nullptr);
    ~CastScreenHost() override;

    QWidget *page() const { return m_page; }
    bool showing() const { return m_showing; }

private:
    void onArrival();
    void onSheets();
    void onFull();
    bool castOn() const;

    AppEngine &m_engine;
    QPointer<DesktopConnectivity> m_hub;
    QWidget *m_page;
    CastScreenSettings m_settings;
    bool m_showing = false;
    QMetaObject::Connection m_arrivals;
    QMetaObject::Connection m_full;
    ScopedConnection m_sheets;
};

} // namespace kestrovale
