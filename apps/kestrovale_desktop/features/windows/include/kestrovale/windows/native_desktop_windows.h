#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/platform/desktop_windows.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

namespace kestrovale {

/// The main engine's client of the host's "kestrovale/windows": it opens
/// and closes the secondary windows, remembers which are open (in opening
/// order), lists the displays and asks where a window stands, and serves
/// the host's "onCloseRequested" {"id"} (closing the window, since a
/// secondary window never closes itself) and "onDisplaysChanged".
///
/// Every call tells three outcomes apart: no handler on the channel is
/// quiet, an error the host answered is one diagnostic line
/// ("DesktopWindows.openWindow(<id>) failed: <message>", ...), and any other
/// failure is the caller's (open and close, which answer nothing, log it).
class NativeDesktopWindows final : public DesktopWindows
{
    Q_OBJECT

public:
    static constexpr QStringView channelName = u"kestrovale/windows";

    /// `themeArguments` gives the items appended to every window's start
    /// items, read when the window is opened.
    NativeDesktopWindows(AppEngine &engine, std::function<QStringList()> themeArguments);
    ~NativeDesktopWindows() override;

    bool isOpen(const QString &id) const override;
    /// The open windows' ids, in opening order.
    QStringList openIds() const;
    /// The items a window would be started with after its own.
    QStringList themeArguments() const;

    /// Unless the id is open, asks the host with the caller's items and the
    /// theme items; records the window only when the host answers true.
    QCoro::Task<void> openWindow(QStringList arguments, WindowConfig config, QString id,
                                 QString kind) override;
    /// Forgets the window and tells the listeners, then asks the host; an id
    /// that is not open calls nothing.
    QCoro::Task<void> closeWindow(QString id) override;
    QCoro::Task<Result<std::optional<QList<DesktopDisplay>>, MethodResult>> listDisplays() override;
    QCoro::Task<Result<std::optional<DesktopWindowPlacement>, MethodResult>> placementOf(QString id) override;
    QCoro::Task<Result<void, MethodResult>> makeOrdinary(QString id) override;

    /// The "openWindow" map of a window: "id", "kind", "args", "width",
    /// "height", "minWidth", "minHeight" (null without a minimum), "title"
    /// (null without one), "resizable", "borderless", "alwaysOnTop", and
    /// "display" only when the configuration names one.
    static Value openRequest(const QString &id, const QString &kind, const QStringList &arguments,
                             const WindowConfig &config);
    /// A display of the host's list; none for an entry that is not a map
    /// with a non-empty text "id" and four numbers.
    static std::optional<DesktopDisplay> displayOf(const Value &entry);
    /// A placement of the host's answer; none unless it is a map of four numbers.
    static std::optional<DesktopWindowPlacement> placementOfValue(const Value &answer);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
