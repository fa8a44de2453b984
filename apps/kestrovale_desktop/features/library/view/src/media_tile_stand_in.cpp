// A minimal tile for the grid to be built and tested against before the
// real tile lands; the real src/media_tile.cpp replaces this file whole.
// It draws the item's name in a box, selects itself on a press, opens the
// preview on a double click and reaches rename and trash through the pool.
#include "kestrovale/library_view/media_tile.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/show_media_player.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct MediaTile::Private {
    MediaTileInputs inputs;
    MediaTileServices services;
};

MediaTile::MediaTile(MediaTileInputs inputs, MediaTileServices services, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->services = std::move(services);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setInputs(std::move(inputs));
}

MediaTile::~MediaTile() = default;

// Replaces the whole set of inputs. The object name follows the item's name, so a lookup by key
// has to use the new name afterwards. changed() goes out last, with the inputs already in place,
// and also when the new inputs equal the old.
void MediaTile::setInputs(MediaTileInputs inputs)
{
    d->inputs = std::move(inputs);
    setObjectName(library_keys::mediaTile(d->inputs.item.name));
    update();
    Q_EMIT changed();
}

const MediaTileInputs &MediaTile::inputs() const
{
    return d->inputs;
}

bool MediaTile::canManage() const
{
    return d->inputs.isLocal;
}

// Gives none for a tile that is not local or has no pool; otherwise the pool decides.
std::optional<QString> MediaTile::localPath() const
{
    if (!d->inputs.isLocal || !d->inputs.pool)
        return std::nullopt;
    return d->inputs.pool->localMediaPath(d->inputs.item);
}

// Does nothing without a local path. An openPlayer service, when set, takes the place of
// showMediaPlayer; neither task is awaited here, so the call does not wait for the player.
void MediaTile::openPreview()
{
    const std::optional<QString> path = localPath();
    if (!path)
        return;
    MediaPlayerRequest request{.audio = d->inputs.item.kind == u"audio",
                               .path = *path,
                               .url = std::nullopt,
                               .title = d->inputs.item.name,
                               .loadWaveform = {},
                               .onReveal = {},
                               .services = {}};
    if (d->services.openPlayer)
        detach(d->services.openPlayer(std::move(request)), u"a media file played"_s);
    else
        detach(showMediaPlayer(this, std::move(request)), u"a media file played"_s);
}

// The tile may be destroyed or given other inputs while the dialog or the pool is awaited. The
// item and the pool are therefore copied to locals first, so the rename goes to the item the user
// was asked about, and self tells whether the tile still lives.
QCoro::Task<void> MediaTile::rename()
{
    if (!canManage())
        co_return;
    const QPointer<MediaTile> self(this);
    const SessionMediaItem item = d->inputs.item;
    ConnectivityMediaPool *pool = d->inputs.pool;
    std::optional<QString> name;
    if (d->services.askName)
        name = co_await d->services.askName(this, item.name, item.name);
    else
        name = co_await showRenameDeviceDialog(this, item.name, RenameDialogOptions{});
    // No name or an unchanged one ends here without a notice; only a rename that the pool refused
    // is reported.
    if (!self || !name || *name == item.name || !pool)
        co_return;
    const bool renamed = co_await pool->renameLocal(item, *name);
    if (self && !renamed)
        showKestrovaleNotice(self, l10n::l10n(self).mediaFileActionFailed(), NoticeTone::error);
}

QCoro::Task<bool> MediaTile::trash()
{
    if (!canManage() || !d->inputs.pool)
        co_return false;
    const QPointer<MediaTile> self(this);
    const bool gone = co_await d->inputs.pool->trashLocal(d->inputs.item);
    // The notice needs a living tile, but the result does not: gone is a local and is returned
    // even if the tile went during the wait.
    if (self && !gone)
        showKestrovaleNotice(self, l10n::l10n(self).mediaFileActionFailed(), NoticeTone::error);
    co_return gone;
}

QString MediaTile::title() const
{
    return d->inputs.item.name;
}

QSize MediaTile::sizeHint() const
{
    return {200, heightForWidth(200)};
}

// A picture of 1.6 to 1 with the caption below: a width of 200 gives 125 plus captionHeight.
int MediaTile::heightForWidth(int width) const
{
    return int(width / 1.6 + captionHeight);
}

void MediaTile::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a width of 200 the box runs from 0.5 to 199.5 across and down to 124.5, so the name's
    // 18-pixel band starts at 130.5.
    const QRectF thumb(0.5, 0.5, width() - 1, width() / 1.6 - 1);
    painter.setPen(d->inputs.selected ? QPen(QColor::fromRgba(colors.accent), 2)
                                      : QPen(QColor::fromRgba(colors.hairline), 0.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(thumb, cornerRadius, cornerRadius);
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(QRectF(0, thumb.bottom() + 6, width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, width()));
}

void MediaTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void MediaTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void MediaTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void MediaTile::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

// Selects on the press, not the release. Qt sends the second press of a double click to
// mouseDoubleClickEvent, so select runs once before the preview opens.
void MediaTile::mousePressEvent(QMouseEvent *event)
{
    // Through a copy: selecting gives this tile new inputs.
    if (event->button() == Qt::LeftButton)
        if (const auto select = d->inputs.onSelect)
            select();
}

void MediaTile::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void MediaTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        openPreview();
}

void MediaTile::contextMenuEvent(QContextMenuEvent *event)
{
    QWidget::contextMenuEvent(event);
}

void MediaTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

} // namespace kestrovale
