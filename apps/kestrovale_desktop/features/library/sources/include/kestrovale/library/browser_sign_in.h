#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/url_launcher.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale {

enum class BrowserSignInEnd { completed, cancelled, failed };
constexpr auto enumNamesOf(BrowserSignInEnd)
{
    return enumNameList(u"BrowserSignInEnd", {u"completed", u"cancelled", u"failed"});
}

struct BrowserSignInResult {
    BrowserSignInEnd end = BrowserSignInEnd::failed;
    /// The callback address, for `completed` only. Holds a one-time code:
    /// never logged or shown.
    QUrl address;
};

/// A sign-in in the user's browser: the address is opened through the
/// launcher and the sign-in completes with the first address of the awaited
/// scheme that reaches the program (`deliver`, fed by the program's URL
/// handler), or ends cancelled (`cancel`: the user's Cancel, the window
/// closed) or failed (nothing could open the browser, or no answer in
/// time). One sign-in at a time: a new one cancels the one before.
class BrowserSignIn final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"BrowserSignIn";

    /// The launcher outlives the sign-in; without one every sign-in fails.
    BrowserSignIn(UrlLauncher *launcher, std::shared_ptr<TimerSource> timers,
                  std::chrono::milliseconds timeLimit = std::chrono::minutes(5), QObject *parent = nullptr);
    ~BrowserSignIn() override;

    QCoro::Task<BrowserSignInResult> signIn(QUrl address, QString callbackScheme);
    /// An address handed to the program; true when a running sign-in
    /// awaited its scheme and completes with it.
    bool deliver(const QUrl &address);
    void cancel();
    bool isRunning() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
