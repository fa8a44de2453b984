/*
 * Shows the media files of one library source, this computer or another device, as a grid of tiles
 * under a header, or a banner, a note or a waiting line in their place. Loads run as coroutines
 * that store what arrives in one shared private state, and a single refresh step rebuilds the
 * widgets from that state and the current inputs. Pool signals and changed inputs start new loads,
 * while keys and clicks change the selection or act on the selected tile. Work that waits holds
 * guarded pointers, because the widget may be deleted before the wait ends.
 */
#include "kestrovale/library_view/source_media_grid.h"

#include "library_page.h"
#include "media_tile_flow.h"
#include "spinning_ring.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/library_model/media_grid_keys.h"
#include "kestrovale/library_model/media_import_notice.h"
#include "kestrovale/library_view/device_offline_banner.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <map>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

constexpr int noteWidth = 360;
constexpr int scrollMs = 140;
/// After a direct connection is made the device takes a moment to offer
/// its media over it: the ring stays that long.
constexpr auto settleAfterDirectConnection = 3s;

QLabel *centredLine(QWidget *parent, double size, QFont::Weight weight)
{
    QLabel *line = deskTextLine(parent, size, weight);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    return line;
}

// Has no co_await: the dialog blocks in its own event loop, so the task is already finished when
// the caller gets it. A cancelled dialog yields an empty list and not nullopt, which is why
// importChosen() tests for both.
QCoro::Task<std::optional<QStringList>> openFilesDialog(QWidget *context, QString filter)
{
    co_return QFileDialog::getOpenFileNames(context, QString(), QString(), filter);
}

/// One line cut with an ellipsis at whatever width the header leaves it.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // The tooltip carries the uncut text, so a name that is cut on screen can still be read in
    // full.
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(text);
        elide();
    }
    // QLabel would ask for at least the width of its present text, which would stop the header
    // from becoming narrower than the name. A minimum width of 0 lets the layout shrink the label,
    // and the height stays QLabel's own.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Cuts from the full text and not from text(), which may already be cut; otherwise a label
    // that was once narrow would keep its ellipsis after it became wide again.
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
    QString m_full;
};

/// Calls a callback of the inputs through a copy, so that a callback that
/// replaces the inputs does not end itself while it runs.
template <typename Callback>
void call(const Callback &callback)
{
    // An empty callback is skipped, so optional inputs need no check at the place of the call.
    if (const Callback copy = callback)
        copy();
}

} // namespace

// The widget pointers below do not own anything: Qt's parent and child tree deletes the widgets.
// They are null until the constructor has built the page, so refresh() must not run before that.
struct SourceMediaGrid::Private {
    SourceMediaGrid *q = nullptr;
    SourceMediaGridInputs inputs;
    SourceMediaGridServices services;
    MediaGridIdentity identity;
    // Kept so that listen() can cut the links to the old pool when the inputs bring another one.
    QList<QMetaObject::Connection> poolConnections;

    /// The last list a load delivered; none before the first.
    std::optional<QList<SessionMediaItem>> lastList;
    /// Counts the loads, so that only the newest one's list is kept.
    quint64 loadGeneration = 0;
    // The items of lastList that have the current kind. Emptied when the page shows something
    // other than tiles, so key handling then finds nothing to move through.
    QList<SessionMediaItem> shown;
    // An id and not an index, so it keeps its meaning when a reload changes the order. It may name
    // a file that is not in shown; selectedIndex() and tileOf() then report nothing.
    std::optional<QString> selected;
    // One tile for each distinct id in shown. The tiles are children of flow; refreshTiles()
    // decides which stay and which go.
    std::map<QString, MediaTile *> tiles;
    // True from the click on the direct connection button until the settling time is over or the
    // attempt has failed. It blocks a second attempt and is handed to lanOnlyAction(), which
    // chooses between button and ring.
    bool busy = false;

    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    ElidedLabel *name = nullptr;
    DeskIcon *kindIcon = nullptr;
    QLabel *kindLabel = nullptr;
    DeskButton *import = nullptr;
    DeviceOfflineBanner *banner = nullptr;
    QWidget *note = nullptr;
    DeskIcon *noteIcon = nullptr;
    QLabel *noteTitle = nullptr;
    QLabel *noteBody = nullptr;
    DeskButton *connectDirectly = nullptr;
    DeskButton *addDevice = nullptr;
    SpinningRing *ring = nullptr;
    QLabel *waiting = nullptr;
    MediaTileFlow *flow = nullptr;
    QPropertyAnimation *scrolling = nullptr;

