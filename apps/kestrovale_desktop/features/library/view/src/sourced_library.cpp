/*
 * Shows one library at a time beside a rail of sources: this Mac's texts, a device's, a
 * collection's, an external source's, or a grid of media. The owner hands in its whole state
 * through setParams, while the chosen rail id, m_selected, is kept here. From these two rebuild
 * works out m_shown, refreshes the rail and the content switch, and then leaves one body widget in
 * the column. Changes in the arranger's stores or in the sources come in through onSources, which
 * settles the selection before it rebuilds. Card drops are routed against m_pageCards, so that
 * list has to match the page on show.
 */
#include "kestrovale/library_view/sourced_library.h"

#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_model/library_page_cards.h"
#include "kestrovale/library_model/media_grid_content.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/library_view/delete_collection_dialog.h"
#include "kestrovale/library_view/external_source_view.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/library_view.h"
#include "kestrovale/library_view/source_media_grid.h"
#include "kestrovale/library_view/sources_rail.h"

#include <QPainter>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The strip over the body with the content-type switch, a hairline at its
/// bottom.
class ContentBar final : public QWidget
{
public:
    explicit ContentBar(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgba(desk(this).line), 0.5));
        // The pen is half a pixel wide and centred a quarter pixel above the edge, so the line
        // fills the lowest half pixel: at height 40 it is centred on 39.75 and covers 39.5 to 40.
        painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }
};

/// The callback of a kind bound to one kind; empty when there is none.
std::function<void()> bindKind(const std::function<void(ExternalSourceKind)> &callback,
                               ExternalSourceKind kind)
{
    // A lambda around an empty callback would itself test as set. Returning an empty function lets
    // the receiver still see that there is no handler.
    if (!callback)
        return {};
    return [callback, kind] { callback(kind); };
}

/// Texts always; videos and audio only where there is media to show.
QList<SegmentOption<int>> contentOptions(const l10n::AppLocalizations &texts, bool withMedia)
{
    // The enum travels as an int because the switch is a DeskSegmented<int>; the constructor's
    // callback casts it back to LibraryContentType.
    QList<SegmentOption<int>> options{
        SegmentOption<int>{int(LibraryContentType::texts), texts.libraryTypeTexts(), u"text"_s}};
    if (withMedia) {
        options.append(SegmentOption<int>{int(LibraryContentType::videos), texts.libraryTypeVideos(),
                                          u"video"_s});
        options.append(SegmentOption<int>{int(LibraryContentType::audio), texts.mediaKindAudio(),
                                          u"waveform"_s});
    }
    return options;
}

// Gives the form in which the owner's callbacks take a source: nullopt stands for this Mac,
// anything else is the source's id.
std::optional<QString> sourceIdOf(const LibrarySource &source)
{
    if (source.isThisMac)
        return std::nullopt;
    return source.id;
}

} // namespace

// Starts on this Mac's library. The layout and the content switch are made first because rebuild
// uses both: rebuildRail inserts the rail into the row, and syncContentSwitch writes to the
// switch.
SourcedLibrary::SourcedLibrary(SourcedLibraryParams params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_selected(LibraryItemKey::thisMac.toString())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_contentBar = new ContentBar(m_column);
    auto *bar = new QHBoxLayout(m_contentBar);
    bar->setContentsMargins(40, 10, 40, 10);
    // Remembers which set of options the switch holds, so that syncContentSwitch replaces them
    // only when a media pool comes or goes.
    m_switchHasMedia = m_params.mediaPool != nullptr;
    m_contentSwitch = new DeskSegmented<int>(
        contentOptions(l10n::l10n(this), m_switchHasMedia), int(shownContent()),
        [this](int type) {
            // The choice is only reported. The body changes when the owner passes the new content
            // back through setParams.
            if (m_params.onContent)
                m_params.onContent(LibraryContentType(type));
        },
        true, false, m_contentBar);
    m_contentSwitch->setObjectName(library_keys::contentSwitch.toString());
    bar->addWidget(m_contentSwitch);
    bar->addStretch(1);
    column->addWidget(m_contentBar);
    // The column takes all the width the rail leaves; the rail itself is put in front of it later,
    // at index 0.
    row->addWidget(m_column, 1);
    subscribe();
    rebuild();
}

