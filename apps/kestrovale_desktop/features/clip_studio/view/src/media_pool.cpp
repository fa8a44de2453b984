/*
 * Shows the project's local sources as tiles in a scrolling grid between a heading and a note. On
 * refresh() the pool matches the controller's sources against its tiles by source id, reuses those
 * that still fit, deletes the rest and hands the ordered list to the grid. The grid computes a new
 * layout when that list or its own size changes. A tile's callback asks the controller to select
 * its source; the pool stores no selection and reads it from the controller at the next refresh().
 */
#include "media_pool.h"

#include "source_tile.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrovale {

/// Two columns of tiles, each 1.4 times as wide as high, as tall as they need.
class PoolGrid final : public QWidget
{
public:
    static constexpr int gap = 8;

    explicit PoolGrid(QWidget *parent) : QWidget(parent) {}

    // Takes the tiles in display order without owning them through the list: the pool creates them
    // as children of this grid and deletes those it no longer needs.
    void setTiles(QList<SourceTile *> tiles)
    {
        // Position ticks rebuild the pool many times a second; the same
        // tiles in the same order need no new layout.
        if (tiles == m_tiles)
            return;
        m_tiles = std::move(tiles);
        place();
    }
    const QList<SourceTile *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    // An odd tile takes a row of its own: 5 tiles give (5 + 1) / 2 = 3 rows. At a width of 226 and
    // an aspect of 1.4 a tile is 109 by 77, so the height is 3 * 77 + 2 * 8 = 247. No tiles give
    // 0, without a negative gap.
    int heightForWidth(int width) const override
    {
        const int rows = int((m_tiles.size() + 1) / 2);
        return rows == 0 ? 0 : rows * tileHeight(width) + (rows - 1) * gap;
    }
    QSize sizeHint() const override
    {
        // The 24 is the sum of the two 12 pixel side margins of the list that holds the grid.
        return {MediaPool::panelWidth, heightForWidth(MediaPool::panelWidth - 24)};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    static int tileWidth(int width) { return (width - gap) / 2; }
    static int tileHeight(int width) { return int(tileWidth(width) / SourceTile::aspect); }

    // Fills row by row: index 3 has column 3 % 2 = 1 and row 3 / 2 = 1, so at a width of 226 it
    // sits at x 117, y 85.
    void place()
    {
        const int w = tileWidth(width());
        const int h = tileHeight(width());
        for (int i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setGeometry((i % 2) * (w + gap), (i / 2) * (h + gap), w, h);
            // A child added to a parent that is already visible stays hidden until it is shown.
            m_tiles[i]->show();
        }
        // The minimum keeps the resizable scroll content from squeezing the grid, so that a long
        // pool scrolls. The resize this may cause changes the height alone, so the tiles keep
        // their size and the layout settles.
        setMinimumHeight(heightForWidth(width()));
        updateGeometry();
    }

    QList<SourceTile *> m_tiles;
};

MediaPool::MediaPool(DesktopEditorController &controller, std::function<void()> onImport, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    // The one pixel on the right is left free for the hairline that paintEvent() draws.
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 8, 6);
    m_heading = new SectionLabel(QString(), nullptr, this);
    header->addWidget(m_heading);
    header->addStretch();
    // Stays enabled while a probe runs: imports may overlap.
    m_add = new DeskIconButton(QStringLiteral("plus"), std::move(onImport), {}, this);
    m_add->setObjectName(QStringLiteral("editorAddMedia"));
    header->addWidget(m_add);
    column->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    // The content and the viewport paint no background, so the sidebar colour from paintEvent()
    // shows through.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(12, 4, 12, 12);
    list->setSpacing(8);
    auto *group = new QHBoxLayout;
    group->setSpacing(6);
    auto *folder = new DeskIcon(QStringLiteral("folder"), 13, content);
    group->addWidget(folder);
    m_local = new DeskInkLabel(
        QString(), 12, QFont::DemiBold, [](const DeskColors &c) { return c.text2; }, content);
    group->addWidget(m_local);
    group->addStretch();
    list->addLayout(group);
    m_grid = new PoolGrid(content);
    list->addWidget(m_grid);
    list->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("editorLinkedNote"));
    auto *note = new QHBoxLayout(footer);
    note->setContentsMargins(10, 8, 10, 8);
    note->setSpacing(6);
    note->addWidget(new DeskIcon(QStringLiteral("link"), 13, footer));
    m_note = new DeskInkLabel(
        QString(), 11, QFont::Normal, [](const DeskColors &c) { return c.text2; }, footer);
    m_note->setWordWrap(true);
    note->addWidget(m_note, 1);
    auto *footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(12, 8, 12, 12);
    footerBox->addWidget(footer);
    column->addLayout(footerBox);
}

MediaPool::~MediaPool() = default;

QList<SourceTile *> MediaPool::tiles() const
{
    return m_grid->tiles();
}

// Moves the tiles from the old hash to a new one while walking the sources, so a tile survives as
// long as its source does.
void MediaPool::refresh()
{
    const EditorProject &project = m_controller.project();
    const std::optional<QString> &selected = m_controller.selectedId();
    QHash<QString, SourceTile *> kept;
    QList<SourceTile *> shown;
    for (const MediaSource &source : project.sources) {
        // A project of linked sources alone leaves the grid empty.
        if (source.linked)
            continue;
        // Taking the tile out of the hash marks it as used; what remains after the loop belongs to
        // sources that are gone or now linked. An unknown id gives null.
        SourceTile *tile = m_tiles.take(source.id);
        // The id alone is not enough: a tile that no longer shows this source is replaced by a new
        // one.
        if (tile && !tile->shows(source)) {
            delete tile;
            tile = nullptr;
        }
        if (!tile) {
            tile = new SourceTile(
                source, m_controller.pipeline(),
                [this](QString id) {
                    detach(m_controller.select(std::move(id)), QStringLiteral("media pool select"));
                },
                m_grid);
        }
        // With nothing selected the optional is empty and equals no id, so no tile is marked.
        tile->setSource(source, selected == source.id);
        kept.insert(source.id, tile);
        shown.append(tile);
    }
    // Must come before the assignment, which would otherwise drop the last pointers the pool has
    // to these tiles.
    qDeleteAll(m_tiles);
    m_tiles = std::move(kept);
    m_grid->setTiles(std::move(shown));
    retranslate();
}

// Also ends each refresh(), so the texts appear with the first refresh inside a localization
// scope.
void MediaPool::retranslate()
{
    if (!l10n::LocalizationScope::of(this))
        return;
    const auto &strings = l10n::l10n(this);
    m_heading->setLabel(strings.editorMediaPool());
    m_add->setTooltip(strings.editorAddMedia());
    m_local->setText(strings.editorLocal());
    m_note->setText(strings.editorLinkedNote());
}

void MediaPool::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DeskColors &colors = desk(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.sidebar));
    painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(colors.hairline));
    // The footer's rounded note.
    if (const QWidget *footer = findChild<QWidget *>(QStringLiteral("editorLinkedNote"))) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill3));
        // The footer is a direct child of the pool, so its geometry is already in the coordinates
        // painted here.
        painter.drawRoundedRect(QRectF(footer->geometry()), 8, 8);
    }
}

void MediaPool::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
