/*
 * Lays scripts out as tiles of equal height in a column grid and paints each tile by hand.
 * ReadingGrid::setScripts deletes the old tiles, builds new ones in reading order and places them;
 * a click on a tile hands its script to the callback given at construction. heightForWidth and
 * placeTiles both take their numbers from readingGridCells and tileHeight, so the height asked for
 * and the places given agree. With no scripts, a centred label stands where the tiles would.
 */
#include "kestrovale/reading_mode/reading_grid.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int maxTileWidth = 380;
constexpr int gap = 20;
constexpr int outerPadding = 24;
constexpr double tileRadius = 16;
constexpr double bandHeight = 6;
constexpr double tilePadding = 18;
constexpr double playFace = 48;

QFont fontOf(const QWidget *widget, double size, int weight)
{
    QFont font = widget->font();
    setLogicalPixelSize(font, size);
    font.setWeight(QFont::Weight(weight));
    return font;
}

/// Lays `text` out in `width`, at most `maxLines` lines of `lineHeight` times
/// the font size, the last cut with an ellipsis when text remains. Answers
/// the height drawn.
double drawClamped(QPainter &painter, const QString &text, const QFont &font, double lineHeight, int maxLines,
                   QPointF origin, double width, double maxHeight)
{
    const double pitch = logicalPixelSize(font) * lineHeight;
    // Whole lines only: 114 px at a pitch of 23.75 has room for four, and maxLines of 2 then holds
    // it to two. A negative maxHeight gives a count below zero, which draws nothing.
    const int fitting = std::min(maxLines, int(std::floor(maxHeight / pitch)));
    if (fitting <= 0 || text.isEmpty())
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> lines;
    // The whole text is broken into lines, even those that will not be drawn, because the line
    // count tells below whether text remains after the last line shown.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    // drawText at a point takes the baseline, so this centres the font's own height in the pitch
    // and goes down by the ascent. A pitch of 20 with height 16 and ascent 12 gives 2 + 12 = 14.
    const double ascentInset = (pitch - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    const int shown = std::min<int>(fitting, int(lines.size()));
    for (int i = 0; i < shown; ++i) {
        QString piece = text.mid(lines[i].first, lines[i].second);
        const bool cut = i == shown - 1 && shown < lines.size();
        // The line was wrapped to fit, so eliding it alone could leave it unmarked. The added
        // ellipsis shows that text follows, and elidedText shortens the piece if that makes it too
        // wide.
        if (cut)
            piece = metrics.elidedText(piece.trimmed() + u"…"_s, Qt::ElideRight, width);
        painter.drawText(QPointF(origin.x(), origin.y() + i * pitch + ascentInset), piece.trimmed());
    }
    return shown * pitch;
}

} // namespace

QList<Script> orderedForReading(QList<Script> scripts)
{
    // Scripts with the same pin state and time compare as equal both ways, and the stable sort
    // then keeps them in the order they came.
    std::stable_sort(scripts.begin(), scripts.end(), [](const Script &a, const Script &b) {
        if (a.pinned() != b.pinned())
            return a.pinned();
        return b.updatedAt().isBefore(a.updatedAt());
    });
    return scripts;
}

double readingTileHeight(double textScaleRatio)
{
    // A ratio of 0.8 still gives 200, 2 gives 400 and 4 stops at 600.
    return 200 * std::clamp(textScaleRatio, 1.0, 3.0);
}

QList<QRect> readingGridCells(int width, int count, int tileHeight)
{
    QList<QRect> cells;
    if (count <= 0)
        return cells;
    const int inner = std::max(0, width - 2 * outerPadding);
    // Each column takes a tile and a gap, except that the last has no gap; adding one gap to the
    // inner width evens that out. At width 428 the inner width is 380 and 400 / 400 gives one
    // column; at 429 it is 401 / 400, rounded up to two columns of 180.5.
    const int columns = std::max(1, int(std::ceil(double(inner + gap) / double(maxTileWidth + gap))));
    const double tileWidth = std::max(0.0, double(inner - gap * (columns - 1)) / columns);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Both edges are rounded from the exact offset, so rounding errors do not add up along a
        // row. At width 429 the tiles span 24 to 205 and 225 to 405: 181 and 180 wide, still 20
        // apart and ending 24 before the edge.
        const int left = outerPadding + int(std::lround(column * (tileWidth + gap)));
        const int right = outerPadding + int(std::lround(column * (tileWidth + gap) + tileWidth));
        cells.append(QRect(left, outerPadding + row * (tileHeight + gap), right - left, tileHeight));
    }
    return cells;
}

QString readingDuration(std::chrono::seconds duration)
{
    // A negative duration counts as zero. Minutes are not carried into hours, so 3600 seconds
    // reads "60:00".
    const qint64 total = std::max<qint64>(0, duration.count());
    return QString::number(total / 60) + u':' + QString::number(total % 60).rightJustified(2, u'0');
}

QString readingTileTitle(const Script &script, const l10n::AppLocalizations &texts)
{
    const QString title = script.title().trimmed();
    return title.isEmpty() ? texts.handoffUntitledScript() : title;
}

ReadingTile::ReadingTile(Script script, QWidget *parent)
    : QAbstractButton(parent), m_script(std::move(script))
{
    setObjectName(u"reading-tile-"_s + m_script.id());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(this);
    if (texts)
        setAccessibleName(readingTileTitle(m_script, *texts));
}

void ReadingTile::changeEvent(QEvent *event)
{
    // The catalog of the window is known once the tile is in it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) {
        if (const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(this))
            setAccessibleName(readingTileTitle(m_script, *texts));
    }
    QAbstractButton::changeEvent(event);
}

