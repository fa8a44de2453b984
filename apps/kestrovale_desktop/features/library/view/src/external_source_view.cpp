/*
 * Shows one external script source: a heading with a status pill, then either a connect panel or a
 * toolbar above a card grid or a centred note. The constructor makes the fixed widgets once;
 * rebuild() fills them from m_inputs and picks the parts that show, and setInputs(), a language
 * change and a palette change all lead to it. Buttons and cards read m_inputs when they fire, so
 * new inputs count at once without reconnecting anything. The grid has to be told which part of it
 * is on screen, so scrolling, resizing and moves of the grid end in syncViewport().
 */
#include "kestrovale/library_view/external_source_view.h"

#include "card_grid.h"
#include "library_page.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/external_source_page.h"
#include "kestrovale/library_view/keys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Goes through colors.ink() before use, while the other inks of the page are taken from DeskColors
// as they are.
constexpr QRgb issueAmber = 0xFFFF9F0A;
constexpr int connectPanelWidth = 440;
constexpr int noteWidth = 420;

/// The connect panel's ground: a card of the panel colour with a hairline.
class PanelBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
        painter.setBrush(QColor::fromRgba(colors.panel));
        // The 0.5 wide pen is centred on its path, so an inset of 0.25 makes the stroke cover 0 to
        // 0.5 and keeps it from being clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 14, 14);
    }
};

/// A line of centred text that wraps in the width of its column.
QLabel *centredLine(QWidget *parent, double size, QFont::Weight weight)
{
    QLabel *line = deskTextLine(parent, size, weight);
    line->setAlignment(Qt::AlignHCenter);
    return line;
}

/// `column` in the middle of a row. Unlike an alignment flag, the row asks
/// the column for its height at the column's own width, so that its
/// wrapped lines get the room they need.
QHBoxLayout *centred(QWidget *column)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    return row;
}

/// Calls a callback of the inputs through a copy, so that a callback that
/// replaces the inputs (or the page) does not end itself while it runs.
template <typename Callback, typename... Arguments>
void call(const Callback &callback, Arguments &&...arguments)
{
    // A callback that is not set tests false and is skipped, so the buttons and cards need no
    // check of their own. Only the callback is copied; the arguments are passed on as they came.
    if (const Callback copy = callback)
        copy(std::forward<Arguments>(arguments)...);
}

} // namespace

ExternalSourceView::ExternalSourceView(ExternalSourceViewInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = makeLibraryScroll(this);
    outer->addWidget(m_scroll);

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_page = new QWidget;
    m_page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_page);
    // Starting margins only: centreLibraryPage() replaces the side ones once the width of the
    // viewport is known.
    column->setContentsMargins(LibraryPage::sidePadding, LibraryPage::topPadding, LibraryPage::sidePadding,
                               LibraryPage::bottomPadding);
    column->setSpacing(0);

    m_title = new QLabel(m_page);
    QFont titleFont = cardFont(m_title->font(), 26, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.65);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addSpacing(10);
    m_meta = new DeskPill(QString(), PillTone::gray, DeskPillOptions{.icon = u"lock"_s, .fit = true}, m_page);
    column->addWidget(m_meta, 0, Qt::AlignLeading);
    column->addSpacing(18);

    buildConnectPanel();
    column->addLayout(centred(m_connect));
    buildToolbar();
    column->addWidget(m_toolbar);
    m_grid = new CardGrid(m_page);
    column->addWidget(m_grid);
    buildNote();
    column->addLayout(centred(m_note));
    column->addStretch(1);

    m_scroll->setWidget(m_page);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ExternalSourceView::syncViewport);
    // The filters go on after m_scroll and m_grid are set, because eventFilter() compares against
    // both and syncViewport() passes both on.
    m_scroll->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // Has to come last: it writes to the widgets of all three build methods without checking that
    // they exist.
    rebuild();
}

ExternalSourceView::~ExternalSourceView() = default;

// Leaves the texts and the glyph's name empty; rebuild() fills them whenever the connect panel is
// the body shown. It has to run before the constructor centres m_connect.
void ExternalSourceView::buildConnectPanel()
{
    m_connect = new PanelBox(m_page);
    m_connect->setFixedWidth(connectPanelWidth);
    auto *box = new QVBoxLayout(m_connect);
    box->setContentsMargins(32, 32, 32, 28);
    box->setSpacing(0);
    m_connectGlyph = new DeskIcon(DeskIconSpec{.name = {}, .size = 36, .color = {}}, m_connect);
    box->addWidget(m_connectGlyph, 0, Qt::AlignHCenter);
    box->addSpacing(14);
    m_connectTitle = centredLine(m_connect, 18, QFont::DemiBold);
    box->addWidget(m_connectTitle);
    box->addSpacing(6);
    m_connectBody = centredLine(m_connect, 13, QFont::Normal);
    box->addWidget(m_connectBody);
    box->addSpacing(20);
    m_connectButton = new DeskButton(
        QString(), [this] { call(m_inputs.onConnectSource); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .icon = u"plusCircle"_s}, m_connect);
    m_connectButton->setObjectName(library_keys::externalConnect.toString());
    box->addWidget(m_connectButton, 0, Qt::AlignHCenter);
    m_connectIssue = centredLine(m_connect, 12.5, QFont::Medium);
    // The gap above the issue is part of the label, so it goes away with the label when there is
    // no issue. Spacing in the box would stay behind.
    m_connectIssue->setContentsMargins(0, 12, 0, 0);
    box->addWidget(m_connectIssue);
}

