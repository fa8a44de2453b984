/*
 * Shows one media file, local or on a device, as a tile with a picture, caption, corner buttons,
 * menu and drag. MediaTile takes the events and answers questions about the file, while its
 * Private holds the state, the child buttons and the coroutines that load pictures and facts.
 * Results arrive late, so each load carries a guarded pointer to the tile and the generation it
 * began with, and is dropped when either no longer fits. Saves and editor preparations report
 * through a followed job and a subscription. Nearly every change ends in refresh(), which updates
 * the buttons, repaints and emits changed(). Callbacks may bring new inputs or delete the tile,
 * which explains the copies and the checks after them.
 */
#include "kestrovale/library_view/media_tile.h"

#include "drag_feedback.h"
#include "media_tile_corner.h"
#include "media_tile_picture.h"
#include "media_tile_play.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/library_model/double_tap.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/media_drag_mime.h"
#include "kestrovale/media_pool/clip_play_button.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/media_names.h"
#include "kestrovale/media_pool/pool_fractions.h"
#include "kestrovale/media_pool/show_media_player.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Width divided by height: a tile 200 wide has a thumbnail 125 high.
constexpr double thumbnailRatio = 1.6;
constexpr double cornerInset = 8;
constexpr double cornerGap = 4;
constexpr double waveInsetX = 14;
constexpr double waveInsetY = 18;
constexpr double kindIconSize = 28;
constexpr double titleSize = 13;
constexpr double detailSize = 11.5;
constexpr double draggedOpacity = 0.4;

bool isAudio(const SessionMediaItem &item)
{
    // Any other kind is treated as video: it asks for a still and falls back to the video icon.
    return item.kind == u"audio"_s;
}

/// The part of a path after its last separator, either kind.
QString fileNameOf(const QString &path)
{
    // Without a separator both searches give -1, and the whole text is returned. In
    // "C:\clips\a.mov" the last one is at 8, so the name starts at 9: "a.mov".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString localeNameOf(const QWidget *widget)
{
    // Outside a localization scope the default locale of the application stands in.
    if (const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(widget))
        return scope->locale().toString();
    return QLocale().name();
}

/// The catalog of the tile's window; the base catalog before the tile is
/// placed in one.
const l10n::AppLocalizations &textsOf(const QWidget *widget)
{
    if (const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(widget))
        return *texts;
    // Static, because callers receive a reference that must outlive this call.
    static const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *english;
}

/// The save state of a followed job, none without one.
std::optional<MediaSaveState> stateOf(const std::shared_ptr<MediaSaveJob> &job)
{
    // A job that has finished still has a state, so its outcome stays visible as long as the tile
    // follows it.
    return job ? std::optional<MediaSaveState>(job->state()) : std::nullopt;
}

/// The listening of one add-to-editor preparation: a sink told after the
/// tile stopped listening (or went) finds it cleared.
struct PreparationListening {
    QPointer<MediaTile> tile;
    // Set by the sink before it passes on the last event, so that a subscription already over is
    // neither stored nor cancelled.
    bool ended = false;
};

} // namespace

// The state and work behind a tile. Members fall into three groups: the inputs and services given
// from outside, what was loaded for the current item and is dropped by forgetLoaded(), and the
// child buttons, which the tile owns as their parent widget.
struct MediaTile::Private {
    MediaTile *self = nullptr;
    MediaTileInputs inputs;
    MediaTileServices services;
    std::unique_ptr<DoubleTap> taps;
    // Kept so that the connection can be cut when the pool changes and before this struct is
    // destroyed.
    QMetaObject::Connection poolChanges;
    /// The pool as far as it lives: the tile's end may come after the pool's.
    QPointer<ConnectivityMediaPool> livePool;

    /// Counts the items the tile held: what arrives for an earlier one is dropped.
    quint64 generation = 0;
    // The encoded bytes of the resting picture; none until a load brings them.
    std::optional<QByteArray> still;
    std::optional<QList<QByteArray>> frames;
    // Stays set even when the answer is empty, so one item asks for its filmstrip once and not on
    // every pointer move.
    bool filmstripAsked = false;
    std::optional<int> shownFrame;
    // Zero until the first resize, which onHover() checks before dividing by it.
    double thumbnailWidth = 0;
    bool hovered = false;
    // Read from a local file when the item itself names no duration.
    std::optional<std::chrono::microseconds> factsDuration;
    std::optional<QList<double>> waveform;
    // Where the copy of a device file lies on this computer; stays empty for a local item.
    std::optional<QString> savedPath;
    std::shared_ptr<MediaSaveJob> job;
    QMetaObject::Connection jobChanges;
    // Owns the listening. The sink holds it weakly, so resetting this pointer is enough to silence
    // later events.
    std::shared_ptr<PreparationListening> preparing;
    std::optional<DesktopConnectivity::ProxySubscription> preparation;
    // Keeps a failed outcome for the corner button to show, but is cleared when the proxy is
    // ready.
    std::optional<ProxyPullProgress> preparationProgress;

    /// Decoded pictures and their blurred grounds, by their bytes.
    mutable QHash<QByteArray, QImage> decoded;
    mutable QHash<QByteArray, QImage> covers;
    // The size in device pixels that all entries in covers were made for.
    mutable QSize coverSize;

    ClipPlayButton *devicePlay = nullptr;
    MediaTilePlayButton *localPlay = nullptr;
    MediaCornerButton *saveButton = nullptr;
    MediaCornerButton *addButton = nullptr;
    MediaCornerButton *moreButton = nullptr;

    // Set between a left press and its release, and cleared early when the press turns into a
    // drag.
    std::optional<QPoint> pressedAt;
    bool dragged = false;