SourcedLibrary::~SourcedLibrary()
{
    // The connected lambdas read members of this class. Qt would drop the connections by itself
    // only in the QObject destructor, when those members are already gone, so they are cut here
    // while everything still stands.
    for (const QMetaObject::Connection &connection : m_storeSubscriptions)
        disconnect(connection);
}

void SourcedLibrary::setParams(SourcedLibraryParams params)
{
    // The comparisons have to come before the move below, which replaces the old values they are
    // made against.
    const bool newArranger = params.arranger != m_params.arranger;
    const bool newSources = params.sources != m_params.sources;
    const bool newStates = params.sourceStates != m_params.sourceStates;
    m_params = std::move(params);
    // Subscribing comes before the refresh, so the page is built with the new stores already being
    // listened to.
    if (newArranger || newSources)
        subscribe();
    // New source states can make the current selection invalid, so they take the longer way
    // through onSources, which settles the selection and then rebuilds. Anything else needs the
    // rebuild alone.
    if (newStates)
        onSources();
    else
        rebuild();
}

// Safe to repeat: the store connections are renewed only when the arranger is another one, while
// the subscription to the sources is made anew at each call, its old handle being dropped first.
void SourcedLibrary::subscribe()
{
    if (m_subscribedArranger != m_params.arranger) {
        // Connections to the former arranger's stores go first; otherwise its changes would still
        // refresh a page that no longer shows them.
        for (const QMetaObject::Connection &connection : m_storeSubscriptions)
            disconnect(connection);
        m_storeSubscriptions.clear();
        m_subscribedArranger = m_params.arranger;
        if (m_subscribedArranger) {
            // Both stores matter to the page: one holds the collections and their names, the other
            // the order and placing of cards.
            m_storeSubscriptions.append(connect(m_subscribedArranger->collections().get(),
                                                &Observable::changed, this, [this] { onSources(); }));
            m_storeSubscriptions.append(connect(m_subscribedArranger->layoutStore().get(),
                                                &Observable::changed, this, [this] { onSources(); }));
        }
    }
    m_hubSubscriptions.clear();
    if (m_params.sources)
        m_hubSubscriptions.push_back(m_params.sources->observe([this] { onSources(); }));
}

QList<LibrarySource> SourcedLibrary::devices() const
{
    return m_params.sources ? m_params.sources->devices() : QList<LibrarySource>();
}

// The function holds the collections store itself rather than this widget, so it does not depend
// on m_params staying the same. Without an arranger it is empty, and callers pass that on as it
// is.
CollectionLookup SourcedLibrary::collectionLookup() const
{
    if (!m_params.arranger)
        return {};
    return
        [collections = m_params.arranger->collections()](const QString &id) { return collections->byId(id); };
}

// Entry point for changes from outside. The selection is settled against the source states, the
// devices mounted now and the existing collections before the rebuild, which would otherwise work
// from a choice that may be gone.
void SourcedLibrary::onSources()
{
    QList<QString> mounted;
    if (m_params.sources)
        for (const MountedSource &source : m_params.sources->sources())
            mounted.append(source.deviceId);
    m_selected = keptLibrarySelection(m_selected, m_params.sourceStates, mounted, collectionLookup());
    rebuild();
}

void SourcedLibrary::selectRailItem(const QString &railId)
{
    // A device that has yet to be reached is not selected: the owner is asked to reach it and the
    // present page stays. The same id can be selected by a later tap, once railSelectFor no longer
    // answers reach.
    if (railSelectFor(railId, devices()) == RailSelect::reach) {
        if (m_params.onReachDevice)
            m_params.onReachDevice(railId);
        return;
    }
    m_selected = railId;
    rebuild();
}