    void buildHeader(QVBoxLayout *column);
    void buildNote(QVBoxLayout *column);
    void listen();
    void load();
    void refresh();
    void refreshHeader();
    void refreshTiles();
    OfflineBannerInputs bannerInputs() const;
    MediaTileInputs tileInputs(const SessionMediaItem &item) const;
    std::optional<int> selectedIndex() const;
    void reveal(const QString &mediaId);
    void act(MediaGridKey key);
};

SourceMediaGrid::SourceMediaGrid(SourceMediaGridInputs inputs, SourceMediaGridServices services,
                                 QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    // Must come first: the build steps, bannerInputs() and refresh() reach the widget, its texts
    // and its colors through q.
    d->q = this;
    d->inputs = std::move(inputs);
    d->services = std::move(services);
    // Missing services are filled in here once, so the code that uses the timers and the file
    // chooser later does not check them for null.
    if (!d->services.timers)
        d->services.timers = TimerSource::system();
    if (!d->services.chooseFiles)
        d->services.chooseFiles = openFilesDialog;
    d->identity = mediaGridIdentity(d->inputs.source, d->inputs.kind);
    setObjectName(library_keys::mediaGrid.toString());
    setAccessibleName(library_keys::mediaGrid.toString());
    // The whole page takes the grid's keys; nothing inside takes the focus
    // from it.
    setFocusPolicy(Qt::StrongFocus);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    d->scroll = makeLibraryScroll(this);
    // A scroll area takes the focus by default and would use the arrow keys for scrolling, so they
    // would not reach this widget's keyPressEvent().
    d->scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(d->scroll);
    // A child from the start, so that its parts find the window's catalog and
    // theme while they are built.
    d->page = new QWidget(this);
    auto *column = new QVBoxLayout(d->page);
    column->setSpacing(0);
    d->buildHeader(column);
    d->banner = new DeviceOfflineBanner(d->bannerInputs(), d->services.timers, d->page);
    column->addWidget(d->banner);
    d->buildNote(column);
    d->waiting = centredLine(d->page, 13, QFont::Normal);
    d->waiting->setContentsMargins(0, 60, 0, 0);
    column->addWidget(d->waiting);
    d->flow = new MediaTileFlow(d->page);
    column->addWidget(d->flow);
    column->addStretch(1);
    d->scroll->setWidget(d->page);
    // Drives the scroll bar's value, so reveal() can glide to a tile. Being a child of the grid,
    // it is deleted together with it.
    d->scrolling = new QPropertyAnimation(d->scroll->verticalScrollBar(), "value", this);
    d->scrolling->setDuration(scrollMs);
    d->scrolling->setEasingCurve(QEasingCurve::OutCubic);

    // Listening comes before loading, so a change reported while the first load runs starts a
    // newer one. The refresh at the end is needed because a load that has to wait draws nothing
    // until it ends.
    d->listen();
    d->load();
    d->refresh();
}

SourceMediaGrid::~SourceMediaGrid()
{
    // The slots use the private state, which is destroyed before QObject's own destructor would
    // cut the connections. Cutting them here keeps a late pool signal from reaching a state that
    // is gone.
    for (const QMetaObject::Connection &connection : d->poolConnections)
        disconnect(connection);
}

// Creates the widgets without texts and colors; refreshHeader() fills those in, so a change of
// language or theme needs no rebuild.
void SourceMediaGrid::Private::buildHeader(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 22);
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    name = new ElidedLabel(page);
    QFont titleFont = cardFont(name->font(), 26, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.65);
    name->setFont(titleFont);
    // With the Ignored policy the length of the name does not influence the layout. The label
    // takes the width left beside the import button, and ElidedLabel cuts the text to fit.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(name);
    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(6);
    kindIcon = new DeskIcon(DeskIconSpec{.name = {}, .size = 14, .color = {}}, page);
    kindLabel = deskTextLine(page, 13, QFont::Medium);
    kindRow->addWidget(kindIcon, 0, Qt::AlignVCenter);
    kindRow->addWidget(kindLabel, 0, Qt::AlignVCenter);
    kindRow->addStretch(1);
    titles->addLayout(kindRow);
    header->addLayout(titles, 1);
    import = new DeskButton(
        QString(), [grid = QPointer<SourceMediaGrid>(q)] {
            if (grid)
                detach(grid->importChosen(), u"media imported"_s);
},
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"plus"_s}, page);
import->setObjectName(library_keys::mediaImport.toString());
import->setFocusPolicy(Qt::NoFocus);
header->addWidget(import, 0, Qt::AlignTop);
column->addLayout(header);
} // namespace kestrovale

