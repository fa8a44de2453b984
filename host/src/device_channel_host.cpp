#include "kestrovale/host/device_channel_host.h"

#include "kestrovale/engine/method_channel.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

bool runsInLinuxPackage(const QProcessEnvironment &environment,
                        const std::function<bool(const QString &path)> &fileExists)
{
    if (fileExists(u"/.flatpak-info"_s) || !environment.value(u"FLATPAK_ID"_s).isEmpty())
        return true;
    return !environment.value(u"SNAP"_s).isEmpty() && !environment.value(u"SNAP_NAME"_s).isEmpty();
}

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
        .setMethodCallHandler([packaged](MethodCall call) -> QCoro::Task<MethodResult> {
            if (call.method == u"isPackaged"_s)
                co_return MethodResult::ok(Value(packaged));
            if (call.method == u"requestReview"_s)
                co_return MethodResult::ok(Value(false));
            co_return MethodResult::missing();
        });
}

DeviceChannelHost::~DeviceChannelHost()
{
    MethodChannel(m_mainEnd, channelName.toString()).setMethodCallHandler({});
}

} // namespace kestrovale::host
