/*
 * Builds the library page and keeps it in step with one LibraryViewOptions value. The constructor
 * makes the permanent widgets, and rebuild() then fills them with words, colours and visibility
 * from the options, the language and the palette. rebuild() ends in refreshVisible(), which
 * filters the cards, fills the grid and chooses which page of the body stack is shown. Typing does
 * not filter here: the text goes out through onQuery, and the filter follows when the owner hands
 * back options with the new query. Scrolling, resizing and grid moves all lead to syncViewport(),
 * which tells the grid what part of it is in view.
 */
#include "kestrovale/library_view/library_view.h"

#include "card_grid.h"
#include "library_meta_line.h"
#include "library_page.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/library_view/device_offline_banner.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/script_card.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The label belongs to the given parent, so callers may drop the pointer once the text and layout
// are set.
QLabel *label(double size, QFont::Weight weight, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setFont(cardFont(line->font(), size, weight));
    return line;
}

/// Two threads make search texts: enough to be ready before the first
/// keystroke, few enough to leave the window's own frames their time.
QThreadPool *preparationPool()
{
    // Made on first use and never deleted, so the pool is shared by all library views and outlives
    // each of them.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return pool;
}

// This computer gets a translated name; another source shows the name it carries, whatever the
// language.
QString sourceTitle(const l10n::AppLocalizations &texts, const LibrarySource &source)
{
    return source.isThisMac ? l10n::PlatformStrings(texts).railThisComputer() : source.name;
}

} // namespace

// The order matters at the end: rebuild() reaches into the heading, toolbar, banner slot and body
// stack, so each of them must exist before it runs.
LibraryView::LibraryView(LibraryViewOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = makeLibraryScroll(this);
    outer->addWidget(m_scroll);

    m_page = new QWidget;
    m_page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(LibraryPage::sidePadding, LibraryPage::topPadding, LibraryPage::sidePadding,
                               LibraryPage::bottomPadding);
    column->setSpacing(0);

    m_heading = label(26, QFont::Bold, m_page);
    QFont headingFont = m_heading->font();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.65);
    m_heading->setFont(headingFont);
    column->addWidget(m_heading);
    column->addSpacing(10);
    m_meta = new LibraryMetaPill(m_page);
    column->addWidget(m_meta, 0, Qt::AlignLeading);
    column->addSpacing(18);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    // The toolbar callbacks look up m_options when they fire, not when they are made. Options set
    // later therefore take effect without making the controls again, and an empty callback makes
    // the click or keystroke do nothing.
    m_search = makeLibrarySearch(m_page, [this](const QString &text) {
        if (m_options.onQuery)
            m_options.onQuery(text);
    });
    toolbar->addWidget(m_search);
    // The first chip starts selected to match a page that is not limited to pinned cards;
    // refreshVisible() keeps both chips in step from then on.
    m_all = new DeskChip(
        QString(), true, [this] { setPinnedOnly(false); }, std::nullopt, m_page);
    m_all->setObjectName(library_keys::allChip.toString());
    m_pinned = new DeskChip(
        QString(), false, [this] { setPinnedOnly(true); }, u"pin"_s, m_page);
    m_pinned->setObjectName(library_keys::pinnedChip.toString());
    toolbar->addWidget(m_all);
    toolbar->addWidget(m_pinned);
    toolbar->addStretch(1);
    m_receive = new DeskButton(
        QString(),
        [this] {
            if (m_options.onReceive)
                m_options.onReceive();
        },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"download"_s},
        m_page);
    m_send = new DeskButton(
        QString(),
        [this] {
            if (m_options.onSend)
                m_options.onSend();
        },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::sm, .icon = u"send"_s},
        m_page);
    toolbar->addWidget(m_receive);
    toolbar->addWidget(m_send);
    column->addLayout(toolbar);
    column->addSpacing(22);
    // The gap of 20 below the banner is a margin inside the slot and not spacing in the column, so
    // it disappears together with the slot when the banner is hidden.
    m_bannerSlot = new QWidget(m_page);
    auto *bannerColumn = new QVBoxLayout(m_bannerSlot);
    bannerColumn->setContentsMargins(0, 0, 0, 20);
    bannerColumn->setSpacing(0);
    m_bannerSlot->hide();
    column->addWidget(m_bannerSlot);

    // The stack holds four pages, of which refreshVisible() shows one: the grid, the search
    // without results, the source without cards, and a blank page.
    m_body = new QStackedWidget(m_page);
    m_grid = new CardGrid;
    m_body->addWidget(m_grid);

    m_searchEmpty = new QWidget;
    m_searchEmpty->setObjectName(library_keys::searchEmpty.toString());
    {
        auto *box = new QVBoxLayout(m_searchEmpty);
        box->setContentsMargins(0, 80, 0, 80);
        box->setSpacing(12);
        box->addWidget(new DeskIcon(DeskIconSpec{.name = u"search"_s, .size = 30, .color = {}},
                                    m_searchEmpty),
                       0, Qt::AlignHCenter);
        m_searchEmptyText = label(14, QFont::Normal, m_searchEmpty);
        m_searchEmptyText->setAlignment(Qt::AlignHCenter);
        box->addWidget(m_searchEmptyText, 0, Qt::AlignHCenter);
        box->addStretch(1);
    }
    m_body->addWidget(m_searchEmpty);
    // Stays bare here: its icon, texts and buttons depend on the source and the language, so
    // rebuild() makes them.
    m_emptySource = new QWidget;
    m_emptySource->setObjectName(library_keys::emptySource.toString());
    m_body->addWidget(m_emptySource);
    // The blank page for a collection that has no cards and no query. The words on the empty
    // source page speak of a device, which would not fit there.
    m_nothing = new QWidget;
    m_body->addWidget(m_nothing);
    column->addWidget(m_body);
    column->addStretch(1);

    // The scroll area takes ownership of the page here, which is why m_page was made without a
    // parent.
    m_scroll->setWidget(m_page);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &LibraryView::syncViewport);
    // Two objects are watched because the visible part changes without a resize of this view: a
    // scroll bar can narrow the viewport, and a banner can push the grid down.
    m_scroll->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);

    rebuild();
}