// Builds one box that serves several states of the page. The direct connection button, the ring
// and the add button are all created here, and refresh() decides which of them is visible.
void SourceMediaGrid::Private::buildNote(QVBoxLayout *column)
{
    note = new QWidget(page);
    note->setFixedWidth(noteWidth);
    auto *box = new QVBoxLayout(note);
    box->setContentsMargins(0, 60, 0, 0);
    box->setSpacing(0);
    noteIcon = new DeskIcon(DeskIconSpec{.name = {}, .size = 34, .color = {}}, note);
    box->addWidget(noteIcon, 0, Qt::AlignHCenter);
    box->addSpacing(14);
    noteTitle = centredLine(note, 16, QFont::DemiBold);
    box->addWidget(noteTitle);
    box->addSpacing(6);
    noteBody = centredLine(note, 13, QFont::Normal);
    box->addWidget(noteBody);
    box->addSpacing(18);
    connectDirectly = new DeskButton(
        QString(),
        [grid = QPointer<SourceMediaGrid>(q)] {
            if (!grid)
                return;
            // The lambda captures nothing and takes the grid as a parameter: parameters are copied
            // into the coroutine's frame, whereas captures would die with the lambda object at the
            // end of the click, while the coroutine still waits.
            auto connecting = [](QPointer<SourceMediaGrid> self) -> QCoro::Task<void> {
                Private &p = *self->d;
                // Callback and timer source are copied before the first wait. New inputs may
                // replace the callback, or the grid may be deleted, while the coroutine still
                // needs both.
                const auto onConnect = p.inputs.onConnectDirectly;
                const std::shared_ptr<TimerSource> timers = p.services.timers;
                p.busy = true;
                p.refresh();
                try {
                    // Called inside the try block, so an exception thrown before the task even
                    // exists also gives the button back.
                    const auto asking = onConnect();
                    co_await asking;
                } catch (const std::exception &) {
                    // The hub reports its own failures; the button comes back.
                    if (self) {
                        self->d->busy = false;
                        self->d->refresh();
                    }
                    co_return;
                }
                // busy stays set during this wait, so the ring goes on turning for three more
                // seconds after the connection is made.
                auto settling = delay(*timers, settleAfterDirectConnection);
                co_await settling;
                if (!self)
                    co_return;
                self->d->busy = false;
                self->d->refresh();
            };
            // A click that arrives during an attempt is dropped, so two attempts cannot overlap
            // and clear busy for each other.
            if (grid->d->inputs.onConnectDirectly && !grid->d->busy)
                detach(connecting(grid), u"a direct connection to a device"_s);
        },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"reconnect"_s},
        note);
    connectDirectly->setObjectName(library_keys::mediaConnectDirectly.toString());
    connectDirectly->setFocusPolicy(Qt::NoFocus);
    box->addWidget(connectDirectly, 0, Qt::AlignHCenter);
    ring = new SpinningRing(0, 18, note);
    box->addWidget(ring, 0, Qt::AlignHCenter);
    addDevice = new DeskButton(
        QString(),
        [grid = QPointer<SourceMediaGrid>(q)] {
            if (grid)
                call(grid->d->inputs.onAddDevice);
        },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"plusCircle"_s},
        note);
    addDevice->setFocusPolicy(Qt::NoFocus);
    box->addWidget(addDevice, 0, Qt::AlignHCenter);

    // The note has a fixed width, and the equal stretches on both sides keep it in the middle of
    // the page.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(note);
    row->addStretch(1);
    column->addLayout(row);
}