    // Audio cannot go to the editor, and neither can anything while the owner gives no callback.
    bool canAddToEditor() const { return inputs.onMakeVideo && !isAudio(inputs.item); }
    // A failed preparation does not count as running, which lets addToEditor() start another
    // attempt.
    bool preparationRuns() const
    {
        return preparationProgress
            && (std::holds_alternative<ProxyPullEncoding>(*preparationProgress)
                || std::holds_alternative<ProxyPullTransferring>(*preparationProgress));
    }
    const WallClock &wallClock()
    {
        // The system clock is filled in on first need, when no other clock came with the services.
        if (!services.wallClock)
            services.wallClock = WallClock::system();
        return *services.wallClock;
    }

    // The old connection is cut first, so the tile never listens to two pools. With no pool
    // nothing is connected.
    void connectPool()
    {
        QObject::disconnect(poolChanges);
        livePool = inputs.pool;
        if (inputs.pool)
            poolChanges = QObject::connect(inputs.pool, &ConnectivityMediaPool::changes, self,
                                           [this] { onLibraryChanged(); });
    }

    // Moves the listening to another job; null ends it. The old connection is cut because a shared
    // job can live on after the tile lets go of it.
    void follow(std::shared_ptr<MediaSaveJob> next)
    {
        QObject::disconnect(jobChanges);
        job = std::move(next);
        if (job)
            jobChanges = QObject::connect(job.get(), &MediaSaveJob::stateChanged, self, [this] { onJob(); });
    }

    void onJob()
    {
        // A finished save that names no path leaves the known one alone.
        if (job)
            if (const auto *done = std::get_if<MediaSaveDone>(&job->state()); done && !done->path.isEmpty())
                savedPath = done->path;
        refresh();
    }

    // The pool's signal does not say which file changed, so the tile compares what it knows with
    // the pool and stops when its own file is unaffected.
    void onLibraryChanged()
    {
        if (inputs.isLocal || !inputs.pool)
            return;
        const std::optional<QString> path = inputs.pool->savedPathOf(inputs.deviceId, inputs.item);
        const std::shared_ptr<MediaSaveJob> running = inputs.pool->saveInFlight(inputs.deviceId, inputs.item);
        // A save that has ended gives no running job and is not counted as news, so the tile keeps
        // following the ended job and its outcome.
        const bool newSave = running && running != job;
        if (path == savedPath && !newSave)
            return;
        savedPath = path;
        if (newSave)
            follow(running);
        refresh();
    }

    // Ends the listening from the tile's side and forgets the progress. Calling it with nothing
    // under way does nothing, so it can be used freely before a change.
    void stopPreparing()
    {
        // A cancel goes out while the listening is open, its subscription is known and the pool
        // still lives. Clearing the tile then stops an event that a sink is already holding.
        if (preparing) {
            if (!preparing->ended && preparation && livePool)
                livePool->cancelProxyListening(*preparation);
            preparing->tile = nullptr;
        }
        preparing.reset();
        preparation.reset();
        preparationProgress.reset();
    }

    // Drops all that belongs to the previous item. The raised generation comes with it: a load
    // begun at 3 finds 4 on its return and leaves the new item untouched.
    void forgetLoaded()
    {
        ++generation;
        still.reset();
        frames.reset();
        filmstripAsked = false;
        shownFrame.reset();
        factsDuration.reset();
        waveform.reset();
        stopPreparing();
        decoded.clear();
        covers.clear();
    }

    // Starts the tile on its current item, after the constructor or forgetLoaded() has left the
    // loaded state empty. Without a pool there is nothing to ask, and the tile shows its icon.
    void attach()
    {
        follow(nullptr);
        savedPath.reset();
        ConnectivityMediaPool *pool = inputs.pool;
        if (!pool)
            return;
        // A save may have begun or ended before this tile existed, so both the saved path and a
        // running job are taken over from the pool.
        if (!inputs.isLocal) {
            savedPath = pool->savedPathOf(inputs.deviceId, inputs.item);
            if (auto running = pool->saveInFlight(inputs.deviceId, inputs.item))
                follow(std::move(running));
        }
        if (!isAudio(inputs.item))
            detach(loadStill(self, generation), u"a media tile's still"_s);
        // Facts are read from files on this computer; a device item relies on the duration it
        // brings along.
        if (inputs.isLocal)
            detach(loadFacts(self, generation), u"a media tile's file facts"_s);
    }

    /// Whether what a load began for is still what the tile shows.
    static bool stillFor(const QPointer<MediaTile> &tile, quint64 generation)
    {
        // To be asked after every wait, since the tile may be gone, hold another item or have lost
        // its pool by then.
        return tile && tile->d->generation == generation && tile->d->inputs.pool;
    }

    // The task starts running inside the call, where the tile surely lives, so it may be used
    // without a check up to the first wait.
    static QCoro::Task<void> loadStill(QPointer<MediaTile> tile, quint64 generation)
    {
        // This reference must not be used after a wait, as the tile may have been destroyed; from
        // there on access goes through the guarded pointer.
        Private &d = *tile->d;
        const QPointer<ConnectivityMediaPool> pool = d.inputs.pool;
        std::optional<QByteArray> got;
        if (d.inputs.isLocal)
            got = co_await pool->localStill(d.inputs.item);
        else
            got = co_await pool->posterFor(d.inputs.deviceId, d.inputs.item);
        // A load without a result keeps the icon and triggers no repaint.
        if (!got || !stillFor(tile, generation))
            co_return;
        tile->d->still = std::move(got);
        tile->d->refresh();
    }

