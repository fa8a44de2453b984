#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/session/strip_look.h"

#include <QRectF>

#include <QPointer>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The main window's keeping of what strips and display windows save: it
/// serves "kestrovale/striphost" on the main engine, so that the main window
/// stays the only writer of the strip's look, overlay flag and frames and of
/// the display settings. A secondary window hands each change over; only
/// when nothing takes it (no relay in this engine, no keeper on the main
/// side yet, or an error answered) does it write the change itself.
class StripKeeper
{
public:
    static constexpr QStringView channelName = u"kestrovale/striphost";

    /// Hands the strip's look to the main window ("keepLook" {"look"}),
    /// else writes "strip.look" here. A local write that fails is told on
    /// the engine's diagnostics; a failure of the channel itself is the
    /// error.
    static QCoro::Task<Result<void, MethodResult>> keepLook(AppEngine &engine, StripLook look);
    /// The same for the overlay flag ("keepOverlay" {"on"}, "strip.overlay").
    static QCoro::Task<Result<void, MethodResult>> keepOverlay(AppEngine &engine, bool on);
    /// The same for the strip's frame on a display ("keepFrame" {"display",
    /// "frameKey", "x", "y", "width", "height"}); written here through the
    /// strip's frame store, which writes nothing for an empty display id.
    static QCoro::Task<Result<void, MethodResult>> keepFrame(AppEngine &engine, QRectF frame,
                                                             QString displayId);

    /// Offers a display window's settings to the main window ("keepDisplay"
    /// with {"settings", "scope"}; "scope" only when there is one). True
    /// when the main window took them; false when nothing serves the
    /// channel here (the main window's own engine) or the host answered a
    /// platform error; a failure of the channel itself is the error.
    static QCoro::Task<Result<bool, MethodResult>> keepDisplay(AppEngine &engine, Value settings,
                                                               std::optional<QString> scope);

    /// Serves the channel on the main engine until destroyed.
    explicit StripKeeper(AppEngine &mainEngine);
    ~StripKeeper();
    StripKeeper(const StripKeeper &) = delete;
    StripKeeper &operator=(const StripKeeper &) = delete;

    /// One call on the channel, answered once its write is done, so that one
    /// window's changes land in the order sent. "keepDisplay" with a
    /// settings map writes it under the scope given; "keepLook" with a
    /// "look" map, "keepOverlay" with a boolean "on" and "keepFrame" with a
    /// text "display" write the strip's keys; a "frameKey" other than one
    /// ending ".frame" is refused, so that another window names a frame
    /// store and never some other preference. What does not decode is
    /// logged and dropped, except a frame without its four numbers, which
    /// is answered with an error so that the sender keeps it itself. Any
    /// other method is not served.
    QCoro::Task<MethodResult> keep(MethodCall call) const;

private:
    static QCoro::Task<MethodResult> serve(QPointer<AppEngine> engine, MethodCall call);
    static QCoro::Task<MethodResult> serveDisplay(QPointer<AppEngine> engine, Value arguments);
    static QCoro::Task<MethodResult> serveStrip(QPointer<AppEngine> engine, MethodCall call);

    QPointer<AppEngine> m_engine;
};

} // namespace kestrovale
