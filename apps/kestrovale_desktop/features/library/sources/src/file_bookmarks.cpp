#include "kestrovale/library/file_bookmarks.h"

#include "kestrovale/core/enum_names.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace kestrovale {

FileBookmarks::FileBookmarks(std::shared_ptr<ChannelEndpoint> endpoint, QObject *parent)
    : QObject(parent), m_channel(std::move(endpoint), channelName.toString())
{
    m_channel.setMethodCallHandler([this](MethodCall call) { return onCall(std::move(call)); });
}

FileBookmarks::~FileBookmarks()
{
    m_channel.setMethodCallHandler({});
}

QCoro::Task<MethodResult> FileBookmarks::onCall(MethodCall call)
{
    if (call.method == u"event" && call.arguments.isMap()) {
        const auto token = call.arguments[u"token"].asText();
        const auto kindName = call.arguments[u"kind"].asText();
        // The kind only has to be one of the known ones; it is not kept.
        if (token && kindName && enumFromName<LinkedFileEventKind>(*kindName))
            Q_EMIT channelEvent(LinkedFileEvent{*token});
    }
    co_return MethodResult::ok();
}

QCoro::Task<QHash<QString, LinkedFileProvider>> providersOfPaths(std::shared_ptr<FileBookmarks> service,
                                                                 QStringList paths)
{
    if (paths.isEmpty())
        co_return {};
    const QFuture<QHash<QString, LinkedFileProvider>> job = QtConcurrent::run([service, paths] {
        QHash<QString, LinkedFileProvider> providers;
        for (const QString &path : paths)
            providers.insert(path, service->providerOfPath(path));
        return providers;
    });
    co_return co_await job;
}

} // namespace kestrovale