// External sources share m_selected with devices and collections; sourceRailId turns the kind into
// the rail id that stands for it.
void SourcedLibrary::selectExternal(ExternalSourceKind kind)
{
    m_selected = sourceRailId(kind);
    rebuild();
}

// Collects the facts about a card, lets cardMenuEntries decide which entries there are and in what
// order, and gives each one its text, icon and action. The actions capture copies of the
// callbacks, the script and the ids, so they keep working if setParams replaces m_params while a
// menu is open.
QList<CardAction> SourcedLibrary::cardActions(const LibraryCard &card) const
{
    using Kind = CardMenuEntry::Kind;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const LibrarySource &source = card.source;
    const Script &script = card.script;
    // A text can be moved only from another source, and only if the owner's movesTextsWith is set
    // and says yes for that source's id. The collection facts stay nullopt unless there is an
    // arranger to ask.
    CardMenuFacts facts{.source = source,
                        .script = script,
                        .movesTexts = !source.isThisMac && m_params.movesTextsWith
                            && m_params.movesTextsWith(source.id),
                        .collections = std::nullopt,
                        .placedIn = std::nullopt,
                        .devices = devices()};
    if (m_params.arranger) {
        facts.collections = m_params.arranger->collections()->collections();
        // The layout is keyed by script and source together, so the same script on two sources can
        // be placed separately. A null result means the card is in no collection, and placedIn
        // stays empty.
        if (const QString *placed = m_params.arranger->layoutStore()->layout().placed().find(
                DeskArranger::keyFor(script, source.id)))
            facts.placedIn = *placed;
    }
    QList<CardAction> actions;
    const SourcedLibraryParams &p = m_params;
    const std::optional<QString> sourceId = sourceIdOf(source);
    for (const CardMenuEntry &entry : cardMenuEntries(facts)) {
        switch (entry.kind) {
        case Kind::addVersion:
        case Kind::versions:
            // Both entries open the same versions view; only the label differs.
            actions.append({entry.kind == Kind::addVersion ? texts.versionAdd() : texts.versionsTitle(),
                            u"translate"_s, [open = p.onVersions, script, sourceId] {
                                // The handler is tested when the action runs, so the entry is
                                // listed even where the owner gave none and then does nothing.
                                if (open)
                                    open(script, sourceId);
                            }});
            break;
        case Kind::moveHere:
            actions.append({texts.cardMenuMoveToThisMacWindows(), u"download"_s,
                            [take = p.onTakeHere, source, script] {
                                if (take)
                                    take(source.id, script);
                            }});
            break;
        case Kind::copyHere:
            actions.append({texts.cardMenuCopyToThisMacWindows(), u"copy"_s, [copy = p.onCopyHere, script] {
                                if (copy)
                                    copy(script);
                            }});
            break;
        case Kind::addToCollection:
            actions.append({texts.cardMenuAddToNamedCollection(entry.name), u"folder"_s,
                            [arranger = p.arranger, dragged = card.dragData(), id = entry.targetId] {
                                // The arranger is used unchecked, so this entry may come only when
                                // facts.collections was filled, which happens above only with an
                                // arranger. The work runs on after the menu has closed.
                                detach(arranger->link(dragged, id), u"a text put into a collection"_s);
                            }});
            break;
        case Kind::sendTo:
            actions.append({texts.cardMenuSendTo(entry.name), u"send"_s,
                            [send = p.onSendScript, id = entry.targetId, script] {
                                if (send)
                                    send(id, script);
                            }});
            break;
        case Kind::removeFromCollection:
            // Adds nothing here, because this method does not know which collection's page is
            // open. The collection branch of rebuild appends that action with the collection's id.
            break;
        }
    }
    // Not part of cardMenuEntries: it comes last, for this Mac's texts only, and is left out when
    // there is no handler.
    if (p.onOverlay && source.isThisMac)
        actions.append({texts.actionOverlay(), u"layers"_s, [show = p.onOverlay, script] { show(script); }});
    return actions;
}