    // Loads the duration first and the waveform after it, with a refresh for each, so that a slow
    // waveform does not hold back the duration.
    static QCoro::Task<void> loadFacts(QPointer<MediaTile> tile, quint64 generation)
    {
        const QPointer<ConnectivityMediaPool> pool = tile->d->inputs.pool;
        // A copy, because the inputs can be replaced while the task waits.
        const SessionMediaItem item = tile->d->inputs.item;
        if (!item.durationMs) {
            const std::optional<std::chrono::microseconds> duration = co_await pool->localDuration(item);
            if (!stillFor(tile, generation))
                co_return;
            if (duration) {
                tile->d->factsDuration = duration;
                tile->d->refresh();
            }
        }
        // The pool is asked for again because it can vanish during the wait above.
        if (isAudio(item) && pool) {
            std::optional<QList<double>> samples = co_await pool->waveformOf(pool->localMediaPath(item));
            if (!samples || !stillFor(tile, generation))
                co_return;
            tile->d->waveform = std::move(samples);
            tile->d->refresh();
        }
    }

    static QCoro::Task<void> loadFilmstrip(QPointer<MediaTile> tile, quint64 generation)
    {
        const QPointer<ConnectivityMediaPool> pool = tile->d->inputs.pool;
        QList<QByteArray> got = co_await pool->filmstripFor(tile->d->inputs.deviceId, tile->d->inputs.item);
        // An empty answer leaves frames unset, and hovering goes on showing the still.
        if (got.isEmpty() || !stillFor(tile, generation))
            co_return;
        tile->d->frames = std::move(got);
        tile->d->refresh();
    }

    void maybeLoadFilmstrip()
    {
        // Frames exist for device videos alone, and they are fetched when the pointer first moves
        // over the tile, not for each tile on the page.
        if (filmstripAsked || inputs.isLocal || isAudio(inputs.item) || !inputs.pool)
            return;
        filmstripAsked = true;
        detach(loadFilmstrip(self, generation), u"a media tile's filmstrip"_s);
    }

    // Turns the pointer's place into a frame. The first move usually just starts the load; later
    // ones find the frames.
    void onHover(double x)
    {
        maybeLoadFilmstrip();
        if (!frames || frames->isEmpty() || thumbnailWidth <= 0)
            return;
        // The place is passed as a fraction of the width: x 50 on a thumbnail 200 wide is 0.25.
        const int frame = nearestFilmstripFrame(int(frames->size()), x / thumbnailWidth);
        if (frame < 0 || frame == shownFrame)
            return;
        // No full refresh is needed, as the frame affects none of the buttons.
        shownFrame = frame;
        self->update();
        Q_EMIT self->changed();
    }

    /// The picture shown now: the frame under the pointer, else the still.
    const QByteArray *picture() const
    {
        // The index is checked against the current list, and the returned pointer stays good only
        // until frames or still changes.
        if (shownFrame && frames && *shownFrame < frames->size())
            return &(*frames)[*shownFrame];
        return still ? &*still : nullptr;
    }

    // Bytes that cannot be decoded are remembered as a null image too, so a broken picture is not
    // decoded again on each paint. The caller checks for null.
    QImage decode(const QByteArray &bytes) const
    {
        auto found = decoded.find(bytes);
        if (found == decoded.end())
            found = decoded.insert(bytes, QImage::fromData(bytes));
        return *found;
    }

    QImage coverOf(const QByteArray &bytes, const QImage &image, QSize size) const
    {
        // Covers of one size are kept at a time; a resized tile or a screen with another pixel
        // ratio empties the store.
        if (size != coverSize) {
            covers.clear();
            coverSize = size;
        }
        auto found = covers.find(bytes);
        if (found == covers.end())
            found = covers.insert(bytes, mediaTileCover(image, size));
        return *found;
    }

    // Children.

    void makeControls()
    {
        // Makes the buttons that differ between local and device items. The pointers are reset
        // because placeChildren() and syncLooks() take a non-null pointer for a living button.
        delete devicePlay;
        devicePlay = nullptr;
        delete localPlay;
        localPlay = nullptr;
        delete saveButton;
        saveButton = nullptr;
        // Handlers hold a guarded pointer and check it, so a late call finds no tile instead of a
        // dangling one.
        const QPointer<MediaTile> tile(self);
        if (inputs.isLocal) {
            localPlay = new MediaTilePlayButton(
                [tile] {
                    if (tile)
                        tile->openPreview();
                },
                self);
            localPlay->setTooltipText(textsOf(self).mediaPlayTip());
            localPlay->show();
        } else {
            // The play button for device files takes the pool, the device and the item when it is
            // made, so a new item needs a new button.
            devicePlay = new ClipPlayButton(ClipPlayButtonSettings{.pool = inputs.pool,
                                                                   .deviceId = inputs.deviceId,
                                                                   .item = inputs.item,
                                                                   .title = self->title(),
                                                                   .glyphVisible = hovered || inputs.selected,
                                                                   .size = MediaTile::playSize,
                                                                   .iconSize = 16,
                                                                   .openPlayer = services.openPlayer},
                                            self);
            // A child made after its parent is on screen stays hidden until it is shown
            // explicitly.
            devicePlay->show();
            saveButton = new MediaCornerButton(
                [tile] {
                    if (!tile)
                        return;
                    // The look is worked out at the moment of the click, so one button saves an
                    // unsaved file and reveals a saved one. Any other action makes the click do
                    // nothing.
                    const MediaCornerLook look = tile->saveCorner();
                    if (look.action == MediaCornerAction::save)
                        tile->save();
                    else if (look.action == MediaCornerAction::reveal)
                        tile->reveal();
                },
                self);
            saveButton->show();
        }
        // Made once and kept across items, because its handler asks the tile for its menu at each
        // click.
        if (!moreButton) {
            moreButton = new MediaCornerButton(
                [tile] {
                    if (tile)
                        tile->d->openMenuAtMore();
                },
                self);
            moreButton->actAlways();
            moreButton->drawDots();
        }
    }

