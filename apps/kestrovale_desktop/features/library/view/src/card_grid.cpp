/*
 * Lays out the library's cards by arithmetic and keeps widgets only for the cells near the part on
 * screen. New content, a new size and a new viewport all end in fillViewport, which drops widgets
 * that are far away and asks materialize for those that are wanted. When the content changes, the
 * old widgets wait in m_spare until materialize takes them back or setContent deletes them. The
 * sizes come from relayout, so it has to run before cellRect or sizeHint can be relied on. While a
 * card is dragged over another, that card's callback leads to showIndicator, which draws on the
 * parent page.
 */
#include "card_grid.h"

#include "new_card.h"

#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/script_card.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

/// A drop indicator: the accent bar in the gap beside a card, or the
/// outline over it. It ignores the pointer.
class DropIndicator final : public QWidget
{
public:
    DropIndicator(bool outline, QWidget *parent) : QWidget(parent), m_outline(outline)
    {
        // The pointer has to reach the card beneath, even where the outline covers it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_outline) {
            painter.setPen(QPen(QColor::fromRgba(colors.accent), 2.5));
            painter.setBrush(Qt::NoBrush);
            // The inset is half the 2.5 pen, so the whole stroke stays inside the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 14, 14);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    bool m_outline;
};

/// How far around the part on screen cards are made: a row's height, so
/// that a scroll finds the next row ready while a rebuild stays a screenful.
int marginFor(const QRect &)
{
    return int(CardGridGeometry::baseTileHeight + CardGridGeometry::gap);
}

} // namespace

CardGrid::CardGrid(QWidget *parent) : QWidget(parent)
{
    // Both indicators start as children of the grid; showIndicator moves them to the page the
    // first time one is needed.
    m_bar = new DropIndicator(false, this);
    m_outline = new DropIndicator(true, this);
    m_outline->setObjectName(library_keys::dropOnto.toString());
}

QSize CardGrid::sizeHint() const
{
    // Rounds up to whole rows: 7 cells in 3 columns give (7 + 2) / 3 = 3. The last row has no gap
    // below it, so one gap is taken off, and an empty grid has height 0.
    const int rows = (cellCount() + m_columns.count - 1) / std::max(1, m_columns.count);
    const double height = rows == 0 ? 0
                                    : rows * (m_tileHeight + CardGridGeometry::gap) - CardGridGeometry::gap;
    return QSize(width(), int(std::ceil(height)));
}

namespace {

/// The same cards, the same values, in the same order.
bool sameCards(const QList<LibraryCard> &a, const QList<LibraryCard> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a.at(i).script.isSameValue(b.at(i).script) || a.at(i).source != b.at(i).source)
            return false;
    return true;
}

} // namespace

void CardGrid::setContent(CardGridContent content)
{
    // Typing that keeps the same cards keeps their widgets; the callbacks
    // are the page's own and stay valid.
    if (!m_widgets.isEmpty() && content.newCard == m_content.newCard
        && sameCards(content.cards, m_content.cards)) {
        m_content = std::move(content);
        return;
    }
    // Cards of texts that stay are kept and moved; the others go.
    m_spare = std::exchange(m_widgets, {});
    // An existing new card survives only when the new content wants one too; relayout then just
    // moves it.
    const bool keepNewCard = m_newCard && content.newCard;
    if (!keepNewCard && m_newCard) {
        // The deletion waits for the event loop, so hiding comes first to take the card off the
        // screen at once.
        m_newCard->hide();
        m_newCard->deleteLater();
        m_newCard = nullptr;
    }
    m_bar->hide();
    m_outline->hide();
    // The content must be in place before relayout, which reads the cards and, through
    // fillViewport, takes reusable widgets out of m_spare.
    m_content = std::move(content);
    relayout();
    // Whatever is left was not wanted near the viewport. If no viewport has been set yet, nothing
    // was taken and all the old cards go.
    for (ScriptCard *card : std::as_const(m_spare)) {
        card->hide();
        card->deleteLater();
    }
    m_spare.clear();
}