// The order key tells the pages apart: nullopt for a device, whose cards have no order kept here,
// and a string for this Mac's page or a collection. Where the rules allow neither reordering nor
// grouping the result is nullopt, so the page takes no drops at all.
std::optional<CardDrops> SourcedLibrary::dropsFor(const std::optional<QString> &orderKey)
{
    const CardDropRules rules = cardDropRules(m_params.arranger != nullptr, orderKey);
    if (!rules.reorder && !rules.group)
        return std::nullopt;
    return CardDrops{.reorder = rules.reorder,
                     .group = rules.group,
                     .onDrop = [self = QPointer<SourcedLibrary>(this),
                                orderKey](const ScriptDragData &dragged, const LibraryCard &target,
                                          CardDropZone zone) {
                         // The view keeps this callback, so it goes through a QPointer and does
                         // nothing once the widget is gone.
                         if (self)
                             self->drop(dragged, target, zone, orderKey);
                     }};
}

// routeCardDrop decides from the cards on the page, the key and the zone what a drop means.
// Grouping and reordering are carried out; any other route leaves everything as it was.
void SourcedLibrary::drop(const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone,
                          const std::optional<QString> &orderKey)
{
    // Checked again because setParams may have taken the arranger away since the drops were
    // offered.
    if (!m_params.arranger)
        return;
    const CardDropRoute route = routeCardDrop(m_pageCards, orderKey, dragged, target, zone);
    if (const auto *grouping = std::get_if<GroupCards>(&route)) {
        group(grouping->dragged, grouping->target);
    } else if (const auto *reordering = std::get_if<ReorderCards>(&route)) {
        detach(m_params.arranger->reorder(reordering->orderKey, reordering->keys), u"cards put in order"_s);
    }
}

// Makes a collection out of two texts and tells the user its name once it exists. The data is
// taken by value because it is moved into a coroutine that outlives this call.
void SourcedLibrary::group(ScriptDragData dragged, ScriptDragData target)
{
    // The name has to be worked out before the scripts are moved from below; the localized text
    // for a new collection is passed along as the third choice.
    const QString name = DeskArranger::nameFor(target.script, dragged.script,
                                               l10n::l10n(this).collectionChipNew());
    // The lambda captures nothing on purpose. A coroutine's frame keeps its parameters but not the
    // captures of the lambda object, which is gone when this function returns, so all it needs
    // after a co_await is passed in.
    auto grouping = [](QPointer<SourcedLibrary> self, std::shared_ptr<DeskArranger> arranger,
                       ScriptDragData from, ScriptDragData onto, QString named) -> QCoro::Task<void> {
        const auto making = arranger->group(std::move(from), std::move(onto), named);
        const std::optional<Collection> made = co_await making;
        // Work that ends after the screen went posts nothing.
        if (!made || !self || !self->isVisible())
            co_return;
        showKestrovaleNotice(self, l10n::l10n(self).collectionMade(made->name));
    };
    detach(grouping(QPointer<SourcedLibrary>(this), m_params.arranger, std::move(dragged), std::move(target),
                    name),
           u"two texts grouped"_s);
}

LibraryContentType SourcedLibrary::shownContent() const
{
    // Without a pool there is no media to show: texts, whatever was chosen.
    return m_params.mediaPool ? m_params.content : LibraryContentType::texts;
}

// Options are replaced before the value is set, so the value is always one of those offered. When
// the pool goes, for example, videos and audio disappear and shownContent gives texts.
void SourcedLibrary::syncContentSwitch()
{
    const bool withMedia = m_params.mediaPool != nullptr;
    if (withMedia != m_switchHasMedia) {
        m_switchHasMedia = withMedia;
        m_contentSwitch->setOptions(contentOptions(l10n::l10n(this), withMedia));
    }
    m_contentSwitch->setValue(int(shownContent()));
}