    // Kept apart from makeControls() because the callback for the editor can come or go while the
    // item stays the same.
    void syncAddButton()
    {
        if (canAddToEditor() && !addButton) {
            const QPointer<MediaTile> tile(self);
            addButton = new MediaCornerButton(
                [tile] {
                    if (tile)
                        tile->addToEditor();
                },
                self);
            addButton->show();
        } else if (!canAddToEditor() && addButton) {
            delete addButton;
            addButton = nullptr;
        }
    }

    // Brings every button in line with the current state. makeControls() must have run before, as
    // the menu button is used without a check.
    void syncLooks()
    {
        const QString name = inputs.item.name;
        self->setObjectName(library_keys::mediaTile(name));
        const l10n::AppLocalizations &texts = textsOf(self);
        const bool lit = hovered || inputs.selected;
        if (localPlay) {
            localPlay->setShown(lit);
            localPlay->setTooltipText(texts.mediaPlayTip());
        }
        if (devicePlay)
            devicePlay->setGlyphVisible(lit);
        if (saveButton) {
            saveButton->setObjectName(library_keys::mediaSave(name));
            saveButton->setLook(self->saveCorner());
        }
        syncAddButton();
        if (addButton) {
            addButton->setObjectName(library_keys::mediaAdd(name));
            addButton->setLook(self->addToEditorCorner());
        }
        moreButton->setObjectName(library_keys::mediaMore(name));
        moreButton->setLook(MediaCornerLook{.icon = u"ellipsis"_s,
                                            .tint = std::nullopt,
                                            .ring = false,
                                            .ringFraction = std::nullopt,
                                            .tooltip = {},
                                            .action = MediaCornerAction::none});
        // Set before the children are placed, since their positions depend on whether this button
        // is hidden.
        moreButton->setVisible(lit);
        placeChildren();
    }

    // Centres the play button and puts the corners at their inset. Also called from resizeEvent(),
    // as the positions follow the width.
    void placeChildren()
    {
        const QRectF thumb = self->thumbnailRect();
        const QPointF middle = thumb.center();
        if (localPlay)
            localPlay->move(int(std::round(middle.x() - localPlay->width() / 2.0)),
                            int(std::round(middle.y() - localPlay->height() / 2.0)));
        if (devicePlay)
            devicePlay->move(int(std::round(middle.x() - devicePlay->width() / 2.0)),
                             int(std::round(middle.y() - devicePlay->height() / 2.0)));
        if (saveButton)
            saveButton->move(int(cornerInset), int(cornerInset));
        // Corners are laid from right to left. On a tile 200 wide the edge starts at 192, and a
        // shown menu button moves it left by its size plus 4 for the add button. While the menu
        // button is hidden, the add button takes its place.
        double right = thumb.right() - cornerInset;
        moreButton->move(int(right - MediaCornerButton::size), int(cornerInset));
        // Placed before the tile is on screen too: ask whether it is hidden.
        if (!moreButton->isHidden())
            right -= MediaCornerButton::size + cornerGap;
        if (addButton)
            addButton->move(int(right - MediaCornerButton::size), int(cornerInset));
    }

    // The common end of a state change: buttons first, then a repaint for what the tile draws
    // itself, then the signal for those who watch it.
    void refresh()
    {
        syncLooks();
        self->update();
        Q_EMIT self->changed();
    }

    // Menus.

    QList<DeskMenuAction> menuEntries()
    {
        const l10n::AppLocalizations &texts = textsOf(self);
        const QPointer<MediaTile> tile(self);
        QList<DeskMenuAction> entries;
        // menuActions() decides which entries appear and in what order; this loop adds icon, words
        // and handler. The handlers guard against a tile that goes while the menu is open.
        for (const MediaTileAction action : self->menuActions()) {
            switch (action) {
            case MediaTileAction::play:
                entries.append({u"play"_s, texts.mediaPlayTip(),
                                [tile] {
                                    if (tile)
                                        tile->openPreview();
                                },
                                std::nullopt});
                break;
            case MediaTileAction::save:
                entries.append({u"download"_s, l10n::PlatformStrings(texts).platformMediaPoolExport(),
                                [tile] {
                                    if (tile)
                                        tile->save();
                                },
                                std::nullopt});
                break;
            case MediaTileAction::reveal:
                entries.append({u"folder"_s, texts.mediaRevealInFinder(),
                                [tile] {
                                    if (tile)
                                        tile->reveal();
                                },
                                std::nullopt});
                break;
            case MediaTileAction::addToEditor:
                entries.append({u"scissors"_s, texts.mediaAddToEditorTip(),
                                [tile] {
                                    if (tile)
                                        tile->addToEditor();
                                },
                                std::nullopt});
                break;
            case MediaTileAction::rename:
                entries.append({u"pen"_s, texts.deviceRename(),
                                [tile] {
                                    if (tile)
                                        detach(tile->rename(), u"a media file renamed"_s);
                                },
                                std::nullopt});
                break;
            case MediaTileAction::trash:
                entries.append({u"trash"_s, texts.cardMenuDelete(),
                                [tile] {
                                    if (tile)
                                        detach(tile->trash(), u"a media file to the trash"_s);
                                },
                                MediaTileColors::deleteRed});
                break;
            }
        }
        return entries;
    }

    void select()
    {
        // The grid answers with new inputs for every tile, this callback
        // among them: it runs from a copy.
        const std::function<void()> onSelect = inputs.onSelect;
        if (onSelect)
            onSelect();
    }