void SourceMediaGrid::Private::listen()
{
    // Old links go first; without this, calling listen() for a new pool would leave the former
    // pool still starting loads here. With no pool the list of connections simply stays empty.
    for (const QMetaObject::Connection &connection : poolConnections)
        QObject::disconnect(connection);
    poolConnections.clear();
    if (!inputs.pool)
        return;
    // A device's files do not live in this computer's library.
    poolConnections.append(QObject::connect(inputs.pool, &ConnectivityMediaPool::changes, q, [this] {
        if (inputs.source.isThisMac)
            load();
    }));
    poolConnections.append(QObject::connect(inputs.pool, &ConnectivityMediaPool::hubChanged, q, [this] {
        // Before the first list has arrived, an empty one is passed for the decision.
        if (mediaGridReloadsOnHubChange(inputs.source, lastList.value_or(QList<SessionMediaItem>()),
                                        inputs.kind))
            load();
    }));
}

void SourceMediaGrid::Private::load()
{
    // Counted up before the early return as well, so a load still under way when the source
    // becomes unreachable cannot put its list back. Example: load 1 runs, a change starts load 2,
    // and load 1 ends last; it finds the count at 2, not 1, and its list is dropped.
    const quint64 generation = ++loadGeneration;
    if (!mediaReachable(inputs.source) || !inputs.pool) {
        // Stores an empty list and not none: this counts as a delivered answer, so the page does
        // not stay in the state of a first load.
        lastList = QList<SessionMediaItem>();
        refresh();
        Q_EMIT q->listed();
        return;
    }
    // The source is passed by value, so the load keeps asking about the one it started with even
    // if setInputs() changes the inputs meanwhile.
    auto loading = [](QPointer<SourceMediaGrid> self, QPointer<ConnectivityMediaPool> pool,
                      LibrarySource source, quint64 started) -> QCoro::Task<void> {
        // Stays empty unless an answer arrives. A device answer that is not ok leaves it so, and
        // is then handled like an exception: the last list remains.
        std::optional<QList<SessionMediaItem>> list;
        try {
            if (source.isThisMac) {
                const auto listing = pool->localMedia();
                list = co_await listing;
            } else {
                const auto asking = pool->deviceMedia(source.id);
                const DesktopConnectivity::DeviceMediaAnswer answer = co_await asking;
                if (answer.ok()) {
                    list.emplace();
                    for (const MediaReference &reference : answer.value())
                        list->append(reference.item);
                }
            }
        } catch (const std::exception &) {
            list.reset();
        }
        // A failed load keeps the last list, and an older load that ends
        // after a newer one started is not shown.
        if (!self || !list || self->d->loadGeneration != started)
            co_return;
        self->d->lastList = std::move(list);
        self->d->refresh();
        Q_EMIT self->listed();
    };
    detach(loading(QPointer<SourceMediaGrid>(q), QPointer<ConnectivityMediaPool>(inputs.pool), inputs.source,
                   generation),
           u"the media grid's list"_s);
}

// Pairing again uses the same callback as the note's add button. The note text is looked up on
// each call, so it follows the current language.
OfflineBannerInputs SourceMediaGrid::Private::bannerInputs() const
{
    return {.deviceName = inputs.source.name,
            .reconnecting = inputs.source.reconnecting,
            .onReconnect = inputs.onReconnect,
            .onPairAgain = inputs.onAddDevice,
            .note = l10n::l10n(q).mediaPoolReconnectNote()};
}

void SourceMediaGrid::Private::refreshHeader()
{
    const l10n::AppLocalizations &texts = l10n::l10n(q);
    const DeskColors &colors = desk(q);
    const QString title = inputs.source.isThisMac ? l10n::PlatformStrings(texts).railThisComputer()
                                                  : inputs.source.name;
    name->setFullText(title);
    setDeskInk(name, colors.text);
    kindIcon->setName(mediaKindIcon(inputs.kind));
    kindIcon->setColor(colors.text2);
    kindLabel->setText(inputs.kind == MediaKind::audio ? texts.mediaKindAudio() : texts.libraryTypeVideos());
    setDeskInk(kindLabel, colors.text2);
    import->setLabel(texts.editorImport());
    import->setVisible(inputs.source.isThisMac);
}