// Cancelling keeps queued jobs from starting, but a job already running goes on to its end.
// Waiting for it means no job of this view is still at work once the view is gone.
LibraryView::~LibraryView()
{
    if (m_preparing) {
        m_preparing->cancel();
        m_preparing->waitForFinished();
    }
}

// Replaces the options as a whole, so a caller must pass every callback again. The choice of
// pinned cards is the view's own state and survives the change.
void LibraryView::setOptions(LibraryViewOptions options)
{
    m_options = std::move(options);
    rebuild();
}

// Chips call this on each click, so a click on the chip already chosen ends here. Heading, banner
// and empty texts do not depend on the choice, and refreshVisible() is enough.
void LibraryView::setPinnedOnly(bool on)
{
    if (m_pinnedOnly == on)
        return;
    m_pinnedOnly = on;
    refreshVisible();
}

QList<LibraryCard> LibraryView::allCards() const
{
    // Ready-made cards win over the scripts, even when the list is empty. Without them each script
    // becomes a card of the page's one source.
    if (m_options.cards)
        return *m_options.cards;
    QList<LibraryCard> cards;
    cards.reserve(m_options.scripts.size());
    for (const Script &script : m_options.scripts)
        cards.append({.script = script, .source = m_options.source});
    return cards;
}

// May run any number of times: it sets each lasting widget anew and makes the empty source page
// from nothing. The constructor, setOptions() and changes of language or palette all come through
// here.
void LibraryView::rebuild()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const LibrarySource &source = m_options.source;
    // The presence of a title, even an empty one, makes this a collection page. Such a page has no
    // meta line, no exchange buttons, no offline banner and no card for a new script.
    const bool collectionPage = m_options.collectionTitle.has_value();
    m_heading->setText(collectionPage ? *m_options.collectionTitle : sourceTitle(texts, source));
    setDeskInk(m_heading, desk(this).text);
    m_meta->setVisible(!collectionPage);
    static_cast<LibraryMetaPill *>(m_meta)->setLine(source, libraryMetaLine(source, DateTime::currentUtc()));
    m_search->setPlaceholder(texts.librarySearchPlaceholder());
    m_search->setValue(m_options.query);
    m_all->setLabel(texts.chipAll());
    m_pinned->setLabel(texts.sidebarPinned());
    // Receive and send appear together: the source must be another device that is online, and the
    // options must carry onReceive.
    const bool exchange = !collectionPage && !source.isThisMac && source.online && m_options.onReceive;
    static_cast<DeskButton *>(m_receive)->setLabel(texts.handoffReceive());
    static_cast<DeskButton *>(m_send)->setLabel(texts.handoffSend());
    m_receive->setVisible(exchange);
    m_send->setVisible(exchange);
    syncBanner();

    // The empty state of the source, rebuilt with its words.
    delete m_emptySource->layout();
    // Deleting a layout leaves its widgets alive, so they are deleted separately; the old layout
    // had to go first because a widget accepts no second one. Direct children suffice, as each
    // takes its own children along. A recursive list would also hold pointers to widgets already
    // deleted with their parents.
    qDeleteAll(m_emptySource->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    {
        auto *box = new QVBoxLayout(m_emptySource);
        box->setContentsMargins(0, 70, 0, 70);
        box->setSpacing(0);
        box->addWidget(
            new DeskIcon(DeskIconSpec{.name = source.glyph(), .size = 34, .color = desk(this).text3},
                         m_emptySource),
            0, Qt::AlignHCenter);
        box->addSpacing(14);
        const QString name = sourceTitle(texts, source);
        // A device whose library has not answered yet may still have cards, so the page says it is
        // waiting instead of calling the source empty.
        const bool waiting = !source.isThisMac && !source.libraryAnswered;
        QLabel *title = label(16, QFont::DemiBold, m_emptySource);
        title->setText(waiting ? texts.waitingSourceTitle(name) : texts.emptySourceTitle(name));
        setDeskInk(title, desk(this).text);
        box->addWidget(title, 0, Qt::AlignHCenter);
        box->addSpacing(6);
        QLabel *sub = label(13, QFont::Normal, m_emptySource);
        sub->setText(waiting                ? texts.waitingSourceSubtext()
                         : source.isThisMac ? texts.emptyThisMacSubtext()
                                            : texts.emptyDeviceSubtext());
        sub->setWordWrap(true);
        sub->setAlignment(Qt::AlignHCenter);
        sub->setMaximumWidth(340);
        setDeskInk(sub, desk(this).text2);
        box->addWidget(sub, 0, Qt::AlignHCenter);
        box->addSpacing(18);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch(1);
        // The button stays in place for another device but is disabled there; such a device gets a
        // send button beside it.
        buttons->addWidget(new DeskButton(
            texts.newScriptHere(),
            [this] {
                if (m_options.onNewText)
                    m_options.onNewText();
            },
            DeskButtonOptions{.kind = DeskButtonKind::filled,
                              .icon = u"plus"_s,
                              .disabled = !source.isThisMac},
            m_emptySource));
        if (!source.isThisMac)
            buttons->addWidget(new DeskButton(
                l10n::PlatformStrings(texts).sendFromThisComputer(),
                [this] {
                    if (m_options.onSend)
                        m_options.onSend();
                },
                DeskButtonOptions{.kind = DeskButtonKind::gray, .icon = u"send"_s}, m_emptySource));
        buttons->addStretch(1);
        box->addLayout(buttons);
    }
    refreshVisible();
}