    // Selects before it builds the entries, because the selection may bring new inputs that change
    // which actions apply.
    void openMenuAtMore()
    {
        select();
        showDeskMenu(menuEntries(), moreButton);
    }

    // Dragging.

    void startDrag()
    {
        // Read before select() can replace the inputs, so the dragged path is the one that was
        // pressed. The pool is looked up afterwards and may then be missing.
        const std::optional<QString> path = self->localPath();
        switch (mediaTileDrag(path.has_value(), self->saved())) {
        case MediaTileDrag::file:
            select();
            if (inputs.pool)
                detach(dragOut(inputs.pool, *path, still), u"a media file dragged out"_s);
            return;
        case MediaTileDrag::inWindow:
            dragInWindow();
            return;
        case MediaTileDrag::none:
            return;
        }
    }

    // Static and given everything by value, so the drag can go on when the tile is gone.
    static QCoro::Task<void> dragOut(QPointer<ConnectivityMediaPool> pool, QString path,
                                     std::optional<QByteArray> preview)
    {
        // The host performs the drag; a refusal leaves nothing to undo.
        co_await pool->dragOut(std::move(path), std::move(preview));
    }

    void dragInWindow()
    {
        // Without a payload there is no drag, and the tile has not been dimmed yet.
        std::unique_ptr<MediaDragMime> payload = self->dragPayload();
        if (!payload)
            return;
        const QPointer<MediaTile> tile(self);
        auto *drag = new QDrag(self);
        // The drag object takes ownership of the mime data, hence the release.
        drag->setMimeData(payload.release());
        // The resting still is used, not the frame under the pointer; without one the feedback is
        // drawn from a null image.
        const QImage image = still ? decode(*still) : QImage();
        drag->setPixmap(renderMediaDragFeedback(self, self->title(), image, isAudio(inputs.item)));
        drag->setHotSpot(mediaDragFeedbackHotSpot());
        auto *fade = new QGraphicsOpacityEffect(self);
        fade->setOpacity(draggedOpacity);
        // The widget owns the effect from here on, and setting null below deletes it and restores
        // full opacity.
        self->setGraphicsEffect(fade);
        dragged = true;
        // Runs an event loop of its own until the drop. The tile can be deleted meanwhile, so the
        // guarded pointer is checked before any member is touched again.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        if (!tile)
            return;
        dragged = false;
        self->setGraphicsEffect(nullptr);
    }

    // Preparation for the editor.

    void onPreparation(const ProxyPullProgress &event)
    {
        // The state is cleared and shown before the callback runs, so the button has left its
        // progress look by the time the project opens. Nothing of the tile is used after the
        // callback.
        if (const auto *ready = std::get_if<ProxyPullReady>(&event)) {
            preparing.reset();
            preparation.reset();
            preparationProgress.reset();
            refresh();
            // Opening the project may give this tile new inputs: the
            // callback runs from a copy.
            const MakeVideoFrom onMakeVideo = inputs.onMakeVideo;
            // The origin records whether the path holds the original or a proxy, along with the
            // device and media ids.
            if (onMakeVideo)
                onMakeVideo(ready->path,
                            MediaSourceOrigin{.deviceId = inputs.deviceId,
                                              .mediaId = inputs.item.id,
                                              .quality = ready->original ? MediaQuality::original
                                                                         : MediaQuality::proxy});
            return;
        }
        // The listening is over, but the event itself is stored below so that the corner can show
        // the failure until the next attempt.
        if (std::holds_alternative<ProxyPullFailed>(event)) {
            preparing.reset();
            preparation.reset();
        }
        preparationProgress = event;
        refresh();
    }

    // Notices.

    void showFailure() const
    {
        showKestrovaleNotice(self, textsOf(self).mediaFileActionFailed(), NoticeTone::error);
    }
};

// Defaults for the services come first, because makeControls() passes openPlayer on to the play
// button. The buttons are made before attach(), since a load that answers at once calls refresh()
// and needs them.
MediaTile::MediaTile(MediaTileInputs inputs, MediaTileServices services, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->self = this;
    d->inputs = std::move(inputs);
    d->services = std::move(services);
    if (!d->services.timers)
        d->services.timers = TimerSource::system();
    d->taps = std::make_unique<DoubleTap>(d->services.timers);
    if (!d->services.openPlayer) {
        const QPointer<MediaTile> tile(this);
        // The captured pointer is read before the first wait. A tile that is gone opens no player.
        d->services.openPlayer = [tile](MediaPlayerRequest request) -> QCoro::Task<void> {
            if (!tile)
                co_return;
            co_await showMediaPlayer(tile->window(), std::move(request));
        };
    }
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves arrive only while a button is pressed, and hovering could not choose
    // frames.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    d->connectPool();
    d->makeControls();
    d->attach();
    d->syncLooks();
}

MediaTile::~MediaTile()
{
    // Cut by hand because Private is destroyed before the QObject base would drop its connections,
    // and the handlers work on Private.
    QObject::disconnect(d->poolChanges);
    QObject::disconnect(d->jobChanges);
    d->stopPreparing();
}