// Works out m_shown from the selection, then refreshes the rail and the switch, and last the body.
// Rail and switch come first because two of the branches below return early. The order of the
// branches decides: an external source, then media, then a page of texts, with a collection
// passing over the first two.
void SourcedLibrary::rebuild()
{
    const LibrarySource thisMac = LibrarySource::thisMac(m_params.scripts.size());
    const QList<LibrarySource> deviceList = devices();
    m_shown = shownLibrary(m_selected, thisMac, deviceList, m_params.sourceStates, collectionLookup());
    rebuildRail(thisMac, deviceList);
    syncContentSwitch();

    if (m_shown.source.externalKind && !m_shown.collection) {
        showExternal(*m_shown.source.externalKind);
        return;
    }
    // A collection's cards and an external source's texts are the same
    // under every content type.
    if (const std::optional<MediaKind> kind = mediaKindOf(shownContent()); kind && !m_shown.collection) {
        showMedia(*kind);
        return;
    }

    // Holds what all text pages share. The branches below fill in the rest: cards for a collection
    // or this Mac, plain scripts for a device.
    LibraryViewOptions options{
        .source = m_shown.source,
        .scripts = {},
        .cards = std::nullopt,
        .query = m_params.query,
        .onQuery = m_params.onQuery,
        .onOpen = {},
        .onPrompt = m_params.onPrompt,
        .onNewText = m_params.onNewText,
        .onSend = {},
        .onReceive = {},
        .onRedial = {},
        .onAddDevice = m_params.onAddDevice,
        .cardActions = [this](const LibraryCard &card) { return cardActions(card); },
        .collectionTitle = std::nullopt,
        .drops = std::nullopt,
    };
    const auto open = [onOpen = m_params.onOpen](const LibraryCard &card) {
        if (onOpen)
            onOpen(card.script, sourceIdOf(card.source));
    };
    options.onOpen = open;
    QString pageKey;
    // The arranger is used unchecked in this branch, since collectionLookup can find a collection
    // only through it.
    if (m_shown.collection) {
        const Collection collection = *m_shown.collection;
        pageKey = LibraryItemKey::collection(collection.id);
        m_pageCards = collectionCards(collection.id, m_params.scripts, thisMac, deviceList,
                                      m_params.arranger->layoutStore()->layout());
        // The view and drop routing get the same list, so a drop is judged by the order the user
        // sees.
        options.cards = m_pageCards;
        options.collectionTitle = collection.name;
        options.onSend = m_params.onSendAll;
        options.drops = dropsFor(collection.id);
        // Wraps the common actions and adds removal at the end, bound to this collection's id.
        options.cardActions = [this, id = collection.id](const LibraryCard &card) {
            QList<CardAction> actions = cardActions(card);
            actions.append({l10n::l10n(this).cardMenuRemoveFromCollection(), u"minus"_s,
                            [arranger = m_params.arranger, dragged = card.dragData(), id] {
                                detach(arranger->unlink(dragged, id), u"a text taken out of a collection"_s);
                            }});
            return actions;
        };
    } else if (m_shown.source.isThisMac) {
        pageKey = m_shown.source.id;
        // Without an arranger there is no layout to order or group by, and thisMacCards is given
        // nullopt.
        m_pageCards = thisMacCards(m_params.scripts, thisMac,
                                   m_params.arranger
                                       ? std::optional(m_params.arranger->layoutStore()->layout())
                                       : std::nullopt);
        options.cards = m_pageCards;
        options.onSend = m_params.onSendAll;
        options.drops = dropsFor(QString());
    } else {
        // A device: its mounted library's texts as they are now.
        const LibrarySource &device = m_shown.source;
        pageKey = device.id;
        // A device that is listed but not mounted gives an empty page.
        options.scripts = device.mounted ? device.mounted->scripts : QList<Script>();
        // options.cards stays nullopt here, so the cards are built by hand for drop routing, one
        // for each script and in the same order.
        m_pageCards.clear();
        for (const Script &script : options.scripts)
            m_pageCards.append({.script = script, .source = device});
        // The view's callbacks take no arguments, so the device's id is bound in. These two are
        // set even without a handler and then do nothing.
        options.onSend = [send = m_params.onSendTo, id = device.id] {
            if (send)
                send(id);
        };
        options.onReceive = [receive = m_params.onReceiveFrom, id = device.id] {
            if (receive)
                receive(id);
        };
        // Unlike the two above, this stays empty without a handler: it returns the handler's
        // result, and there would be nothing to return.
        if (m_params.onRedial)
            options.onRedial = [redial = m_params.onRedial, id = device.id] { return redial(id); };
        options.drops = dropsFor(std::nullopt);
    }
    showPage(pageKey, std::move(options));
}

