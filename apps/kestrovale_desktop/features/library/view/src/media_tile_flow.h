#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kestrovale {

/// The media grid's tiles flowing left to right in as many columns as the
/// width holds (at most six), 18 apart in a row and 20 between rows. Its
/// height follows its width, so the page scrolls over every row.
class MediaTileFlow final : public QWidget
{
public:
    explicit MediaTileFlow(QWidget *parent = nullptr);

    /// The tiles in their order; they are children of this widget.
    void setTiles(QList<QWidget *> tiles);
    /// The columns of the last layout; 1 before the first.
    int columns() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QList<QPointer<QWidget>> m_tiles;
    int m_columns = 1;
};

} // namespace kestrovale