void ReadingTile::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, tileRadius, tileRadius);
    painter.fillPath(shape, QColor::fromRgba(isDown() ? colors.selected : colors.tile));
    // Painted over the tile colour rather than instead of it. A pressed tile has its own fill and
    // skips this.
    if (underMouse() && !isDown())
        painter.fillPath(shape, QColor::fromRgba(colors.hover));
    // The band is a plain rectangle; the clip rounds its upper corners to the tile's shape.
    // Clipping ends before the focus ring is drawn.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, bounds.width(), bandHeight),
                     QColor::fromRgba(quint32(m_script.coverColor())));
    painter.setClipping(false);
    // The ring marks keyboard focus only, not the focus a click leaves.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), tileRadius - 1, tileRadius - 1);
    }

    const double left = tilePadding;
    const double width = bounds.width() - 2 * tilePadding;
    double top = bandHeight + 14;
    // The title and preview share the space above this line, and the facts and play face sit below
    // it. In a tile 200 high it is at 134: a two-line title starting at 20 ends at 67.5, the
    // preview starts at 73.5, and the 52.5 px left to it hold two lines of 19.6.
    const double bottomRow = bounds.height() - tilePadding - playFace;

    painter.setPen(QColor::fromRgba(colors.text));
    top += drawClamped(painter, readingTileTitle(m_script, texts), fontOf(this, 19, 700), 1.25, 2,
                       QPointF(left, top), width, bottomRow - top);
    top += 6;
    painter.setPen(QColor::fromRgba(colors.text2));
    drawClamped(painter, m_script.preview(), fontOf(this, 14, 400), 1.4, 6, QPointF(left, top), width,
                bottomRow - 8 - top);

    const QFont small = fontOf(this, 13, 400);
    painter.setFont(small);
    painter.setPen(QColor::fromRgba(colors.text3));
    const QString facts = texts.cardWordsDuration(int(m_script.wordCount()),
                                                  readingDuration(m_script.estimatedDuration()));
    // Stops 12 px short of the play face, so long facts are elided instead of running under it.
    const QRectF factsBox(left, bottomRow, width - playFace - 12, playFace);
    painter.drawText(factsBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(small).elidedText(facts, Qt::ElideRight, factsBox.width()));

    const QRectF face(bounds.width() - tilePadding - playFace, bottomRow, playFace, playFace);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accent));
    painter.drawEllipse(face);
    const double icon = 22;
    // The triangle's weight sits left of its box: one pixel right looks centred.
    paintVectorIcon(painter, deskIconPath(u"play"),
                    QPointF(face.center().x() - icon / 2 + 1, face.center().y() - icon / 2), icon,
                    QColor(Qt::white), iconGridStroke, true);
}

ReadingGrid::ReadingGrid(std::function<void(const Script &)> onRead, QWidget *parent)
    : QWidget(parent), m_onRead(std::move(onRead))
{
    setObjectName(u"reading-mode-grid"_s);
    // Must exist before setScripts runs at the end of this constructor, since that fills, shows
    // and places the label.
    m_empty = new QLabel(this);
    m_empty->setObjectName(u"reading-mode-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    QFont font = m_empty->font();
    setLogicalPixelSize(font, 17);
    m_empty->setFont(font);
    setScripts({});
}

void ReadingGrid::setScripts(const QList<Script> &scripts)
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    for (const Script &script : orderedForReading(scripts)) {
        auto *tile = new ReadingTile(script, this);
        connect(tile, &QAbstractButton::clicked, this, [this, tile] {
            if (m_onRead)
                m_onRead(tile->script());
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles.append(tile);
    }
    const l10n::AppLocalizations *texts = l10n::AppLocalizations::of(this);
    m_empty->setText(texts ? texts->readingModeEmpty() : QString());
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(desk(this).text2));
    m_empty->setPalette(palette);
    m_empty->setVisible(m_tiles.isEmpty());
    // The layout must ask for the height again. The grid's size may still stay as it was, and then
    // no resize event comes, so the tiles are placed directly as well.
    updateGeometry();
    placeTiles();
}

int ReadingGrid::tileHeight() const
{
    return int(std::lround(readingTileHeight(textScaleRatio())));
}

int ReadingGrid::heightForWidth(int width) const
{
    // Without tiles there are no cells, and last() below needs at least one.
    if (m_tiles.isEmpty())
        return 2 * outerPadding + m_empty->heightForWidth(std::max(1, width - 2 * outerPadding));
    const QList<QRect> cells = readingGridCells(width, int(m_tiles.size()), tileHeight());
    // The last cell is in the lowest row. QRect::bottom() is top + height - 1, hence the 1: a
    // single row of 200 ends at 223 and gives 223 + 1 + 24 = 248.
    return cells.last().bottom() + 1 + outerPadding;
}

QSize ReadingGrid::sizeHint() const
{
    // Two tiles of full width side by side: 760 + 20 + 48 = 828.
    return QSize(maxTileWidth * 2 + gap + 2 * outerPadding,
                 heightForWidth(maxTileWidth * 2 + gap + 2 * outerPadding));
}

void ReadingGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void ReadingGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(desk(this).window));
}

void ReadingGrid::placeTiles()
{
    // There is one cell for each tile in the same order, so the index below serves both lists.
    const QList<QRect> cells = readingGridCells(width(), int(m_tiles.size()), tileHeight());
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setGeometry(cells[i]);
    m_empty->setGeometry(rect().adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding));
}

} // namespace kestrovale
