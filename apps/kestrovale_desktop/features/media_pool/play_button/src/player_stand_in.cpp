// Stands in for the media player library where it is not built yet, so
// that the play control links; the player library's own showMediaPlayer
// replaces this file.
#include "kestrovale/media_pool/show_media_player.h"

namespace kestrovale {

QCoro::Task<void> showMediaPlayer(QWidget *context, MediaPlayerRequest request)
{
    Q_UNUSED(context);
    Q_UNUSED(request);
    co_return;
}

} // namespace kestrovale