// Derives the whole page from inputs, lastList, busy and selected, and starts no load. Code that
// changes one of the first three calls this afterwards; select() updates the tiles itself.
void SourceMediaGrid::Private::refresh()
{
    const l10n::AppLocalizations &texts = l10n::l10n(q);
    const DeskColors &colors = desk(q);
    refreshHeader();
    // Filtering comes before choosing the body, because the body depends on how many items of this
    // kind are left, not on the length of the whole list.
    shown = lastList ? mediaOfKind(*lastList, inputs.kind) : QList<SessionMediaItem>();
    const MediaGridBody body = mediaGridBody(inputs.source, lastList.has_value(), shown.size());

    banner->setVisible(body == MediaGridBody::offline);
    if (body == MediaGridBody::offline)
        banner->setInputs(bannerInputs());

    const std::optional<MediaGridNote> shownNote = mediaGridNote(texts, body, inputs.source, inputs.kind);
    note->setVisible(shownNote.has_value());
    if (shownNote) {
        noteIcon->setName(shownNote->icon);
        noteIcon->setColor(colors.text3);
        noteTitle->setText(shownNote->title);
        setDeskInk(noteTitle, colors.text);
        noteBody->setText(shownNote->body);
        setDeskInk(noteBody, colors.text2);
    }
    // The button and the ring belong only to the state where the device is reachable through a
    // direct connection; elsewhere none hides both.
    const LanOnlyAction action = body == MediaGridBody::lanOnly
        ? lanOnlyAction(inputs.source, bool(inputs.onConnectDirectly), busy)
        : LanOnlyAction::none;
    connectDirectly->setLabel(texts.reconnect());
    connectDirectly->setVisible(action == LanOnlyAction::reconnect);
    ring->setColor(colors.text2);
    ring->setVisible(action == LanOnlyAction::busy);
    addDevice->setLabel(texts.addDeviceAction());
    addDevice->setVisible(body == MediaGridBody::thisComputerEmpty);

    waiting->setText(texts.handoffWaiting());
    setDeskInk(waiting, colors.text2);
    waiting->setVisible(body == MediaGridBody::waiting);

    // Must precede refreshTiles(), which then finds no items and removes the tiles left from an
    // earlier state.
    if (body != MediaGridBody::tiles)
        shown.clear();
    // The selection outlives a list without its file: a trash that ends
    // after the new list came still hands the selection on.
    refreshTiles();
    flow->setVisible(body == MediaGridBody::tiles);
}

// Builds the complete inputs for one tile. Without a selection the comparison with the item's id
// is false, so the tile is unmarked.
MediaTileInputs SourceMediaGrid::Private::tileInputs(const SessionMediaItem &item) const
{
    return {.pool = inputs.pool,
            .deviceId = inputs.source.id,
            .item = item,
            .isLocal = inputs.source.isThisMac,
            .onMakeVideo = inputs.onMakeVideo,
            .selected = selected == item.id,
            .onSelect = [grid = QPointer<SourceMediaGrid>(q), id = item.id] {
                // Selecting gives the tile new inputs, this callback
                // among them: nothing captured is read after that.
                const QPointer<SourceMediaGrid> target = grid;
                const QString selecting = id;
                if (!target)
                    return;
                target->setFocus(Qt::MouseFocusReason);
                target->select(selecting);
            }};
}

// Matches tiles to items by id, so a tile that stays keeps its widget and whatever work it is
// doing. Example: with tiles a and b and a new list b, c, tile b moves to kept with new inputs, c
// is created, and a is left in the old map and removed.
void SourceMediaGrid::Private::refreshTiles()
{
    std::map<QString, MediaTile *> kept;
    QList<QWidget *> ordered;
    for (const SessionMediaItem &item : shown) {
        // A repeated id is shown once. A second tile would overwrite the first in the map, and the
        // first could then no longer be found or removed.
        if (kept.contains(item.id))
            continue;
        MediaTile *tile = nullptr;
        if (const auto found = tiles.find(item.id); found != tiles.end()) {
            tile = found->second;
            tiles.erase(found);
            tile->setInputs(tileInputs(item));
        } else {
            tile = new MediaTile(tileInputs(item), services.tile, flow);
            tile->setFocusPolicy(Qt::NoFocus);
            tile->show();
        }
        kept[item.id] = tile;
        ordered.append(tile);
    }
    // A tile may still be finishing its own work (a trash that ended the
    // list it was in): it goes once control is back in the event loop.
    for (auto &[id, tile] : tiles) {
        tile->hide();
        tile->deleteLater();
    }
    // Only after the loop above does the map hold just the leftovers, so replacing it earlier
    // would lose track of the tiles to be deleted.
    tiles = std::move(kept);
    flow->setTiles(std::move(ordered));
}