// Puts the media grid in the column, or updates the one there. The text and external views go
// first, since one body is shown at a time, and m_pageCards is emptied because no text cards are
// on the page.
void SourcedLibrary::showMedia(MediaKind kind)
{
    m_pageCards.clear();
    delete m_view;
    m_view = nullptr;
    delete m_external;
    m_external = nullptr;
    const LibrarySource &source = m_shown.source;
    SourceMediaGridInputs inputs{
        .source = source,
        .pool = m_params.mediaPool,
        .kind = kind,
        .onAddDevice = m_params.onAddDevice,
        .onReconnect = {},
        .onConnectDirectly = {},
        .onMakeVideo = m_params.onMakeVideo,
    };
    // Reconnecting makes sense only for another device, so for this Mac both callbacks stay empty;
    // for a device each is set only if the owner gave one.
    if (!source.isThisMac) {
        if (m_params.onRedial)
            inputs.onReconnect = [redial = m_params.onRedial, id = source.id] { return redial(id); };
        if (m_params.onConnectDirectly)
            inputs.onConnectDirectly = [connect = m_params.onConnectDirectly, id = source.id] {
                return connect(id);
            };
    }
    // The key names source and kind together: going from videos to audio on one device gives
    // another key and so a new grid, while a refresh of the same page keeps the grid and its
    // state.
    const QString pageKey = library_keys::mediaGridOf(source.id, mediaKindName(kind));
    if (m_mediaGrid && pageKey == m_pageKey) {
        m_mediaGrid->setInputs(std::move(inputs));
        return;
    }
    // Another source or kind starts a grid of its own, with no selection.
    delete m_mediaGrid;
    m_pageKey = pageKey;
    m_mediaGrid = new SourceMediaGrid(std::move(inputs), m_params.mediaGridServices, m_column);
    m_column->layout()->addWidget(m_mediaGrid);
}

// Keeps the view as long as the page key is unchanged, so a refresh does not lose what the view
// holds itself. m_pageKey is shared by all three bodies, which is why the view must also exist for
// the keys to count as a match.
void SourcedLibrary::showPage(const QString &pageKey, LibraryViewOptions options)
{
    delete m_external;
    m_external = nullptr;
    delete m_mediaGrid;
    m_mediaGrid = nullptr;
    if (m_view && pageKey == m_pageKey) {
        m_view->setOptions(std::move(options));
        return;
    }
    // Another page starts afresh (the pinned filter off).
    delete m_view;
    m_pageKey = pageKey;
    m_view = new LibraryView(std::move(options), m_column);
    m_column->layout()->addWidget(m_view);
}