void ExternalSourceView::buildToolbar()
{
    m_toolbar = new QWidget(m_page);
    auto *row = new FlowLayout(m_toolbar, 10);
    // The gap below the toolbar lies inside it, so a hidden toolbar leaves no empty band above the
    // connect panel.
    row->setContentsMargins(0, 0, 0, 22);
    m_search = makeLibrarySearch(m_toolbar, [this](const QString &text) { call(m_inputs.onQuery, text); });
    row->addWidget(m_search);
    m_add = new DeskButton(
        QString(), [this] { call(m_inputs.onSourceAdd); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .icon = u"plus"_s}, m_toolbar);
    m_add->setObjectName(library_keys::externalAdd.toString());
    row->addWidget(m_add);
    m_sync = new DeskButton(
        QString(), [this] { call(m_inputs.onSyncSource); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .icon = u"reconnect"_s}, m_toolbar);
    m_sync->setObjectName(library_keys::externalSync.toString());
    row->addWidget(m_sync);
    m_disconnect = new DeskButton(
        QString(), [this] { call(m_inputs.onDisconnectSource); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .icon = u"close"_s}, m_toolbar);
    m_disconnect->setObjectName(library_keys::externalDisconnect.toString());
    row->addWidget(m_disconnect);
}

// Sets up the note that serves both the "no match" and the "empty" body. Its outer margins, icon
// size and title font differ between the two and are set by rebuild().
void ExternalSourceView::buildNote()
{
    m_note = new QWidget(m_page);
    m_note->setObjectName(library_keys::externalNote.toString());
    m_note->setFixedWidth(noteWidth);
    auto *box = new QVBoxLayout(m_note);
    box->setSpacing(0);
    m_noteIcon = new DeskIcon(DeskIconSpec{.name = {}, .size = 34, .color = {}}, m_note);
    box->addWidget(m_noteIcon, 0, Qt::AlignHCenter);
    box->addSpacing(14);
    m_noteTitle = centredLine(m_note, 16, QFont::DemiBold);
    box->addWidget(m_noteTitle);
    m_noteBody = centredLine(m_note, 13, QFont::Normal);
    // Again a margin of the label and not of the box, so that a note without a body text does not
    // keep the gap.
    m_noteBody->setContentsMargins(0, 6, 0, 0);
    box->addWidget(m_noteBody);
    m_noteAdd = new DeskButton(
        QString(), [this] { call(m_inputs.onSourceAdd); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .icon = u"plus"_s}, m_note);
    m_noteAdd->setObjectName(library_keys::externalEmptyAdd.toString());
    box->addSpacing(18);
    box->addWidget(m_noteAdd, 0, Qt::AlignHCenter);
    box->addStretch(1);
}

