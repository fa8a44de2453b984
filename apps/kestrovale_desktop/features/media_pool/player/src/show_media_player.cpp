#include "kestrovale/media_pool/show_media_player.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/media_pool/media_player_modal.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

namespace {

struct Closed {};

} // namespace

QCoro::Task<void> showMediaPlayer(QWidget *context, MediaPlayerRequest request)
{
    // Completed from the event loop once the modal has closed; a layer that
    // goes without closing (its window went) completes it too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    const auto modal = std::make_shared<QPointer<MediaPlayerModal>>();
    DeskModalOverlay *overlay = showDeskModal<Closed>(
        context,
        [&](const DeskModalRoute<Closed> &route) -> QWidget * {
            *modal = new MediaPlayerModal(
                std::move(request), [route] { route.dismiss(); }, deskModalHost(context));
            return modal->data();
        },
        [closed, modal](std::optional<Closed>) {
            // The player stops and full screen ends as the modal starts to
            // go, not once its fade is over.
            if (*modal)
                (*modal)->shutdown();
            closed->complete(true);
        });
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    if (*modal)
        (*modal)->setFocus(Qt::OtherFocusReason);
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
