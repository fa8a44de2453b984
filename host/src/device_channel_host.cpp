#include "kestrovale/host/device_channel_host.h"

#include "kestrovale/engine/method_channel.h"

#include <QFileInfo>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

bool runsInLinuxPackage(const QProcessEnvironment &environment,
                        const std::function<bool(const QString &path)> &fileExists)
{
    if (fileExists(u"/.flatpak-info"_s) || !environment.value(u"FLATPAK_ID"_s).isEmpty())
        return true;
    return !environment.value(u"SNAP"_s).isEmpty() && !environment.value(u"SNAP_NAME"_s).isEmpty();
}

namespace {

/// Timers of this (the event loop's) thread fire when due, not up to the
/// default 50 µs later; 0 gives the default back.
void setTimerSlack(bool exact)
{
    prctl(PR_SET_TIMERSLACK, exact ? 1UL : 0UL, 0UL, 0UL, 0UL);
}

std::optional<QString> activityId(const Value &arguments)
{
    const auto id = arguments[u"id"].asText();
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

MethodResult noId()
{
    return MethodResult::platformError(u"args"_s, u"no id"_s);
}

} // namespace

DeviceChannelHost::DeviceChannelHost(std::shared_ptr<ChannelEndpoint> mainEnd,
                                     DeviceChannelHostSettings settings)
    : m_mainEnd(std::move(mainEnd))
{
    if (!settings.isPackaged) {
        settings.isPackaged = [] {
            return runsInLinuxPackage(QProcessEnvironment::systemEnvironment(),
                                      [](const QString &path) { return QFileInfo::exists(path); });
        };
    }
    // Asked once: the answer cannot change while the process runs.
    const bool packaged = settings.isPackaged();
    MethodChannel(m_mainEnd, channelName.toString())
        .setMethodCallHandler([packaged,
                               held = m_readActivities](MethodCall call) -> QCoro::Task<MethodResult> {
            co_return [&] {
                if (call.method == u"isPackaged"_s)
                    return MethodResult::ok(Value(packaged));
                if (call.method == u"requestReview"_s)
                    return MethodResult::ok(Value(false));
                if (call.method == u"beginReadActivity"_s) {
                    const auto id = activityId(call.arguments);
                    if (!id)
                        return noId();
                    if (held->isEmpty())
                        setTimerSlack(true);
                    held->insert(*id);
                    return MethodResult::ok();
                }
                if (call.method == u"endReadActivity"_s) {
                    const auto id = activityId(call.arguments);
                    if (!id)
                        return noId();
                    if (held->remove(*id) && held->isEmpty())
                        setTimerSlack(false);
                    return MethodResult::ok();
                }
                if (call.method == u"endAllReadActivities"_s) {
                    if (!held->isEmpty()) {
                        held->clear();
                        setTimerSlack(false);
                    }
                    return MethodResult::ok();
                }
                return MethodResult::missing();
            }();
        });
}

DeviceChannelHost::~DeviceChannelHost()
{
    MethodChannel(m_mainEnd, channelName.toString()).setMethodCallHandler({});
    if (!m_readActivities->isEmpty()) {
        m_readActivities->clear();
        setTimerSlack(false);
    }
}

QStringList DeviceChannelHost::readActivities() const
{
    QStringList ids(m_readActivities->begin(), m_readActivities->end());
    ids.sort();
    return ids;
}

} // namespace kestrovale::host
