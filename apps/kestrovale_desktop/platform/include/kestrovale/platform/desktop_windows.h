#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/method_channel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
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

/// One display as the host lists it; bounds in logical pixels.
struct DesktopDisplay {
    QString id;
    /// Trimmed; empty when the host gives none.
    QString name;
    QRectF bounds;
    bool main = false;
    bool builtIn = false;
    friend bool operator==(const DesktopDisplay &, const DesktopDisplay &) = default;
};

/// Where an open secondary window stands.
struct DesktopWindowPlacement {
    /// The display it is on; none when the host names none.
    std::optional<QString> display;
    QRectF bounds;
    /// The window covers its display.
    bool fills = false;
    friend bool operator==(const DesktopWindowPlacement &, const DesktopWindowPlacement &) = default;
};

/// The desktop's secondary windows as the main engine opens and closes them.
/// It notifies `changed` when windows open and close, and `displaysChanged`
/// when the host reports that the displays may have changed. The queries
/// answer none where no host serves them; a failure of the channel itself
/// is the error.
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

    /// The computer's displays; none where the host lists none.
    virtual QCoro::Task<Result<std::optional<QList<DesktopDisplay>>, MethodResult>> listDisplays()
    {
        co_return std::optional<QList<DesktopDisplay>>{};
    }
    /// Where an open window stands; none for a window that is not open.
    virtual QCoro::Task<Result<std::optional<DesktopWindowPlacement>, MethodResult>> placementOf(QString id)
    {
        Q_UNUSED(id);
        co_return std::optional<DesktopWindowPlacement>{};
    }
    /// Turns an open window into an ordinary framed window of its display.
    virtual QCoro::Task<Result<void, MethodResult>> makeOrdinary(QString id)
    {
        Q_UNUSED(id);
        co_return Result<void, MethodResult>{};
    }

Q_SIGNALS:
    void changed();
    void displaysChanged();
};

/// The start items of a secondary window.
struct WindowBootstrap {
    /// "host_port=", "host_secret=" and, when the name is not empty, "member_name=".
    static QStringList encodeDisplayJoin(const QString &name, int port, const QString &secret);
    /// "display_key=" and the key.
    static QStringList encodeDisplayKey(const QString &key);
    /// The items of the main window's look that every secondary window
    /// gets: "locale=" only with a non-empty language code, "dark=" (1 or
    /// 0) and "accent=" (32-bit ARGB as a decimal, 4294915935 for
    /// 0xFFFF375F).
    static QStringList encodeTheme(quint32 accentArgb, bool dark, const std::optional<QString> &languageCode);

    /// A secondary window's start arguments as its engine gets them: the
    /// window id, its kind, then "key=value" items (an item without "=" or
    /// with an empty key is skipped, a later item of a key wins, except that
    /// an empty "locale", "host_secret", "member_name" or "display_key"
    /// leaves the earlier one).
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