// Keeps one banner alive through repeated calls for the same offline source, because the banner
// holds the progress of a reconnect attempt that a new one would lose.
void LibraryView::syncBanner()
{
    const LibrarySource &source = m_options.source;
    const bool inItsSession = source.mounted && source.mounted->inItsSession;
    // An offline device that is mounted and in its own session gets no banner, and neither does a
    // collection page.
    const bool shown = !m_options.collectionTitle && !source.online && !inItsSession;
    // Another page's strip would carry that device's attempt and outcome.
    if (m_banner && (!shown || m_bannerSourceId != source.id)) {
        delete m_banner;
        m_banner = nullptr;
    }
    m_bannerSlot->setVisible(shown);
    if (!shown)
        return;
    OfflineBannerInputs inputs{.deviceName = source.name,
                               .reconnecting = source.reconnecting,
                               .onReconnect = m_options.onRedial,
                               .onPairAgain = m_options.onAddDevice,
                               .note = std::nullopt};
    // The same source is still offline: new inputs go into the existing banner.
    if (m_banner) {
        m_banner->setInputs(std::move(inputs));
        return;
    }
    m_banner = new DeviceOfflineBanner(std::move(inputs), {}, m_bannerSlot);
    // Remembered next to the banner it belongs to, so that the next call can tell whether the page
    // has moved to another source.
    m_bannerSourceId = source.id;
    m_bannerSlot->layout()->addWidget(m_banner);
}