// Shows the texts of an external source, keeping the view while the kind stays the same. Drop
// routing has nothing to work on here, so m_pageCards is emptied.
void SourcedLibrary::showExternal(ExternalSourceKind kind)
{
    m_pageCards.clear();
    delete m_view;
    m_view = nullptr;
    delete m_mediaGrid;
    m_mediaGrid = nullptr;
    const SourcedLibraryParams &p = m_params;
    // The state starts at its default and is looked up below; the two ways of removing things are
    // also set afterwards, since they depend on the kind.
    ExternalSourceViewInputs inputs{
        .state = {},
        .scripts = p.sourceScripts ? p.sourceScripts(kind) : QList<Script>(),
        .query = p.query,
        .onQuery = p.onQuery,
        .onOpen =
            [open = p.onOpen, railId = sourceRailId(kind)](const Script &script) {
                // The rail id takes the place of a source id, so the owner can tell these texts
                // from this Mac's, which are opened with nullopt.
                if (open)
                    open(script, railId);
            },
        .onPrompt = p.onPrompt,
        .onConnectSource = bindKind(p.onConnectSource, kind),
        .onSourceAdd = bindKind(p.onSourceAdd, kind),
        .onSyncSource = bindKind(p.onSyncSource, kind),
        .onDisconnectSource = {},
        .onUnlinkFile = {},
    };
    // If no state is listed for this kind, the default one stays.
    for (const ExternalSourceState &state : p.sourceStates)
        if (state.kind == kind)
            inputs.state = state;
    // Files are let go one at a time by unlinking a script, whereas other kinds are disconnected
    // as a whole. Only one of the two callbacks is ever set.
    if (kind == ExternalSourceKind::files)
        inputs.onUnlinkFile = [unlink = p.onUnlinkFile](const Script &script) {
            if (unlink)
                unlink(script);
        };
    else
        inputs.onDisconnectSource = bindKind(p.onDisconnectSource, kind);

    const QString pageKey = sourceRailId(kind);
    if (m_external && pageKey == m_pageKey) {
        m_external->setInputs(std::move(inputs));
        return;
    }
    delete m_external;
    m_pageKey = pageKey;
    m_external = new ExternalSourceView(std::move(inputs), m_column);
    m_column->layout()->addWidget(m_external);
}

// Brings the rail in line with the parameters. A closed rail is deleted rather than hidden, so
// opening it again builds a new one.
void SourcedLibrary::rebuildRail(const LibrarySource &thisMac, const QList<LibrarySource> &deviceList)
{
    if (!m_params.railOpen) {
        delete m_rail;
        m_rail = nullptr;
        return;
    }
    QList<RailCollection> collections;
    if (m_params.arranger) {
        const LibraryLayout layout = m_params.arranger->layoutStore()->layout();
        // The count comes from the same collectionCards call that rebuild uses for a collection's
        // page, so the number in the rail agrees with the cards shown there.
        for (const Collection &collection : m_params.arranger->collections()->collections())
            collections.append(
                {.collection = collection,
                 .count
                 = collectionCards(collection.id, m_params.scripts, thisMac, deviceList, layout).size(),
                 .naming = false});
    }
    const QPointer<SourcedLibrary> self(this);
    const bool arranged = m_params.arranger != nullptr;
    // The rail's callbacks either go through the QPointer or own copies of what they need, so none
    // of them relies on a bare pointer to this widget.
    SourcesRailParams rail{
        .thisMac = thisMac,
        .devices = deviceList,
        .selected = m_shown.railSelection,
        .onSelect =
            [self](const QString &railId) {
                if (self)
                    self->selectRailItem(railId);
            },
        .onAddDevice = m_params.onAddDevice,
        .deviceMenu = m_params.deviceMenu,
        .deviceStatus = m_params.deviceStatus,
        .sourceStates = m_params.sourceStates,
        .onSelectSource =
            [self](ExternalSourceKind kind) {
                if (self)
                    self->selectExternal(kind);
            },
        .onConnectSource = m_params.onConnectSource,
        .onDropScript =
            [self](const QString &deviceId, const ScriptDragData &dragged) {
                if (self)
                    self->dropOnDevice(deviceId, dragged);
            },
        .onDropHere =
            [take = m_params.onTakeHere](const ScriptDragData &dragged) {
                if (take)
                    take(dragged.sourceId, dragged.script);
            },
        .onDropMedia =
            [pool = m_params.mediaPool](const MediaDragData &dragged) {
                if (pool)
                    detach(pool->exportMedia(dragged.deviceId, dragged.item),
                           u"a device's media saved here"_s);
            },
        .collections = std::move(collections),
        .onDropInCollection = {},
        .onRenameCollection = {},
        .onDeleteCollection = {},
    };
    // deviceMenu was copied whole from the owner's parameters; its reconnect callback is emptied
    // in the copy only, so the rail gets none whatever the owner set.
    rail.deviceMenu.onReconnect = {};
    // Without an arranger the three collection callbacks stay empty, which matches the empty
    // collection list above.
    if (arranged) {
        rail.onDropInCollection = [arranger = m_params.arranger](const QString &collectionId,
                                                                 const ScriptDragData &dragged) {
            detach(arranger->link(dragged, collectionId), u"a text dropped on a collection"_s);
        };
        rail.onRenameCollection = [self](const QString &collectionId) {
            if (self)
                self->renameCollection(collectionId);
        };
        rail.onDeleteCollection = [self](const QString &collectionId) {
            if (self)
                self->deleteCollection(collectionId);
        };
    }
    // An open rail is updated in place, so its widget survives each rebuild.
    if (m_rail) {
        m_rail->setParams(std::move(rail));
        return;
    }
    m_rail = new SourcesRail(std::move(rail), this);
    // The cast holds because the constructor gave this widget a QHBoxLayout. Index 0 puts the rail
    // to the left of the column.
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_rail);
}

