/*
 * Paints one offered item as a single custom-drawn widget with no child widgets. A left click only
 * passes the item's id to the shared sheet state, which holds the picked ids and the progress.
 * Painting reads both back by that id each time, so the view keeps no copy that could go stale.
 * The shape chosen at construction fixes the size and decides which branch of the painting runs.
 */
#include "handoff_item_view.h"

#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The first byte of a QRgb is alpha, so 0xFF makes this opaque. It stays the same whatever colours
// desk() returns.
constexpr QRgb doneGreen = 0xFF30D158;

/// Draws a desk icon of the table into `box`, stroked or filled in `color`.
void paintGlyph(QPainter &painter, QStringView name, const QRectF &box, QRgb color)
{
    const QPainterPath &path = deskIconPath(name);
    // The translation, scaling, pen and brush set here must not leak into the caller's later
    // drawing, hence the save and restore pair.
    painter.save();
    painter.translate(box.topLeft());
    // Icon paths are treated as 24 by 24 units. An 18 pixel box scales them by 0.75, and the pen
    // scales along, so the 1.7 stroke comes out about 1.3 pixels wide.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    if (isFilledByDefault(name)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color));
    } else {
        painter.setPen(QPen(QColor::fromRgba(color), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(path);
    painter.restore();
}

} // namespace

HandoffItemView::HandoffItemView(HandoffSheetState &state, SessionMediaItem item, Shape shape,
                                 QWidget *parent)
    : QWidget(parent), m_state(state), m_item(std::move(item)), m_shape(shape)
{
    setObjectName(handoffItemKeyPrefix.toString() + m_item.id);
    setCursor(Qt::PointingHandCursor);
    // A tile is fixed in both directions, while a row fixes only its height and takes its width
    // from the column it sits in.
    if (m_shape == Shape::videoTile)
        setFixedSize(tileWidth, tileHeight);
    else
        setFixedHeight(rowHeight);
}

QSize HandoffItemView::sizeHint() const
{
    return m_shape == Shape::videoTile ? QSize(tileWidth, tileHeight) : QSize(300, rowHeight);
}

void HandoffItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the widget where the press began, even if the pointer has left
    // it. The rect test lets the user cancel a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_state.togglePicked(m_item.id);
}

// Draws one of three marks inside an 18 by 18 box around `centre`: a green check when finished, a
// filled accent disc when picked, otherwise an empty ring. Finished is tested first, so an
// imported item that is still picked shows the green check.
void HandoffItemView::paintMark(QPainter &painter, QPointF centre) const
{
    const DeskColors &colors = desk(this);
    // An id without a progress entry reads as 0 and so counts as not done.
    const bool done = m_state.progress().value(m_item.id) >= 1;
    const QRectF box(centre - QPointF(9, 9), QSizeF(18, 18));
    if (done) {
        paintGlyph(painter, u"check", box, doneGreen);
        return;
    }
    if (m_state.picked().contains(m_item.id)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawEllipse(box);
        paintGlyph(painter, u"check", box.adjusted(3, 3, -3, -3), 0xFFFFFFFF);
    } else {
        painter.setPen(QPen(QColor::fromRgba(colors.text3), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by 1 so that its 1.5 pixel stroke stays within the box.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
}

void HandoffItemView::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool picked = m_state.picked().contains(m_item.id);
    // The inset is half the 1.5 pixel accent pen. The stroke is centred on the frame, so without
    // it the outer half would be clipped at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(QColor::fromRgba(m_shape == Shape::videoTile ? colors.tile : colors.fill3));
    painter.setPen(picked ? QPen(QColor::fromRgba(colors.accent), 1.5) : QPen(Qt::NoPen));
    painter.drawRoundedRect(frame, 10, 10);

    const QString name = m_item.name.trimmed().isEmpty() ? texts.handoffUntitledScript() : m_item.name;
    const QString duration = handoffDurationText(m_item.durationMs);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9.5);

    if (m_shape == Shape::videoTile) {
        paintGlyph(painter, u"play", QRectF(width() / 2.0 - 14, height() / 2.0 - 14, 28, 28), colors.text2);
        painter.setFont(mono);
        painter.setPen(QColor::fromRgba(colors.text));
        painter.drawText(QRectF(10, height() - 26, width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         duration);
        const double fraction = m_state.progress().value(m_item.id);
        // The bar shows only strictly between 0 and 1; at 1 the green check takes over. On a 110
        // pixel tile the track is 90 wide, so a fraction of 0.5 fills 45.
        if (m_state.isImporting() && fraction > 0 && fraction < 1) {
            const QRectF track(10, 8, width() - 20, 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(colors.fill));
            painter.drawRoundedRect(track, 1.5, 1.5);
            painter.setBrush(QColor::fromRgba(colors.accent));
            painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * fraction, 3)), 1.5, 1.5);
        }
        paintMark(painter, QPointF(width() - 18, height() - 17));
        return;
    }

    const bool audio = m_shape == Shape::audioRow;
    paintGlyph(painter, audio ? u"waveform" : u"doc", QRectF(12, (height() - 18) / 2.0, 18, 18),
               colors.text2);
    QFont label = font();
    label.setPointSizeF(10.5);
    painter.setFont(label);
    painter.setPen(QColor::fromRgba(colors.text));
    // Space is kept on the right for the mark, and on audio rows for the duration too. In a 300
    // pixel row the name starts at 40 and gets 160 pixels with audio, 220 with text.
    const double textRight = width() - (audio ? 100 : 40);
    const QString elided = painter.fontMetrics().elidedText(name, Qt::ElideRight, int(textRight - 40));
    painter.drawText(QRectF(40, 0, textRight - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, elided);
    if (audio) {
        painter.setFont(mono);
        painter.setPen(QColor::fromRgba(colors.text2));
        painter.drawText(QRectF(width() - 96, 0, 56, height()), Qt::AlignRight | Qt::AlignVCenter, duration);
    }
    paintMark(painter, QPointF(width() - 20, height() / 2.0));
}

} // namespace kestrovale
