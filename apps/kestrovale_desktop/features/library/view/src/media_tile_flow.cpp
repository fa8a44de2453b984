#include "media_tile_flow.h"

#include "kestrovale/library_model/media_grid_layout.h"

#include <cmath>

namespace kestrovale {

namespace {

int rowHeight(const QList<QPointer<QWidget>> &tiles, double tileWidth)
{
    for (const QPointer<QWidget> &tile : tiles)
        if (tile)
            return tile->heightForWidth(int(tileWidth));
    return 0;
}

} // namespace

MediaTileFlow::MediaTileFlow(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MediaTileFlow::setTiles(QList<QWidget *> tiles)
{
    m_tiles.clear();
    for (QWidget *tile : tiles)
        m_tiles.append(tile);
    updateGeometry();
    place();
}

int MediaTileFlow::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const MediaGridColumns columns = mediaGridColumns(width);
    const auto rows = (m_tiles.size() + columns.count - 1) / columns.count;
    return int(rows * rowHeight(m_tiles, columns.tileWidth) + (rows - 1) * MediaGridGeometry::rowGap);
}

QSize MediaTileFlow::sizeHint() const
{
    const int width = int(MediaGridGeometry::widestContent);
    return {width, heightForWidth(width)};
}

void MediaTileFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void MediaTileFlow::place()
{
    const MediaGridColumns columns = mediaGridColumns(width());
    m_columns = columns.count;
    const int height = rowHeight(m_tiles, columns.tileWidth);
    const double pitch = columns.tileWidth + MediaGridGeometry::gap;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        QWidget *tile = m_tiles[i];
        if (!tile)
            continue;
        const auto column = i % columns.count;
        const auto row = i / columns.count;
        tile->setGeometry(int(std::lround(column * pitch)), int(row * (height + MediaGridGeometry::rowGap)),
                          int(columns.tileWidth), height);
    }
}

} // namespace kestrovale
