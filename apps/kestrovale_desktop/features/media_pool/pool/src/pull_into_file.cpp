#include "kestrovale/media_pool/pull_into_file.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/media_pool/pool_fractions.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace kestrovale {

namespace {

/// Ends the pull with false when the hub drops its sink without an ending
/// event, so that no save waits for ever on a stream that is gone. The
/// waiter goes on from the event loop, never inside the hub's own teardown.
struct PullEnd {
    std::shared_ptr<InlineOneShot<bool>> result = InlineOneShot<bool>::make();
    ~PullEnd()
    {
        if (result->isCompleted())
            return;
        QObject *const loop = QCoreApplication::instance();
        if (!loop) {
            result->complete(false);
            return;
        }
        QMetaObject::invokeMethod(
            loop, [pending = result] { pending->complete(false); }, Qt::QueuedConnection);
    }
};

} // namespace

QCoro::Task<bool> pullIntoFile(DesktopConnectivity &hub, QString deviceId, SessionMediaItem item,
                               QString file, std::function<void(double fraction)> progress)
{
    auto end = std::make_shared<PullEnd>();
    const auto result = end->result;
    // Named, not a temporary of the coroutine's statement: GCC 12 has
    // destroyed such temporaries twice.
    DesktopConnectivity::MediaPullSink sink = [end = std::move(end),
                                               progress](const MediaTransferEvent &event) {
        if (const auto *step = std::get_if<MediaTransferProgress>(&event)) {
            if (!end->result->isCompleted() && progress)
                progress(transferFraction(step->received, step->total));
        } else {
            end->result->complete(std::holds_alternative<MediaTransferDone>(event));
        }
    };
    hub.pull(deviceId, item, file, std::move(sink));
    auto waiting = result->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