// Scrolling changes no sizes, so only the set of existing widgets is brought up to date.
void CardGrid::setViewport(const QRect &visible)
{
    m_visible = visible;
    fillViewport();
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CardGrid::relayout()
{
    // Columns and tile height come first, because sizeHint and cellRect below compute from them.
    m_columns = cardGridColumns(width());
    const double scale = TextScale::factor();
    m_tileHeight = cardTileHeight([scale](double size) { return size * scale; });
    // Equal minimum and maximum pin the grid to the height of all its rows, so the page scrolls
    // over the full length although few cards exist.
    setMinimumHeight(sizeHint().height());
    setMaximumHeight(sizeHint().height());
    updateGeometry();
    if (m_newCard)
        m_newCard->setGeometry(cellRect(0).toRect());
    const int offset = m_content.newCard ? 1 : 0;
    // Moves the cards that already have widgets. During setContent m_widgets is empty here, and
    // materialize places the reused cards instead.
    for (qsizetype i = 0; i < m_content.cards.size(); ++i)
        if (ScriptCard *card = m_widgets.value(m_content.cards.at(i).key()))
            card->setGeometry(cellRect(int(i) + offset).toRect());
    fillViewport();
}

QRectF CardGrid::cellRect(int index) const
{
    const CardCell cell = cardCellOf(index, m_columns.count);
    const double x = cell.column * (m_columns.cardWidth + CardGridGeometry::gap);
    const double y = cell.row * (m_tileHeight + CardGridGeometry::gap);
    QRectF box(x, y, m_columns.cardWidth, m_tileHeight);
    // Mirrors the cell within the grid's width: in a grid 500 wide, a card from 0 to 200 moves to
    // 300 to 500.
    if (layoutDirection() == Qt::RightToLeft)
        box.moveLeft(width() - box.right());
    return box;
}

void CardGrid::clearWidgets()
{
    for (ScriptCard *card : std::as_const(m_widgets))
        card->deleteLater();
    for (ScriptCard *card : std::as_const(m_widgets))
        card->hide();
    m_widgets.clear();
    if (m_newCard) {
        m_newCard->hide();
        m_newCard->deleteLater();
        m_newCard = nullptr;
    }
    m_bar->hide();
    m_outline->hide();
}

void CardGrid::fillViewport()
{
    // Until setViewport has been called the rectangle is null and no card is made.
    if (m_visible.isNull() || width() <= 0)
        return;
    const int margin = marginFor(m_visible);
    const double pitch = m_tileHeight + CardGridGeometry::gap;
    // With pitch and margin both 200 and a view from 500 to 1099, the rows run from floor(1.5) = 1
    // to floor(6.495) = 6; in 3 columns that is cells 3 to 20. Capping the last cell at the cell
    // count keeps the lookups below in range, and a view past the end gives an empty range.
    const int firstRow = std::max(0, int(std::floor((m_visible.top() - margin) / pitch)));
    const int lastRow = int(std::floor((m_visible.bottom() + margin) / pitch));
    const int columns = std::max(1, m_columns.count);
    const int first = firstRow * columns;
    const int last = std::min(cellCount() - 1, (lastRow + 1) * columns - 1);
    const int offset = m_content.newCard ? 1 : 0;

    // Cards that scrolled far away go.
    QSet<QString> wanted;
    for (int cell = first; cell <= last; ++cell)
        if (cell >= offset)
            wanted.insert(m_content.cards.at(cell - offset).key());
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        // A card being dragged stays even when it has scrolled away; a later call drops it once
        // the drag is over.
        if (!wanted.contains(it.key()) && !it.value()->isDragged()) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_widgets.erase(it);
        } else {
            ++it;
        }
    }
    // The new card is not in m_widgets, so the loop above never removes it: once made, it stays
    // while the grid scrolls.
    if (m_content.newCard && first == 0 && !m_newCard) {
        auto *card = new NewCard(m_content.onNewText, this);
        card->setGeometry(cellRect(0).toRect());
        card->show();
        m_newCard = card;
    }
    for (int cell = std::max(first, offset); cell <= last; ++cell)
        materialize(cell - offset);
    // Cards made just now are stacked above older siblings, so the indicators are lifted over them
    // again.
    m_bar->raise();
    m_outline->raise();
}