void SourcedLibrary::dropOnDevice(const QString &deviceId, const ScriptDragData &dragged)
{
    // A text dragged from this Mac is given to the device through onGiveScript; one dragged from
    // any other source goes through onSendScript.
    const bool fromThisMac = dragged.sourceId == LibraryItemKey::thisMac;
    const auto &handler = fromThisMac ? m_params.onGiveScript : m_params.onSendScript;
    if (handler)
        handler(deviceId, dragged.script);
}

// Asks for a new name and writes it when the answer comes. An id that no longer names a collection
// ends the call before a dialog opens.
void SourcedLibrary::renameCollection(const QString &collectionId)
{
    if (!m_params.arranger)
        return;
    const std::optional<Collection> collection = m_params.arranger->collections()->byId(collectionId);
    if (!collection)
        return;
    // Captures nothing, as in group: the coroutine waits for the dialog, and only its parameters
    // last that long. Its shared arranger lets the rename finish even if this widget has gone.
    auto renaming = [](QPointer<SourcedLibrary> self, std::shared_ptr<DeskArranger> arranger, QString id,
                       QString current) -> QCoro::Task<void> {
        const l10n::AppLocalizations &texts = l10n::l10n(self);
        const auto asking = showRenameDeviceDialog(
            self, current,
            RenameDialogOptions{.title = texts.collectionEditTitle(),
                                .placeholder = texts.collectionNameHint(),
                                .hint = QString(),
                                .suggest = std::nullopt});
        const std::optional<QString> name = co_await asking;
        // Nothing is written when the dialog gives no name or the name is unchanged.
        if (!name || *name == current)
            co_return;
        co_await arranger->rename(id, *name);
    };
    detach(renaming(QPointer<SourcedLibrary>(this), m_params.arranger, collectionId, collection->name),
           u"a collection renamed"_s);
}

// Deletes only after the user has agreed in the dialog. The name is read beforehand for the
// dialog's text, and the id alone is carried on to the arranger.
void SourcedLibrary::deleteCollection(const QString &collectionId)
{
    if (!m_params.arranger)
        return;
    const std::optional<Collection> collection = m_params.arranger->collections()->byId(collectionId);
    if (!collection)
        return;
    // Id, name and arranger are parameters rather than captures, so they last in the coroutine's
    // frame while the dialog is open.
    auto deleting = [](QPointer<SourcedLibrary> self, std::shared_ptr<DeskArranger> arranger, QString id,
                       QString name) -> QCoro::Task<void> {
        const auto asking = showDeleteCollectionDialog(self, name);
        if (!co_await asking)
            co_return;
        co_await arranger->deleteCollection(id);
    };
    detach(deleting(QPointer<SourcedLibrary>(this), m_params.arranger, collectionId, collection->name),
           u"a collection deleted"_s);
}

} // namespace kestrovale