// Tells a new item from new details of the same one. The same item keeps its loaded pictures and
// its job, so a changed selection or callback costs just a refresh.
void MediaTile::setInputs(MediaTileInputs inputs)
{
    // Refers to the stored inputs and therefore shows the new ones after the move below; both
    // comparisons are made before it.
    const MediaTileInputs &was = d->inputs;
    const bool poolChanged = inputs.pool != was.pool;
    // The size counts as part of the identity: the same id with another size is loaded afresh. A
    // changed name alone is not a new item.
    const bool same = inputs.deviceId == was.deviceId && inputs.item.id == was.item.id
        && inputs.item.size == was.item.size && inputs.isLocal == was.isLocal && !poolChanged;
    // Must come before connectPool(), which points livePool at the new pool; the cancel has to
    // reach the pool that gave out the subscription.
    if (!same)
        d->stopPreparing();
    d->inputs = std::move(inputs);
    if (poolChanged)
        d->connectPool();
    if (!same) {
        d->forgetLoaded();
        d->makeControls();
        d->attach();
    }
    d->refresh();
}

const MediaTileInputs &MediaTile::inputs() const
{
    return d->inputs;
}

// A device file plays through the state of its play button, while a local file gets a player
// request of its own.
void MediaTile::openPreview()
{
    if (!d->inputs.isLocal) {
        if (d->devicePlay)
            d->devicePlay->state().start();
        return;
    }
    const std::optional<QString> path = localPath();
    if (!path || !d->inputs.pool)
        return;
    const QPointer<MediaTile> tile(this);
    // The player can outlast the tile, so its callbacks hold guarded pointers. A waveform asked of
    // a vanished pool comes back empty.
    const QPointer<ConnectivityMediaPool> pool = d->inputs.pool;
    MediaPlayerRequest request;
    request.audio = isAudio(d->inputs.item);
    request.path = *path;
    request.title = title();
    if (request.audio)
        request.loadWaveform = [pool](QString file) -> QCoro::Task<std::optional<QList<double>>> {
            if (!pool)
                co_return std::nullopt;
            co_return co_await pool->waveformOf(std::move(file));
        };
    request.onReveal = [tile] {
        if (tile)
            tile->reveal();
    };
    detach(d->services.openPlayer(std::move(request)), u"a media file played"_s);
}

bool MediaTile::canManage() const
{
    return d->inputs.isLocal;
}

// Asks for a name, then has the pool rename the file. The tile does not change its own inputs; a
// new name shows when its owner passes them in.
QCoro::Task<void> MediaTile::rename()
{
    if (!d->inputs.isLocal || !d->inputs.pool)
        co_return;
    const QPointer<MediaTile> tile(this);
    const QPointer<ConnectivityMediaPool> pool = d->inputs.pool;
    // The dialog can stay open while the tile gets another item. The copy makes sure the answer
    // applies to the file the question was about.
    const SessionMediaItem item = d->inputs.item;
    const QString initial = mediaRenameInitial(item);
    std::optional<QString> answer;
    // A supplied askName replaces the dialog and gets the same starting name and title.
    if (d->services.askName) {
        answer = co_await d->services.askName(this, initial, title());
    } else {
        answer = co_await showRenameDeviceDialog(this, initial,
                                                 RenameDialogOptions{.title = textsOf(this).deviceRename(),
                                                                     .placeholder = title(),
                                                                     .hint = QString(),
                                                                     .suggest = std::nullopt});
    }
    const std::optional<QString> target = mediaRenameTarget(answer, item);
    // No usable name ends the task quietly, and so does a tile or pool that went during the
    // question. A notice appears just for a rename that was tried and refused.
    if (!target || !tile || !pool)
        co_return;
    const bool renamed = co_await pool->renameLocal(item, *target);
    if (!renamed && tile)
        tile->d->showFailure();
}

// Answers whether the file was moved. An item on a device, or a tile without a pool, gives false
// without a notice.
QCoro::Task<bool> MediaTile::trash()
{
    if (!d->inputs.isLocal || !d->inputs.pool)
        co_return false;
    const QPointer<MediaTile> tile(this);
    // Only the host's trash moves the file: a refusal keeps it where it is.
    const bool trashed = co_await d->inputs.pool->trashLocal(d->inputs.item);
    if (!trashed && tile)
        tile->d->showFailure();
    co_return trashed;
}

// Starts copying a device file to this computer and follows the job. A local item needs no copy.
void MediaTile::save()
{
    if (d->inputs.isLocal || !d->inputs.pool)
        return;
    const MediaSaved now = saved();
    // A second click neither starts a parallel save nor repeats a finished one; from any other
    // state, a save begins.
    if (now == MediaSaved::running || now == MediaSaved::here)
        return;
    d->follow(d->inputs.pool->saveMedia(d->inputs.deviceId, d->inputs.item));
    d->refresh();
}

// Reveals the local file, or the saved copy of a device file. Without a copy nothing happens.
void MediaTile::reveal()
{
    ConnectivityMediaPool *pool = d->inputs.pool;
    if (!pool)
        return;
    if (d->inputs.isLocal) {
        detach(pool->revealLocalMedia(d->inputs.item), u"a media file revealed"_s);
        return;
    }
    if (!d->savedPath)
        return;
    const QString name = fileNameOf(*d->savedPath);
    // The pool reveals by item, so the copy is described as one, with its file name as id and
    // name. The id from the device would not lead to the copy, whose name can differ.
    detach(pool->revealLocalMedia(SessionMediaItem{.id = name,
                                                   .name = name,
                                                   .size = d->inputs.item.size,
                                                   .kind = d->inputs.item.kind,
                                                   .durationMs = std::nullopt,
                                                   .createdMs = std::nullopt}),
           u"a saved media file revealed"_s);
}