// Applies the query and the pinned choice, then hands the grid a complete new content. The content
// is set even when no card is left, so the hidden grid does not keep cards of an earlier filter.
void LibraryView::refreshVisible()
{
    m_all->setSelected(!m_pinnedOnly);
    m_pinned->setSelected(m_pinnedOnly);
    const QList<LibraryCard> cards = allCards();
    m_visible = m_searchModel.visible(cards, m_pinnedOnly, m_options.query);
    // Gets all cards and not just the visible ones, since the next query may match any of them.
    prepareSearch(cards);
    // Decides between the empty pages: a query of blanks such as "  " counts as no query, so the
    // page does not report missing results for it.
    const QString trimmed = m_options.query.trimmed();
    const bool collectionPage = m_options.collectionTitle.has_value();
    // One copy shared through a pointer, so the content does not refer into m_options, which
    // setOptions() replaces. No drops give a null pointer.
    std::shared_ptr<const CardDrops> drops = m_options.drops
        ? std::make_shared<const CardDrops>(*m_options.drops)
        : nullptr;
    m_grid->setContent(CardGridContent{
        .cards = m_visible,
        .newCard = m_options.source.isThisMac && !collectionPage,
        .onNewText = m_options.onNewText,
        .onOpen = m_options.onOpen,
        .onPrompt =
            [prompt = m_options.onPrompt](const LibraryCard &card) {
                if (prompt)
                    prompt(card.script);
            },
        .cardActions = m_options.cardActions,
        .drops = std::move(drops),
    });
    // Visible cards come first, then a query without results, and the kind of page is asked last.
    // An empty library on this computer thus shows the empty page with its own button, although
    // the content also asks for a new card.
    if (!m_visible.isEmpty()) {
        m_body->setCurrentWidget(m_grid);
    } else if (!trimmed.isEmpty()) {
        m_searchEmptyText->setText(l10n::l10n(this).noResults(trimmed));
        setDeskInk(m_searchEmptyText, desk(this).text2);
        m_body->setCurrentWidget(m_searchEmpty);
    } else if (collectionPage) {
        m_body->setCurrentWidget(m_nothing);
    } else {
        m_body->setCurrentWidget(m_emptySource);
    }
    // The stack takes the height of the page it shows.
    for (int i = 0; i < m_body->count(); ++i)
        m_body->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                         m_body->widget(i) == m_body->currentWidget() ? QSizePolicy::Preferred
                                                                                      : QSizePolicy::Ignored);
    // A stacked layout takes the largest size hint of its pages and counts an ignored height as
    // zero. With the policies set above, a tall grid behind a short empty page no longer stretches
    // the scroll range.
    m_body->adjustSize();
    syncViewport();
}