// Gives nothing both when no file is selected and when the selected one is not in the shown list,
// so callers need a single check.
std::optional<int> SourceMediaGrid::Private::selectedIndex() const
{
    if (!selected)
        return std::nullopt;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i].id == *selected)
            return int(i);
    return std::nullopt;
}

// Scrolls just far enough to bring the tile into view, and not at all if it is already there.
void SourceMediaGrid::Private::reveal(const QString &mediaId)
{
    MediaTile *tile = q->tileOf(mediaId);
    if (!tile)
        return;
    // Make sure the page has its final height before measuring the tile.
    page->layout()->activate();
    const QPoint top = tile->mapTo(page, QPoint(0, 0));
    QScrollBar *bar = scroll->verticalScrollBar();
    // While a scroll is running, its end counts as the current position. Quick key presses then
    // measure from where the view will be, not from a point halfway.
    const int viewTop = scrolling->state() == QAbstractAnimation::Running ? scrolling->endValue().toInt()
                                                                          : bar->value();
    const int viewHeight = scroll->viewport()->height();
    // Example with a view 600 high at position 0: a tile 200 high at y 580 ends at 780, so the
    // target is 780 - 600 = 180. From there, a tile at y 100 lies above the view, and the target
    // becomes 100.
    int target = viewTop;
    if (top.y() < viewTop)
        target = top.y();
    else if (top.y() + tile->height() > viewTop + viewHeight)
        target = top.y() + tile->height() - viewHeight;
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    // The new run starts from the bar's present value, so redirecting a scroll that is under way
    // causes no jump.
    scrolling->stop();
    scrolling->setStartValue(bar->value());
    scrolling->setEndValue(target);
    scrolling->start();
}

void SourceMediaGrid::Private::act(MediaGridKey key)
{
    const std::optional<int> index = selectedIndex();
    switch (key) {
    case MediaGridKey::pass:
    // Nothing to do here for a consumed key: keyPressEvent() has already accepted the event, which
    // keeps it from the parent widgets.
    case MediaGridKey::consume:
        return;
    case MediaGridKey::moveLeft:
    case MediaGridKey::moveRight:
    case MediaGridKey::moveUp:
    case MediaGridKey::moveDown: {
        // Arrow keys move an existing selection; they do not create one.
        if (!index)
            return;
        const std::optional<int> moved = movedMediaIndex(*index, int(shown.size()), flow->columns(), key);
        if (!moved)
            return;
        const QString id = shown[*moved].id;
        q->select(id);
        reveal(id);
        return;
    }
    case MediaGridKey::open:
        if (selected)
            if (MediaTile *tile = q->tileOf(*selected))
                tile->openPreview();
        return;
    case MediaGridKey::clearSelection:
        q->select(std::nullopt);
        return;
    case MediaGridKey::rename:
        if (selected)
            if (MediaTile *tile = q->tileOf(*selected))
                detach(tile->rename(), u"a media file renamed"_s);
        return;
    case MediaGridKey::trash: {
        if (!index)
            return;
        MediaTile *tile = q->tileOf(*selected);
        if (!tile)
            return;
        // The follower is chosen before the file goes, while the index still fits the list. It is
        // kept as an id, since a reload during the wait may shift the positions. If there is no
        // follower, the selection is cleared.
        std::optional<QString> picked;
        if (const auto next = mediaIndexAfterDelete(*index, int(shown.size())))
            picked = shown[*next].id;
        auto trashing = [](QPointer<SourceMediaGrid> self, QPointer<MediaTile> trashedTile, QString trashed,
                           std::optional<QString> next) -> QCoro::Task<void> {
            const auto going = trashedTile->trash();
            const bool gone = co_await going;
            // The user may have moved on while the file went: only a
            // selection still on the trashed file moves to the picked one.
            if (!gone || !self || self->selectedId() != trashed)
                co_return;
            self->select(next);
        };
        detach(trashing(QPointer<SourceMediaGrid>(q), QPointer<MediaTile>(tile), *selected, picked),
               u"a media file to the trash"_s);
        return;
    }
    }
}

