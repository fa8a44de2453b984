#include "kestrovale/library_view/sourced_library.h"

#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_model/library_page_cards.h"
#include "kestrovale/library_view/library_view.h"

#include <QPainter>
#include <QPointer>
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
        painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }
};

std::optional<QString> sourceIdOf(const LibrarySource &source)
{
    if (source.isThisMac)
        return std::nullopt;
    return source.id;
}

} // namespace

SourcedLibrary::SourcedLibrary(SourcedLibraryParams params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_selected(LibraryItemKey::thisMac.toString())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_contentBar = new ContentBar(this);
    auto *bar = new QHBoxLayout(m_contentBar);
    bar->setContentsMargins(40, 10, 40, 10);
    // Texts alone until the media grids come: the switch shows the one
    // content this screen can show.
    auto *types = new DeskSegmented<int>(
        {SegmentOption<int>{int(LibraryContentType::texts), l10n::l10n(this).libraryTypeTexts(), u"text"_s}},
        int(LibraryContentType::texts),
        [this](int type) {
            if (m_params.onContent)
                m_params.onContent(LibraryContentType(type));
        },
        true, false, m_contentBar);
    bar->addWidget(types);
    bar->addStretch(1);
    column->addWidget(m_contentBar);
    subscribe();
    rebuild();
}

SourcedLibrary::~SourcedLibrary()
{
    for (const QMetaObject::Connection &connection : m_storeSubscriptions)
        disconnect(connection);
}

void SourcedLibrary::setParams(SourcedLibraryParams params)
{
    const bool newArranger = params.arranger != m_params.arranger;
    const bool newSources = params.sources != m_params.sources;
    m_params = std::move(params);
    if (newArranger || newSources)
        subscribe();
    rebuild();
}

void SourcedLibrary::subscribe()
{
    if (m_subscribedArranger != m_params.arranger) {
        for (const QMetaObject::Connection &connection : m_storeSubscriptions)
            disconnect(connection);
        m_storeSubscriptions.clear();
        m_subscribedArranger = m_params.arranger;
        if (m_subscribedArranger) {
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

CollectionLookup SourcedLibrary::collectionLookup() const
{
    if (!m_params.arranger)
        return {};
    return
        [collections = m_params.arranger->collections()](const QString &id) { return collections->byId(id); };
}

void SourcedLibrary::onSources()
{
    QList<QString> mounted;
    if (m_params.sources)
        for (const MountedSource &source : m_params.sources->sources())
            mounted.append(source.deviceId);
    m_selected = keptLibrarySelection(m_selected, m_params.externalSources, mounted, collectionLookup());
    rebuild();
}

void SourcedLibrary::selectRailItem(const QString &railId)
{
    if (railSelectFor(railId, devices()) == RailSelect::reach) {
        if (m_params.onReachDevice)
            m_params.onReachDevice(railId);
        return;
    }
    m_selected = railId;
    rebuild();
}

void SourcedLibrary::selectExternal(ExternalSourceKind kind)
{
    m_selected = sourceRailId(kind);
    rebuild();
}

QList<CardAction> SourcedLibrary::cardActions(const LibraryCard &card) const
{
    using Kind = CardMenuEntry::Kind;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const LibrarySource &source = card.source;
    const Script &script = card.script;
    CardMenuFacts facts{.source = source,
                        .script = script,
                        .movesTexts = !source.isThisMac && m_params.movesTextsWith
                            && m_params.movesTextsWith(source.id),
                        .collections = std::nullopt,
                        .placedIn = std::nullopt,
                        .devices = devices()};
    if (m_params.arranger) {
        facts.collections = m_params.arranger->collections()->collections();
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
            actions.append({entry.kind == Kind::addVersion ? texts.versionAdd() : texts.versionsTitle(),
                            u"translate"_s, [open = p.onVersions, script, sourceId] {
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
            break;
        }
    }
    if (p.onOverlay && source.isThisMac)
        actions.append({texts.actionOverlay(), u"layers"_s, [show = p.onOverlay, script] { show(script); }});
    return actions;
}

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
                         if (self)
                             self->drop(dragged, target, zone, orderKey);
                     }};
}

void SourcedLibrary::drop(const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone,
                          const std::optional<QString> &orderKey)
{
    if (!m_params.arranger)
        return;
    const CardDropRoute route = routeCardDrop(m_pageCards, orderKey, dragged, target, zone);
    if (const auto *grouping = std::get_if<GroupCards>(&route)) {
        group(grouping->dragged, grouping->target);
    } else if (const auto *reordering = std::get_if<ReorderCards>(&route)) {
        detach(m_params.arranger->reorder(reordering->orderKey, reordering->keys), u"cards put in order"_s);
    }
}

void SourcedLibrary::group(ScriptDragData dragged, ScriptDragData target)
{
    const QString name = DeskArranger::nameFor(target.script, dragged.script,
                                               l10n::l10n(this).collectionChipNew());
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

void SourcedLibrary::rebuild()
{
    const LibrarySource thisMac = LibrarySource::thisMac(m_params.scripts.size());
    const QList<LibrarySource> deviceList = devices();
    m_shown = shownLibrary(m_selected, thisMac, deviceList, m_params.externalSources, collectionLookup());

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
    if (m_shown.collection) {
        const Collection collection = *m_shown.collection;
        pageKey = LibraryItemKey::collection(collection.id);
        m_pageCards = collectionCards(collection.id, m_params.scripts, thisMac, deviceList,
                                      m_params.arranger->layoutStore()->layout());
        options.cards = m_pageCards;
        options.collectionTitle = collection.name;
        options.onSend = m_params.onSendAll;
        options.drops = dropsFor(collection.id);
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
        options.scripts = device.mounted ? device.mounted->scripts : QList<Script>();
        m_pageCards.clear();
        for (const Script &script : options.scripts)
            m_pageCards.append({.script = script, .source = device});
        options.onSend = [send = m_params.onSendTo, id = device.id] {
            if (send)
                send(id);
        };
        options.onReceive = [receive = m_params.onReceiveFrom, id = device.id] {
            if (receive)
                receive(id);
        };
        options.drops = dropsFor(std::nullopt);
    }

    if (m_view && pageKey == m_pageKey) {
        m_view->setOptions(std::move(options));
        return;
    }
    // Another page starts afresh (the pinned filter off).
    delete m_view;
    m_pageKey = pageKey;
    m_view = new LibraryView(std::move(options), this);
    layout()->addWidget(m_view);
}

} // namespace kestrovale
