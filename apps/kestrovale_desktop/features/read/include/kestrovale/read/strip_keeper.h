#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/method_channel.h"

#include <QPointer>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The main window's keeping of what display windows save: it serves
/// "kestrovale/striphost" on the main engine, so that the main window stays
/// the only writer of the display settings.
class StripKeeper
{
public:
    static constexpr QStringView channelName = u"kestrovale/striphost";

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

    /// One call on the channel. "keepDisplay" with a settings map writes it
    /// under the scope given into the main window's preferences; settings
    /// that do not decode are logged and dropped, and any other method is
    /// not served.
    QCoro::Task<MethodResult> keep(MethodCall call) const;

private:
    static QCoro::Task<MethodResult> serve(QPointer<AppEngine> engine, MethodCall call);

    QPointer<AppEngine> m_engine;
};

} // namespace kestrovale
