#pragma once

#include <QMap>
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

    /// A secondary window's start arguments as its engine gets them: the
    /// window id, its kind, then "key=value" items (an item without "=" is
    /// skipped, a later item of a key wins).
    static WindowBootstrap parse(const QStringList &arguments);

    QString id;
    QString kind;
    QMap<QString, QString> items;

    /// The value of an item; none when absent.
    std::optional<QString> item(const QString &key) const;
    /// "display_key", when present and not empty.
    std::optional<QString> displayKey() const;
};

} // namespace kestrovale