// A local file goes to the callback at once, without an origin. A device file is first prepared by
// the pool, and onPreparation() calls the callback when it is ready.
void MediaTile::addToEditor()
{
    const MediaTileInputs &in = d->inputs;
    if (!in.onMakeVideo)
        return;
    if (in.isLocal) {
        // A copy, since the callback may replace the inputs it is stored in.
        const MakeVideoFrom onMakeVideo = in.onMakeVideo;
        if (const std::optional<QString> path = localPath())
            onMakeVideo(*path, std::nullopt);
        return;
    }
    // Repeated clicks during a preparation change nothing.
    if (d->preparationRuns() || !in.pool)
        return;
    // Clears the failed outcome of an earlier attempt before a new listening begins.
    d->stopPreparing();
    auto listening = std::make_shared<PreparationListening>();
    listening->tile = this;
    // Stored before the pool is asked, because the first event can arrive inside that call.
    d->preparing = listening;
    const std::weak_ptr<PreparationListening> heard = listening;
    const DesktopConnectivity::ProxySubscription subscription = in.pool->ensureProxy(
        in.deviceId, in.item, [heard](const ProxyPullProgress &event) {
            // The locked pointer keeps the listening alive through the event, although
            // onPreparation() may reset the tile's own share of it.
            const std::shared_ptr<PreparationListening> held = heard.lock();
            if (!held || !held->tile || held->ended)
                return;
            // Marked before the event is handled, so the code after ensureProxy() sees the end
            // even when it came during the call.
            if (endsProxyPull(event))
                held->ended = true;
            held->tile->d->onPreparation(event);
        });
    // The pool may have answered inside the call.
    if (d->preparing == listening && !listening->ended)
        d->preparation = subscription;
    d->refresh();
}

MediaSaved MediaTile::saved() const
{
    return mediaSavedState(d->inputs.isLocal, d->savedPath.has_value(), stateOf(d->job));
}

// A device file has a local path once a copy was saved; a local file has one as long as there is a
// pool to resolve it.
std::optional<QString> MediaTile::localPath() const
{
    if (d->inputs.isLocal)
        return d->inputs.pool ? std::optional<QString>(d->inputs.pool->localMediaPath(d->inputs.item))
                              : std::nullopt;
    return d->savedPath;
}

std::optional<QByteArray> MediaTile::still() const
{
    return d->still;
}

std::optional<int> MediaTile::shownFrame() const
{
    return d->shownFrame;
}

std::optional<std::chrono::microseconds> MediaTile::duration() const
{
    // What was read from the file wins over the item's own figure, which is converted from
    // milliseconds: 1500 becomes 1,500,000 microseconds.
    if (d->factsDuration)
        return d->factsDuration;
    if (d->inputs.item.durationMs)
        return std::chrono::milliseconds(*d->inputs.item.durationMs);
    return std::nullopt;
}

std::optional<QList<double>> MediaTile::waveform() const
{
    return d->waveform;
}

QString MediaTile::title() const
{
    return mediaTitle(d->inputs.item, localeNameOf(this), d->wallClock());
}

MediaDetailLine MediaTile::detailLine() const
{
    return mediaDetailLine(textsOf(this), saved(), mediaSaveFraction(stateOf(d->job)),
                           mediaDetails(d->inputs.item, localeNameOf(this), d->wallClock()));
}

QList<MediaTileAction> MediaTile::menuActions() const
{
    return mediaTileMenu(MediaTileFacts{.isLocal = d->inputs.isLocal,
                                        .saved = saved(),
                                        .hasLocalPath = localPath().has_value(),
                                        .canAddToEditor = d->canAddToEditor()});
}

// Used for both the look of the button and the meaning of its click, so the two cannot differ.
MediaCornerLook MediaTile::saveCorner() const
{
    return mediaSaveCorner(textsOf(this), saved(), mediaSaveFraction(stateOf(d->job)),
                           d->savedPath.has_value());
}

MediaCornerLook MediaTile::addToEditorCorner() const
{
    return mediaAddToEditorCorner(textsOf(this), d->preparationProgress);
}

// Spans the full width from the top edge, and the caption gets what is left below.
QRectF MediaTile::thumbnailRect() const
{
    return QRectF(0, 0, width(), width() / thumbnailRatio);
}

bool MediaTile::hovered() const
{
    return d->hovered;
}

ClipPlayButton *MediaTile::playButton() const
{
    return d->devicePlay;
}

void MediaTile::openMenu(QPoint globalPosition)
{
    // The selection comes first, so that the entries are built from the inputs it may bring.
    d->select();
    showDeskMenu(d->menuEntries(), this, DeskMenuOptions{.at = globalPosition, .onClosed = {}});
}

// Gives a payload just when the drag stays inside the window, and null when the file itself is
// dragged or no drag is possible. The caller owns the result.
std::unique_ptr<MediaDragMime> MediaTile::dragPayload() const
{
    if (mediaTileDrag(localPath().has_value(), saved()) != MediaTileDrag::inWindow)
        return nullptr;
    return std::make_unique<MediaDragMime>(MediaDragData{.deviceId = d->inputs.deviceId,
                                                         .item = d->inputs.item});
}

QSize MediaTile::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

int MediaTile::heightForWidth(int width) const
{
    // Rounded up so that a fraction does not cut the caption: a width of 200 needs 125 plus the
    // caption height.
    return int(std::ceil(width / thumbnailRatio + captionHeight));
}