// Allows one batch at a time. Cards that arrive during a batch are picked up by a later
// refreshVisible(), because the end of a batch starts no new one.
void LibraryView::prepareSearch(const QList<LibraryCard> &cards)
{
    if (m_preparing && m_preparing->isRunning())
        return;
    // Texts already prepared are left out, so a refresh after a finished batch usually stops at
    // the limit below: 63 missing texts start nothing, 64 start a batch.
    QList<Script> missing = m_searchModel.unprepared(cards);
    if (missing.size() < 64)
        return; // a few texts are searched as fast as they are prepared
    // The search texts of a large library are made in background jobs, so
    // that the first keystroke finds them ready.
    delete m_preparing;
    // The previous watcher has finished at this point, as a running one returned at the top. Its
    // successor is a child of the view.
    m_preparing = new QFutureWatcher<LibrarySearch::Prepared>(this);
    // Connected before the future is set, so that even a batch that ends at once is noticed. The
    // view as context brings the results to its own thread, where m_searchModel is used.
    connect(m_preparing, &QFutureWatcherBase::finished, this, [this, watcher = m_preparing] {
        if (!watcher->isCanceled())
            m_searchModel.adopt(watcher->future().results());
    });
    // The scripts are moved into the batch, so the jobs read their own list and stay independent
    // of later options.
    m_preparing->setFuture(QtConcurrent::mapped(preparationPool(), std::move(missing),
                                                &LibrarySearch::prepare));
}

void LibraryView::placePage()
{
    centreLibraryPage(m_scroll, m_page);
}

// While another page of the stack is shown the grid has no visible part to report;
// refreshVisible() calls this again after switching back to it.
void LibraryView::syncViewport()
{
    if (m_body->currentWidget() != m_grid)
        return;
    showGridViewport(m_scroll, m_grid);
}

// Null when the grid holds no widget for this key, for instance because the card is filtered out.
ScriptCard *LibraryView::cardWidget(const QString &itemKey) const
{
    return m_grid->cardWidgets().value(itemKey);
}

// Scrolls to a card by its place among the visible cards and returns its widget; an index outside
// that list gives null and does not scroll.
ScriptCard *LibraryView::revealCard(qsizetype index)
{
    if (index < 0 || index >= m_visible.size())
        return nullptr;
    // The card for a new script occupies cell 0 when present, so card 0 is then cell 1.
    // materialize() below takes the card index, without this shift.
    const int cell = int(index) + (m_grid->content().newCard ? 1 : 0);
    const QRect box = m_grid->cellRect(cell).toRect().translated(m_grid->mapTo(m_page, QPoint(0, 0)));
    // Aiming at the centre with a margin of half the height plus 8 brings the whole card into
    // view. A card 120 high gives a margin of 68, which is 60 to its edge and 8 beyond.
    m_scroll->ensureVisible(box.center().x(), box.center().y(), 0, box.height() / 2 + 8);
    syncViewport();
    return m_grid->materialize(index);
}

void LibraryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePage();
    syncViewport();
}

void LibraryView::changeEvent(QEvent *event)
{
    // Words and inks are set as plain values on the widgets and do not follow the language or
    // palette by themselves.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

// Watches without consuming: the base class gets every event afterwards. A resized viewport places
// the page before the visible part is worked out, because the placing can shift the grid.
bool LibraryView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        || (watched == m_grid && (event->type() == QEvent::Move || event->type() == QEvent::Resize))) {
        if (watched == m_scroll->viewport())
            placePage();
        syncViewport();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