void SourceMediaGrid::setInputs(SourceMediaGridInputs inputs)
{
    // Compared before the assignment below overwrites the old pool.
    const bool newPool = inputs.pool != d->inputs.pool;
    d->inputs = std::move(inputs);
    if (newPool)
        d->listen();
    const MediaGridIdentity identity = mediaGridIdentity(d->inputs.source, d->inputs.kind);
    if (newPool || identity != d->identity) {
        d->identity = identity;
        // Selection and list belong to the former source or kind. Without the reset, its files
        // would stay on screen until the new load ended, or for good if that load failed.
        d->selected.reset();
        d->lastList.reset();
        d->load();
    }
    // Also needed when the identity is unchanged: new callbacks, a new name or a changed
    // connection state reach the widgets only through this call.
    d->refresh();
}

const SourceMediaGridInputs &SourceMediaGrid::inputs() const
{
    return d->inputs;
}

MediaGridBody SourceMediaGrid::body() const
{
    // Counts from lastList and not from shown, because shown is emptied whenever the page does not
    // show tiles.
    const qsizetype count = d->lastList ? mediaOfKind(*d->lastList, d->inputs.kind).size() : 0;
    return mediaGridBody(d->inputs.source, d->lastList.has_value(), count);
}

QList<SessionMediaItem> SourceMediaGrid::shownItems() const
{
    return d->shown;
}

std::optional<QString> SourceMediaGrid::selectedId() const
{
    return d->selected;
}

// Accepts an id that is not in the list: it is stored, but no tile is marked. Nothing scrolls
// here; act() calls reveal() separately for key moves.
void SourceMediaGrid::select(const std::optional<QString> &mediaId)
{
    if (d->selected == mediaId)
        return;
    d->selected = mediaId;
    // All shown tiles get new inputs, which marks the new one and unmarks the previous one in the
    // same pass.
    for (const SessionMediaItem &item : d->shown)
        if (MediaTile *tile = tileOf(item.id))
            tile->setInputs(d->tileInputs(item));
}

// The pointer holds only until a refresh drops the tile, so code that waits must keep it in a
// QPointer, as the trash step does.
MediaTile *SourceMediaGrid::tileOf(const QString &mediaId) const
{
    const auto found = d->tiles.find(mediaId);
    return found == d->tiles.end() ? nullptr : found->second;
}

int SourceMediaGrid::columns() const
{
    return d->flow->columns();
}

bool SourceMediaGrid::connectingDirectly() const
{
    return d->busy;
}

// Asks for files, imports them into the pool and reports refusals. It does not touch the list:
// that comes back through the pool's change signal and load().
QCoro::Task<void> SourceMediaGrid::importChosen()
{
    const QPointer<SourceMediaGrid> self(this);
    // Chooser and pool are taken before the wait. The files go to the pool that was current when
    // the dialog opened, even if the inputs change while it is up.
    const auto choose = d->services.chooseFiles;
    const QPointer<ConnectivityMediaPool> pool(d->inputs.pool);
    std::optional<QStringList> paths;
    try {
        const auto choosing = choose(this, mediaImportFilter());
        paths = co_await choosing;
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !pool || !paths || paths->isEmpty())
        co_return;
    const auto importing = pool->importFiles(*paths);
    const QList<MediaImportResult> results = co_await importing;
    if (!self)
        co_return;
    // New files show through the library's change; only refusals speak.
    if (const auto notice = mediaImportNotice(l10n::l10n(self), *paths, results))
        showKestrovaleNotice(self, *notice, NoticeTone::error);
}

void SourceMediaGrid::keyPressEvent(QKeyEvent *event)
{
    // The lookup fails if the selected file has no tile at present; the key is then judged as if
    // nothing could be opened or managed.
    const MediaTile *tile = d->selected ? tileOf(*d->selected) : nullptr;
    const MediaGridKey key = mediaGridKey(event->key(), event->modifiers(), false, event->isAutoRepeat(),
                                          tile != nullptr, tile && tile->canManage());
    if (key == MediaGridKey::pass) {
        // QWidget's handler ignores the event, so a key the grid has no use for travels on to the
        // parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    d->act(key);
}

void SourceMediaGrid::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
}

void SourceMediaGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreLibraryPage(d->scroll, d->page);
}

void SourceMediaGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Not before the page is whole: a parent's change may come while it is built.
    const bool built = d && d->flow;
    // Texts and colors are set in refresh() and not while building, so one more call translates
    // and recolors the page without a new load.
    if (built && (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange))
        d->refresh();
}

} // namespace kestrovale
