#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/update/desk_update_gate.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Whether the app is in a state the update wall must not cover (this
/// computer shows or accepts a cast, an overlay strip window is open), and
/// a signal for when that answer may have changed.
struct DeskUpdateBusy {
    std::function<bool()> isBusy;
    QPointer<Observable> changes;
};

/// Tells its listeners, one turn after the navigator's pages or overlays
/// changed, that what covers the home screen may have changed. One per
/// engine, made on first use over the engine's navigator.
class DeskUpdateRouteObserver final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DeskUpdateRouteObserver";

    static DeskUpdateRouteObserver &of(AppEngine &engine);
    explicit DeskUpdateRouteObserver(Navigator &navigator);

private:
    void schedule();
    bool m_scheduled = false;
};

/// True exactly while the update wall is shown; read by the update icon.
class DeskUpdateWindowShowing final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DeskUpdateWindowShowing";

    static DeskUpdateWindowShowing &of(AppEngine &engine);

    bool value() const { return m_value; }
    /// Notifies only when the value changes.
    void set(bool value);

private:
    bool m_value = false;
};

/// Opens an address in the user's applications; false when it was not opened.
using DeskUpdateLaunch = std::function<bool(const QUrl &url)>;

/// Opens the gate's update page; when that fails, the channel's web page
/// (when it is another address).
void openDeskUpdatePage(const DeskUpdateGate &gate, const DeskUpdateLaunch &launch);

struct DeskUpdateHostSettings {
    /// Whether a read is running; the engine scope's current read when not given.
    std::function<bool()> readRunning;
    /// The host's URL launcher when not given.
    DeskUpdateLaunch launch;
};

/// Wraps the main window's content and lays the update wall over it while
/// the gate holds a required update that is not postponed and the app is
/// calm: no read, no busy activity, nothing open over the home screen, the
/// busy test false. "Later" (Escape) postpones for 600 s; "Update" (Enter)
/// opens the update page.
class DeskUpdateHost final : public QWidget
{
    Q_OBJECT

public:
    DeskUpdateHost(AppEngine &engine, DeskUpdateGate &gate, QWidget *child, DeskUpdateBusy busy = {},
                   DeskUpdateHostSettings settings = {}, QWidget *parent = nullptr);
    ~DeskUpdateHost() override;

    /// A launcher over the host's URL launcher; false without one.
    static DeskUpdateLaunch hostLaunch(AppEngine &engine);

    QWidget *child() const;
    /// The wall while shown, else null.
    QWidget *wall() const;
    bool showing() const;
    /// Whether the wall may be shown now.
    bool calm() const;

    void setGate(DeskUpdateGate &gate);
    void setBusy(DeskUpdateBusy busy);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void attach();
    void evaluate();
    void onRead();
    void placeWall();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
