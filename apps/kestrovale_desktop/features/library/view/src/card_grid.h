#pragma once

#include "kestrovale/library_model/card_grid_geometry.h"
#include "kestrovale/library_model/library_card.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class ScriptCard;

/// What the grid shows and whom it tells.
struct CardGridContent {
    QList<LibraryCard> cards;
    /// The first cell is the new card ("New text here").
    bool newCard = false;
    std::function<void()> onNewText;
    std::function<void(const LibraryCard &)> onOpen;
    std::function<void(const LibraryCard &)> onPrompt;
    std::function<QList<CardAction>(const LibraryCard &)> cardActions;
    std::shared_ptr<const CardDrops> drops;
    /// The cards can be dragged, carrying their source's id.
    bool draggable = true;
};

/// The cards in rows for the width it is given. Only the cells near the
/// part of the page on screen have widgets, so that a library of thousands
/// of texts costs a screenful of cards; the grid's height is that of every
/// row. It draws the drop indicators in the gaps between cards.
class CardGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit CardGrid(QWidget *parent = nullptr);

    void setContent(CardGridContent content);
    const CardGridContent &content() const { return m_content; }
    /// The part of the grid on screen, in the grid's coordinates.
    void setViewport(const QRect &visible);
    CardGridColumns columns() const { return m_columns; }
    double tileHeight() const { return m_tileHeight; }
    /// The card widgets that exist now, by item key.
    const QHash<QString, ScriptCard *> &cardWidgets() const { return m_widgets; }
    QWidget *newCardWidget() const { return m_newCard; }
    /// The rectangle of cell `index` (the new card, when shown, is cell 0).
    QRectF cellRect(int index) const;
    /// Makes sure the card of `index` among the cards has its widget.
    ScriptCard *materialize(qsizetype index);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void clearWidgets();
    void fillViewport();
    ScriptCard *makeCard(qsizetype index);
    void showIndicator(const LibraryCard &target, std::optional<CardDropZone> zone);
    int cellCount() const { return int(m_content.cards.size()) + (m_content.newCard ? 1 : 0); }

    CardGridContent m_content;
    CardGridColumns m_columns;
    double m_tileHeight = CardGridGeometry::baseTileHeight;
    QRect m_visible;
    QHash<QString, ScriptCard *> m_widgets;
    /// The widgets of the content before, taken again by the same texts.
    QHash<QString, ScriptCard *> m_spare;
    QPointer<QWidget> m_newCard;
    QWidget *m_bar = nullptr;
    QWidget *m_outline = nullptr;
};

} // namespace kestrovale
