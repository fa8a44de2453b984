#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// How a secondary window is made.
struct WindowConfig {
    QSize size;
    std::optional<QSize> minimumSize;
    std::optional<QString> title;
    bool resizable = true;
    bool borderless = false;
    bool alwaysOnTop = false;
    std::optional<QString> display;
    friend bool operator==(const WindowConfig &, const WindowConfig &) = default;
};

/// The desktop's secondary windows as the main engine opens and closes them.
/// It notifies `changed` when windows open and close.
class DesktopWindows : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopWindows";

    ~DesktopWindows() override = default;

    /// True while the window is recorded as open.
    virtual bool isOpen(const QString &id) const = 0;
    /// Unless the id is open, asks the host for the window; a refusal leaves
    /// it not open. `kind` is "detached" or "overlay".
    virtual QCoro::Task<void> openWindow(QStringList arguments, WindowConfig config, QString id, QString kind)
        = 0;
    virtual QCoro::Task<void> closeWindow(QString id) = 0;

Q_SIGNALS:
    void changed();
};

/// The start items of a secondary window.
struct WindowBootstrap {
    /// "host_port=", "host_secret=" and, when the name is not empty, "member_name=".
    static QStringList encodeDisplayJoin(const QString &name, int port, const QString &secret);
    /// "display_key=" and the key.
    static QStringList encodeDisplayKey(const QString &key);
};

} // namespace kestrovale