// Replaces the inputs as a whole and refreshes without comparing old and new. A callback may lead
// back here while it runs, because call() holds its own copy of it.
void ExternalSourceView::setInputs(ExternalSourceViewInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

// Runs in three stages with early returns: a source to connect stops after the panel, a page with
// cards stops after the grid, and only the other bodies go on to fill the note. Visibility is
// settled first for all parts, so each return leaves the right ones showing.
void ExternalSourceView::rebuild()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    const ExternalSourceState &state = m_inputs.state;
    // Counts all scripts of the source, not the ones that match, so typing in the search leaves
    // this number alone.
    const LibrarySource source = externalPageSource(texts, state.kind, m_inputs.scripts.size());
    setObjectName(library_keys::externalPage(enumName(state.kind)));
    m_title->setText(source.name);
    setDeskInk(m_title, colors.text);
    m_meta->setLabel(externalMetaLine(texts, state));

    // Filtered once, before the body is chosen, since the choice depends on the visible scripts as
    // well as on the query. The same list later becomes the cards.
    const QList<Script> visible = externalVisibleScripts(m_inputs.scripts, m_inputs.query);
    const ExternalPageBody body = externalPageBody(state, visible, m_inputs.query);
    const bool connecting = body == ExternalPageBody::connect;
    m_connect->setVisible(connecting);
    // Stays up for every body but the connect panel, so that a search without a match can still be
    // changed or cleared.
    m_toolbar->setVisible(!connecting);
    m_grid->setVisible(body == ExternalPageBody::cards);
    m_note->setVisible(body == ExternalPageBody::noMatch || body == ExternalPageBody::empty);
    if (connecting) {
        const ExternalConnectPanel panel = externalConnectPanel(texts, state);
        m_connectGlyph->setName(panel.glyph);
        m_connectGlyph->setColor(colors.text2);
        m_connectTitle->setText(panel.title);
        setDeskInk(m_connectTitle, colors.text);
        m_connectBody->setText(panel.body);
        setDeskInk(m_connectBody, colors.text2);
        m_connectButton->setLabel(texts.sourceConnectAction());
        m_connectButton->setDisabledState(!panel.connectActs);
        m_connectIssue->setVisible(panel.issue.has_value());
        m_connectIssue->setText(panel.issue.value_or(QString()));
        setDeskInk(m_connectIssue, colors.ink(issueAmber));
        // The cards of a source that was connected go with its toolbar.
        m_grid->setContent({});
        // The toolbar and the note may keep old texts here. Both are hidden, and the call that
        // shows them again also writes them again.
        return;
    }

    m_search->setPlaceholder(texts.librarySearchPlaceholder());
    // The field follows the query in the inputs. An owner that handles onQuery therefore has to
    // hand the new query back through setInputs(), or the next rebuild writes the old one into the
    // field.
    m_search->setValue(m_inputs.query);
    m_add->setLabel(externalAddLabel(texts, state.kind));
    m_add->setDisabledState(state.busy);
    m_sync->setLabel(texts.sourceSyncNow());
    m_sync->setDisabledState(state.busy);
    m_disconnect->setLabel(texts.sourceDisconnect());
    // Offered only when there is a callback for it. The add and sync buttons show either way and
    // do nothing without one.
    m_disconnect->setVisible(bool(m_inputs.onDisconnectSource));

    QList<LibraryCard> cards;
    cards.reserve(visible.size());
    for (const Script &script : visible)
        cards.append({.script = script, .source = source});
    // Stays empty when the inputs have no unlink callback, and reaches externalCardActions() in
    // that state. Otherwise it looks up the callback in m_inputs at the time of the click.
    std::function<void(const Script &)> unlink;
    if (m_inputs.onUnlinkFile)
        unlink = [this](const Script &script) { call(m_inputs.onUnlinkFile, script); };
    // Set even when no script is visible: the empty list then clears the cards of the previous
    // state from the hidden grid.
    m_grid->setContent(CardGridContent{
        .cards = std::move(cards),
        .newCard = false,
        .onNewText = {},
        .onOpen = [this](const LibraryCard &card) { call(m_inputs.onOpen, card.script); },
        .onPrompt = [this](const LibraryCard &card) { call(m_inputs.onPrompt, card.script); },
        .cardActions =
            [this, unlink](const LibraryCard &card) {
                // Looks the texts up again instead of capturing `texts`, because this lambda
                // outlives the rebuild() that made it. A card whose source names no kind falls
                // back on the kind of the page.
                return externalCardActions(l10n::l10n(this),
                                           card.source.externalKind.value_or(m_inputs.state.kind),
                                           card.script, unlink);
            },
        .drops = nullptr,
        .draggable = false,
    });

    // While the grid was hidden, showGridViewport() returned without telling it anything, so its
    // viewport is brought up to date now that cards show.
    if (body == ExternalPageBody::cards) {
        syncViewport();
        return;
    }
    const ExternalNote note = externalNote(texts, state.kind, body, m_inputs.query);
    const bool noMatch = body == ExternalPageBody::noMatch;
    // Both variants share these widgets, so every difference is set on each pass: "no match" gets
    // margins of 80, a 30 px icon and a normal title of 14, "empty" gets 70, 34 and a demi-bold
    // 16.
    m_note->layout()->setContentsMargins(0, noMatch ? 80 : 70, 0, noMatch ? 80 : 70);
    m_noteIcon->setName(note.icon);
    m_noteIcon->setIconSize(noMatch ? 30 : 34);
    m_noteIcon->setColor(colors.text3);
    m_noteTitle->setText(note.title);
    m_noteTitle->setFont(cardFont(m_noteTitle->font(), noMatch ? 14 : 16,
                                  noMatch ? QFont::Normal : QFont::DemiBold));
    setDeskInk(m_noteTitle, noMatch ? colors.text2 : colors.text);
    m_noteBody->setText(note.body);
    m_noteBody->setVisible(!note.body.isEmpty());
    setDeskInk(m_noteBody, colors.text2);
    m_noteAdd->setLabel(note.addLabel);
    // An empty label from externalNote() means that this note offers no add button.
    m_noteAdd->setVisible(!note.addLabel.isEmpty());
}

void ExternalSourceView::syncViewport()
{
    showGridViewport(m_scroll, m_grid);
}

// Centres first, because the side margins decide where the grid lies and how wide it is. The
// layout may move the grid only later; eventFilter() then sees that and syncs again.
void ExternalSourceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreLibraryPage(m_scroll, m_page);
    syncViewport();
}

// Texts and colours are copied into the widgets as resolved values, so a new language or theme
// shows only after a full rebuild.
void ExternalSourceView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

// Only watches: the events still take their normal way. The viewport can change width without the
// view being resized, for instance when the vertical scroll bar appears, so it is centred here
// too. Events of the grid only sync, as they follow from the layout and do not alter the margins'
// source, the viewport width.
bool ExternalSourceView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        || (watched == m_grid && (event->type() == QEvent::Move || event->type() == QEvent::Resize))) {
        if (watched == m_scroll->viewport())
            centreLibraryPage(m_scroll, m_page);
        syncViewport();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