// Draws from state that is already loaded and starts no load. Decoded images and covers are kept
// by Private, so a repaint for a changed caption is cheap.
void MediaTile::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF thumb = thumbnailRect();
    QPainterPath rounded;
    rounded.addRoundedRect(thumb, cornerRadius, cornerRadius);
    // The rounded clip holds for picture, waveform and duration pill, and is lifted before the
    // selection frame and the caption, which lies outside it.
    painter.save();
    painter.setClipPath(rounded);
    painter.fillRect(thumb, QColor::fromRgba(colors.tile));
    bool drewPicture = false;
    if (const QByteArray *bytes = d->picture()) {
        const QImage image = d->decode(*bytes);
        // A picture that cannot be decoded leads on to the waveform or the icon, like a missing
        // one.
        if (!image.isNull()) {
            const qreal ratio = devicePixelRatioF();
            // The cover is made in device pixels to stay sharp: 200 by 125 at a ratio of 2 gives
            // 400 by 250.
            const QImage cover = d->coverOf(*bytes, image, (thumb.size() * ratio).toSize());
            painter.drawImage(thumb, cover);
            // The whole picture is laid over its blurred cover, which fills the parts of the
            // thumbnail that the picture's own shape leaves open.
            painter.drawImage(mediaTileFitted(QSizeF(image.size()), thumb), image);
            drewPicture = true;
        }
    }
    if (!drewPicture) {
        if (isAudio(d->inputs.item) && d->waveform && !d->waveform->isEmpty()) {
            // A thumbnail of 200 by 125 leaves 172 by 89 for the bars. They are computed from the
            // origin and then moved into this area.
            const QRectF area = thumb.adjusted(waveInsetX, waveInsetY, -waveInsetX, -waveInsetY);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(colors.text2));
            for (const QRectF &bar : mediaTileWaveBars(*d->waveform, area.size()))
                painter.drawRoundedRect(bar.translated(area.topLeft()), mediaTileWaveBarRadius,
                                        mediaTileWaveBarRadius);
        } else {
            paintCardIcon(painter, isAudio(d->inputs.item) ? u"waveform"_s : u"video"_s,
                          thumb.center() - QPointF(kindIconSize / 2, kindIconSize / 2), kindIconSize,
                          colors.text3);
        }
    }
    if (const std::optional<std::chrono::microseconds> length = duration()) {
        const TextStyle mono = DeskType::mono(0xFFFFFFFF, 11);
        const QString clock = mediaClock(*length);
        const QFontMetricsF metrics(mono.font);
        // The extra 12 and 4 are split evenly around the text, which is why it starts 6 in and 2
        // down.
        const QSizeF pill(metrics.horizontalAdvance(clock) + 12, metrics.height() + 4);
        const QRectF box(thumb.right() - cornerInset - pill.width(),
                         thumb.bottom() - cornerInset - pill.height(), pill.width(), pill.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawRoundedRect(box, pill.height() / 2, pill.height() / 2);
        paintCardLine(painter, clock, mono.font, mono.color, QPointF(box.left() + 6, box.top() + 2),
                      pill.width());
    }
    painter.restore();
    if (d->inputs.selected) {
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its line, so the inset of 1 keeps the frame
        // inside the thumbnail. The radius shrinks by the same amount.
        painter.drawRoundedRect(thumb.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    // The caption: the title, then the detail line.
    const QFont titleFont = cardFont(font(), titleSize, QFont::DemiBold);
    const QFont detailFont = cardFont(font(), detailSize);
    const double titleTop = thumb.bottom() + 7;
    paintCardLine(painter, title(), titleFont, colors.text, QPointF(0, titleTop), width());
    // The words are worked out at paint time, so a save's progress needs no more than a repaint to
    // appear here.
    const MediaDetailLine line = detailLine();
    paintCardLine(painter, line.text, detailFont, line.amber ? MediaTileColors::warningAmber : colors.text2,
                  QPointF(0, titleTop + QFontMetricsF(titleFont).height() + 2), width());
}

void MediaTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Stored for onHover(), which divides the pointer's place by it.
    d->thumbnailWidth = thumbnailRect().width();
    d->placeChildren();
}

void MediaTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    d->hovered = true;
    d->refresh();
}

void MediaTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d->hovered = false;
    // The tile goes back to its still. The loaded frames are kept for the next hover.
    d->shownFrame.reset();
    d->refresh();
}

void MediaTile::mouseMoveEvent(QMouseEvent *event)
{
    // A move proves that the pointer is here, so the hover look is restored even if no enter event
    // came before it.
    if (!d->hovered) {
        d->hovered = true;
        d->refresh();
    }
    const QPoint at = event->position().toPoint();
    if (d->pressedAt && (event->buttons() & Qt::LeftButton)) {
        // The distance is the sum of both directions: a move of 6 and 5 counts as 11 and starts a
        // drag at a limit of 10.
        if ((at - *d->pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so it cannot start twice and the release is not
            // taken for a tap. The tile may be gone after startDrag(), and nothing is touched
            // after it.
            d->pressedAt.reset();
            d->startDrag();
        }
        // While the left button is held, the shown frame stays as it is.
        return;
    }
    d->onHover(event->position().x());
}

void MediaTile::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave no press behind, so they lead neither to a drag nor to a tap.
    if (event->button() == Qt::LeftButton)
        d->pressedAt = event->position().toPoint();
    event->accept();
}

void MediaTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press that did not become a drag and a release inside the tile; moving
    // off before letting go cancels it.
    const bool tap = d->pressedAt && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    d->pressedAt.reset();
    event->accept();
    if (!tap)
        return;
    // The first tap selects at once instead of waiting to see whether a second follows. The
    // second, judged by DoubleTap with its timers, opens the preview.
    if (d->taps->tap() == DoubleTap::Tap::first)
        d->select();
    else
        openPreview();
}

void MediaTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: its release is the second tap.
    mousePressEvent(event);
}

void MediaTile::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted first, because opening the menu runs the selection callback, and an event left open
    // would go on to the parent widget.
    event->accept();
    openMenu(event->globalPos());
}

void MediaTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange) {
        // Tooltips are stored in the buttons and must be set again, while caption and colours are
        // read anew by the repaint.
        d->syncLooks();
        update();
    }
}

} // namespace kestrovale
