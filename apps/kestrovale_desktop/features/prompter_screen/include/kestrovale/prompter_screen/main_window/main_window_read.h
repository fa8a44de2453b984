#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/shell/operator_door.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class PrompterFullScreen;
class PrompterSession;

/// What the screen of a read shown over the main window is made with.
struct MainWindowReadSurfaceInputs {
    std::shared_ptr<PrompterSession> session;
    /// Takes the read off the main window (`MainWindowRead::close`).
    std::function<void()> onClose;
    /// The read's full-screen switch, or null.
    std::shared_ptr<PrompterFullScreen> fullScreen;
    /// Opens the read's script in the editor beside the read.
    std::function<void(PrompterSession &session)> onOpenEditor;
    /// The shell's door to operating the show, or null.
    QPointer<OperatorDoor> operatorDoor;
    /// Touch-sized controls; the main window's callers ask for them.
    bool touch = true;
};

/// Makes the prompter screen of a read for a host; the screen's parent is
/// the host. The prompter surface installs its own at start-up:
///
///     MainWindowRead::of(engine).setSurfaceFactory([](const MainWindowReadSurfaceInputs &inputs,
///                                                     QWidget *host) { return new PrompterSurface(inputs, host); });
///
/// Without one, hosts lay a bare dark screen over the page that takes the
/// read's keys.
using MainWindowReadSurfaceFactory
    = std::function<QWidget *(const MainWindowReadSurfaceInputs &inputs, QWidget *host)>;

/// Seams of the holder; the defaults serve the app.
struct MainWindowReadSettings {
    /// Runs the action once the main window has drawn its next frame.
    std::function<void(std::function<void()> action)> afterNextFrame;
};

/// The one read shown over the main window's page, one holder per engine
/// (`of`, made at first use). Each `show` holds the read (`acquireSurface`)
/// and each let-go releases that one hold, which ends the read when nothing
/// else holds it. The read is let go when it is closed, replaced by another,
/// ended, when the user navigates elsewhere in the main window (the app
/// state's place differs from the one at `show`), and when the last host
/// leaves the page: a host that is only moved keeps it.
class MainWindowRead final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"MainWindowRead";
    /// The identity of the read's screen: one screen per shown read, moved
    /// (not rebuilt) into whichever host shows it.
    static constexpr QStringView surfaceKey = u"main-window-read";

    explicit MainWindowRead(AppEngine &engine, MainWindowReadSettings settings = {});
    ~MainWindowRead() override;

    /// The engine's holder, registered with its services at first use.
    static MainWindowRead &of(AppEngine &engine);

    /// Shows the read over the main window; ends when this read is let go.
    /// Showing the read already shown takes no second hold and waits for
    /// the same let-go. `onShown` runs after the next frame.
    QCoro::Task<void> show(std::shared_ptr<PrompterSession> session,
                           std::shared_ptr<PrompterFullScreen> fullScreen, bool touch = true,
                           std::function<void()> onShown = {});
    /// Lets the shown read go.
    void close();

    /// The read shown, or null.
    PrompterSession *session() const;
    std::shared_ptr<PrompterSession> sharedSession() const;
    PrompterFullScreen *fullScreenSwitch() const;
    /// The shown read's switch is on; false with none.
    bool fullScreen() const;
    bool touch() const;
    /// The hosts in the page tree now.
    int hosts() const;

    void setSurfaceFactory(MainWindowReadSurfaceFactory factory);

    // For `MainWindowReadHost`.
    void hostEntered();
    void hostLeft();
    /// The screen of the shown read, made by the factory on first use; null
    /// while nothing is shown.
    QWidget *surfaceFor(QWidget *host);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// The element of the main window's page tree that shows its child, and,
/// while a read is shown over the main window, the read's screen over it.
/// The child stays alive (hidden) underneath, keeping its state.
class MainWindowReadHost final : public QWidget
{
    Q_OBJECT

public:
    MainWindowReadHost(MainWindowRead &read, QWidget *child, QWidget *parent = nullptr);
    ~MainWindowReadHost() override;

    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QPointer<MainWindowRead> m_read;
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_surface;
    ScopedConnection m_watch;
};

} // namespace kestrovale
