#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/prompter_screen/operator/operator_desk.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace kestrovale {

class AppEngine;
class DeskButton;
class DeskField;
class DeskIcon;
class DeskIconButton;
class DeskStepper;
class DesktopConnectivity;
class HoverRow;
class PrompterSession;

/// Opens the operator page over the main window of `context` for the read of
/// `script`: unless the hub follows another host, the read is started (the
/// running read of the same script is reused) on the present targets. Ends
/// when the page closes, at once when `context` went away meanwhile.
QCoro::Task<void> showOperatorWindow(QPointer<QWidget> context, QStringList presentTargets, Script script);

/// The join sheet over the window of `context`; true when a host was joined.
QCoro::Task<bool> showOperatorJoinSheet(QPointer<QWidget> context, DesktopConnectivity *hub);

/// The control desk of a read for a second person: the text as sentence
/// lines with the reader's line, the transport, the timers, the status and
/// the devices. Local, it drives the read it was given; joined to another
/// host (through its header's join sheet), it shows that host's read and
/// steers it with session commands. It holds the read while it is open and
/// leaves a joined host when it closes.
class OperatorWindow final : public QWidget
{
    Q_OBJECT

public:
    /// `hub` falls back to the registered one; `session` may be null.
    OperatorWindow(AppEngine &engine, Script script, std::shared_ptr<PrompterSession> session,
                   DesktopConnectivity *hub, QWidget *parent = nullptr);
    ~OperatorWindow() override;

    // What the page shows.
    const QList<OperatorLine> &lines() const { return m_lines; }
    bool joined() const;
    bool viewPlaying() const;
    int viewWord() const;
    double viewSpeed() const;
    const PrompterScript &viewScript() const;
    OperatorStatus status() const;
    OperatorTimers timers() const;
    QList<OperatorDevice> devices() const;
    QString title() const;

    // What its controls do.
    void playPause();
    void reset();
    void nudgeSpeed(double delta);
    void rewind();
    void seekTo(int word);
    void chooseMode(FollowMode mode);
    /// Opens the join sheet; once a host is joined the page follows it.
    QCoro::Task<void> joinHost();
    QCoro::Task<void> leaveHost();
    /// Lets go of the read and of a joined host; `closed` follows.
    void closePage();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    /// Lets go of the read, the host and the streams, once.
    void release();
    void listen();
    void unlisten();
    void refresh();
    void showDevices(const QList<OperatorDevice> &devices);
    void rebuildLines(const PrompterScript &script);
    void applySnapshot(const SessionSnapshot &snapshot);
    void applyScript(const SessionScriptMessage &message);
    bool local() const;

    struct Widgets;
    AppEngine &m_engine;
    Script m_script;
    std::shared_ptr<PrompterSession> m_session;
    QPointer<DesktopConnectivity> m_hub;
    bool m_holdsSurface = false;
    bool m_closed = false;
    PrompterScript m_memberScript;
    QList<OperatorLine> m_lines;
    std::optional<PrompterScript> m_linesScript;
    std::optional<QString> m_remoteTitle;
    int m_memberWord = 0;
    bool m_memberPlaying = true;
    double m_memberSpeed = 1.0;
    QList<QMetaObject::Connection> m_remote;
    QList<QMetaObject::Connection> m_watch;
    std::unique_ptr<Widgets> m_ui;
};

/// The modal sheet that joins another host's show as its operator: the
/// joinable hosts of the device registry, the PIN, and the join button.
class OperatorJoinSheet final : public QWidget
{
    Q_OBJECT

public:
    OperatorJoinSheet(DesktopConnectivity *hub, std::function<void(bool joined)> onDone,
                      QWidget *parent = nullptr);
    ~OperatorJoinSheet() override;

    QList<KnownDevice> hosts() const { return m_hosts; }
    std::optional<QString> selected() const;
    void select(const QString &deviceId);
    void setPin(const QString &pin);
    QString error() const { return m_error.value_or(QString()); }
    bool canJoin() const;
    QCoro::Task<void> join();

private:
    void rebuildHosts();
    void restyle();

    /// A host's row of the list, restyled in place as the choice moves.
    struct HostRow {
        QString deviceId;
        HoverRow *row = nullptr;
        DeskIcon *icon = nullptr;
    };

    QPointer<DesktopConnectivity> m_hub;
    std::function<void(bool)> m_onDone;
    QList<KnownDevice> m_hosts;
    std::optional<QString> m_selected;
    bool m_joining = false;
    std::optional<QString> m_error;
    QWidget *m_list = nullptr;
    QList<HostRow> m_rows;
    bool m_rowsShown = false;
    DeskField *m_pin = nullptr;
    QLabel *m_errorLabel = nullptr;
    DeskButton *m_join = nullptr;
};

} // namespace kestrovale