// Looks for a widget in three places: the current ones, then the spares of the previous content,
// then a fresh one. An index out of range gives null. A card asked for outside the viewport's
// range lasts only until the next fillViewport, unless it is being dragged.
ScriptCard *CardGrid::materialize(qsizetype index)
{
    if (index < 0 || index >= m_content.cards.size())
        return nullptr;
    const QString key = m_content.cards.at(index).key();
    if (ScriptCard *existing = m_widgets.value(key))
        return existing;
    const LibraryCard &wanted = m_content.cards.at(index);
    // Taking the card out of m_spare also saves it from the clean-up at the end of setContent.
    if (ScriptCard *kept = m_spare.take(key)) {
        // A spare is reused only if its text and source are unchanged; its actions and drops are
        // renewed. Otherwise it is replaced by a new card under the same key.
        if (kept->options().script.isSameValue(wanted.script) && kept->options().source == wanted.source) {
            kept->refresh(m_content.cardActions ? m_content.cardActions(wanted) : QList<CardAction>(),
                          m_content.drops);
            kept->setGeometry(cellRect(int(index) + (m_content.newCard ? 1 : 0)).toRect());
            m_widgets.insert(key, kept);
            return kept;
        }
        kept->hide();
        kept->deleteLater();
    }
    ScriptCard *card = makeCard(index);
    m_widgets.insert(key, card);
    return card;
}

ScriptCard *CardGrid::makeCard(qsizetype index)
{
    // The closures below hold their own copy of the card and the callbacks, because m_content can
    // be replaced while the widget lives on.
    const LibraryCard target = m_content.cards.at(index);
    ScriptCardOptions options{
        .script = target.script,
        .source = target.source,
        .onOpen =
            [open = m_content.onOpen, target] {
                if (open)
                    open(target);
            },
        .onPrompt =
            [prompt = m_content.onPrompt, target] {
                if (prompt)
                    prompt(target);
            },
        .sourceId = m_content.draggable ? std::optional<QString>(target.source.id) : std::nullopt,
        .actions = m_content.cardActions ? m_content.cardActions(target) : QList<CardAction>(),
        .drops = m_content.drops,
        .onZoneShown = [this, target](std::optional<CardDropZone> zone) { showIndicator(target, zone); },
        .thisDeviceId = {},
        .thisDeviceName = {},
    };
    auto *card = new ScriptCard(std::move(options), this);
    card->setGeometry(cellRect(int(index) + (m_content.newCard ? 1 : 0)).toRect());
    card->show();
    return card;
}

void CardGrid::showIndicator(const LibraryCard &target, std::optional<CardDropZone> zone)
{
    // Hiding both first means at most one indicator shows, and a call without a zone simply clears
    // them.
    m_bar->hide();
    m_outline->hide();
    ScriptCard *card = m_widgets.value(target.key());
    if (!zone || !card)
        return;
    // The bars stand in the gap beside a card, past the grid's edge for the
    // outer columns: they are drawn on the page the grid lies on.
    QWidget *page = parentWidget() ? parentWidget() : this;
    for (QWidget *indicator : {m_bar, m_outline})
        if (indicator->parentWidget() != page) {
            indicator->setParent(page);
            indicator->hide();
        }
    // Card geometry is in grid coordinates, but the indicators now lie on the page.
    const QRect box = card->geometry().translated(mapTo(page, QPoint(0, 0)));
    if (*zone == CardDropZone::onto) {
        m_outline->setGeometry(box);
        m_outline->show();
        m_outline->raise();
        return;
    }
    // Leading edge for before, trailing for after; leading is the right in
    // right-to-left layouts. The bar's centre sits 9.5 px outside the card.
    const bool leading = *zone == CardDropZone::before;
    // Before in a left-to-right layout compares true with false and gives the left side; before in
    // right-to-left and after in left-to-right both give the right side.
    const bool rightSide = leading == (layoutDirection() == Qt::RightToLeft);
    // QRect::right() is one less than the true edge, hence the + 1. A card at 100 with width 200
    // puts the centre at 309.5 on the right, so the bar covers 308 to 311, or at 90.5 on the left.
    const double centre = rightSide ? box.right() + 1 + 9.5 : box.left() - 9.5;
    m_bar->setObjectName(library_keys::dropIndicator(enumName(*zone)));
    m_bar->setGeometry(QRectF(centre - 1.5, box.top() + 6, 3, box.height() - 12).toRect());
    m_bar->show();
    m_bar->raise();
}

} // namespace kestrovale
