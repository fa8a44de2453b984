/*
 * Draws one clip's block and turns mouse input into a selection or a drag, and a drop into a
 * reorder. The picture has three layers: the block paints its colour, the filmstrip child lies
 * over it, and the overlay child draws the name and outlines on top. A press is kept in
 * m_pressedAt and taken by whichever comes first, a real move or the release, so one press ends as
 * a drag or a selection but not both. The index travels as MIME data from startDrag to the
 * receiving block's dropEvent.
 */
#include "sequence_block.h"

#include "sequence_geometry.h"
#include "sequence_ruler_painter.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor/canvas/pipeline_filmstrip.h"
#include "kestrovale/engine/detach.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWindow>

namespace kestrovale::sequence {

namespace {

constexpr int sideSpace = 2;
constexpr double cornerRadius = 6;
constexpr int cardShadowBlur = 8;

QString mimeType()
{
    return QString::fromLatin1(blockMimeType);
}

QPainterPath roundedOutline(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

QMimeData *blockMimeData(int index)
{
    auto *mime = new QMimeData;
    mime->setData(mimeType(), QByteArray::number(index));
    return mime;
}

std::optional<int> draggedBlockIndex(const QMimeData *mime)
{
    // A null or foreign payload gives no index; text that is not a whole number gives none either,
    // because toInt then clears ok.
    if (!mime || !mime->hasFormat(mimeType()))
        return std::nullopt;
    bool ok = false;
    const int index = mime->data(mimeType()).toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

QString blockName(const MediaSource &clip)
{
    return clip.displayName.value_or(clip.path);
}

QColor blockColor(const QString &clipId)
{
    // blockHue gives whole degrees while fromHslF takes a fraction, so hue 180 becomes 0.5.
    // Saturation and lightness are fixed, so blocks differ in hue alone.
    return QColor::fromHslF(static_cast<float>(blockHue(clipId)) / 360.0F, 0.4F, 0.32F);
}

/// Draws over the frames: the name on its gradient, the active border and
/// the drop outline. Takes no pointer input, so the block gets it all.
class SequenceBlock::Overlay final : public QWidget
{
public:
    explicit Overlay(SequenceBlock *block) : QWidget(block), m_block(block)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(sideSpace, 0, -sideSpace, 0);
        const DeskColors &colors = desk(this);
        painter.setClipPath(roundedOutline(frame, cornerRadius));

        const QFont font = stripFont(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // Leaves 8 px above and 3 px below one line of text; textBox takes the same 8 and 3 off
        // again, so the two must change together.
        const double bandHeight = 8 + metrics.height() + 3;
        const QRectF band(frame.left(), frame.bottom() - bandHeight, frame.width(), bandHeight);
        QLinearGradient shade(band.topLeft(), band.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 176));
        painter.fillRect(band, shade);

        const QRectF textBox = band.adjusted(6, 8, -6, -3);
        const QString name = metrics.elidedText(blockName(m_block->clip()), Qt::ElideRight, textBox.width());
        painter.setFont(font);
        // A dark copy 1 px lower goes first, so the white name stays readable over bright frames.
        painter.setPen(QColor(0, 0, 0, 140));
        painter.drawText(textBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         name);
        painter.setPen(Qt::white);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

        // The drop outline follows the whole widget, 2 px beyond the clip path on either side, and
        // would be cut off there if clipping stayed on.
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        if (m_block->isActive()) {
            painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
            // Insetting by half the 2 px pen keeps the stroke inside the frame, and the radius
            // shrinks by the same 1. The drop outline likewise insets by 0.75 for its 1.5 px pen.
            painter.drawPath(roundedOutline(frame.adjusted(1, 1, -1, -1), cornerRadius - 1));
        }
        if (m_block->isDropTarget()) {
            painter.setPen(QPen(QColor::fromRgba(colors.accent), 1.5));
            painter.drawPath(roundedOutline(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8));
        }
    }

private:
    SequenceBlock *m_block;
};

SequenceBlock::SequenceBlock(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_filmstrip(new PipelineFilmstrip(this)),
      m_overlay(new Overlay(this))
{
    // Presses and moves must reach the block itself, which tells taps from drags.
    m_filmstrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAcceptDrops(true);
}

SequenceBlock::~SequenceBlock() = default;

void SequenceBlock::setClip(int index, MediaSource clip, bool active)
{
    // The strip hands every block its clip on each change of the editor,
    // the playhead's included; only a change of this block repaints it.
    if (index == m_index && clip == m_clip && clip.metadata == m_clip.metadata && active == m_active)
        return;
    m_index = index;
    m_clip = std::move(clip);
    m_active = active;
    FilmstripSettings settings;
    settings.pipeline = m_controller.pipeline();
    settings.path = m_clip.path;
    settings.span = std::chrono::milliseconds(DesktopEditorController::clipSpanMs(m_clip));
    // The trim's start is where the frames begin; an untrimmed clip begins at zero.
    settings.start = m_clip.trim ? m_clip.trim->start : std::chrono::microseconds{0};
    settings.frameCount = 8;
    settings.frameWidth = 96;
    settings.background = blockColor(m_clip.id);
    m_filmstrip->setSettings(std::move(settings));
    update();
    m_overlay->update();
}

void SequenceBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blockColor(m_clip.id));
    painter.drawPath(roundedOutline(QRectF(rect()).adjusted(sideSpace, 0, -sideSpace, 0), cornerRadius));
}

void SequenceBlock::resizeEvent(QResizeEvent *)
{
    const QRect frame = rect().adjusted(sideSpace, 0, -sideSpace, 0);
    m_filmstrip->setGeometry(frame);
    // A child widget is not clipped by the rounded shape its parent paints, so the filmstrip needs
    // its own mask. The outline starts at 0, 0 because a mask is in the child's coordinates.
    const QPainterPath outline = roundedOutline(QRectF(0, 0, frame.width(), frame.height()), cornerRadius);
    m_filmstrip->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    m_overlay->setGeometry(rect());
    // Keeps the name and outlines above the filmstrip, which is a sibling.
    m_overlay->raise();
}

void SequenceBlock::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the event passes presses of other buttons on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedAt = event->position().toPoint();
}

void SequenceBlock::mouseMoveEvent(QMouseEvent *event)
{
    // Positions are compared in whole pixels, so a move that rounds to the pressed pixel still
    // counts as part of a tap.
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton) || event->position().toPoint() == *m_pressedAt)
        return;
    // The press is cleared before the drag starts, so a later release finds none and does not
    // select.
    const QPoint grabbedAt = *std::exchange(m_pressedAt, std::nullopt);
    startDrag(grabbedAt);
}

void SequenceBlock::mouseReleaseEvent(QMouseEvent *event)
{
    // The exchange runs only for the left button, so releasing another one leaves the pending
    // press in place.
    if (event->button() != Qt::LeftButton || !std::exchange(m_pressedAt, std::nullopt))
        return;
    detach(m_controller.select(m_clip.id), QStringLiteral("sequence block select"));
}

QPixmap SequenceBlock::dragCard(qreal pixelRatio) const
{
    const int margin = cardShadowBlur;
    // With the 8 px shadow margin on each side the card is 136 by 60 logical pixels, or 272 by 120
    // device pixels at ratio 2. Setting that ratio on the pixmap lets the painting below use
    // logical pixels.
    QPixmap card(QSize(cardWidth + 2 * margin, cardHeight + 2 * margin) * pixelRatio);
    card.setDevicePixelRatio(pixelRatio);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(margin, margin, cardWidth, cardHeight);
    // A soft shadow of black at alpha 102 in all, spread over the blur.
    painter.setPen(Qt::NoPen);
    // The outlines run from widest to narrowest and overlap, so the shadow grows denser towards
    // the face. Integer division gives each of the 8 layers alpha 12, and the + 2 shifts them
    // downwards.
    for (int step = cardShadowBlur; step > 0; --step) {
        painter.setBrush(QColor(0, 0, 0, 102 / cardShadowBlur));
        painter.drawPath(roundedOutline(face.adjusted(-step, -step + 2, step, step + 2),
                                        cornerRadius + step));
    }
    painter.setBrush(blockColor(m_clip.id));
    painter.drawPath(roundedOutline(face, cornerRadius));
    const QFont font = stripFont(11, QFont::Bold);
    const QRectF textBox = face.adjusted(8, 0, -8, 0);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(blockName(m_clip), Qt::ElideRight, textBox.width()));
    return card;
}

void SequenceBlock::startDrag(QPoint grabbedAt)
{
    // There is no window handle before the native window exists; the ratio is then 1.
    const qreal ratio = window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio()
                                                             : 1.0;
    auto *drag = new QDrag(this);
    drag->setMimeData(blockMimeData(m_index));
    drag->setPixmap(dragCard(ratio));
    // The face begins 8 px inside the pixmap, so a grab at 10, 5 becomes the hot spot 18, 13.
    drag->setHotSpot(grabbedAt + QPoint(cardShadowBlur, cardShadowBlur));
    auto *fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.35);
    // The widget owns the effect from here; setting null after the drag deletes it and restores
    // full opacity.
    setGraphicsEffect(fade);
    // A drop may rebuild the strip while the drag runs.
    const QPointer<SequenceBlock> self(this);
    // Returns only when the drag ends, with events handled meanwhile, so self must be tested
    // before any member is used again.
    drag->exec(Qt::MoveAction);
    if (self)
        setGraphicsEffect(nullptr);
}

bool SequenceBlock::accepts(const QMimeData *mime) const
{
    const auto dragged = draggedBlockIndex(mime);
    return dragged && *dragged != m_index;
}

void SequenceBlock::setDropTarget(bool target)
{
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    m_overlay->update();
}

void SequenceBlock::dragEnterEvent(QDragEnterEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTarget(true);
}

void SequenceBlock::dragMoveEvent(QDragMoveEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SequenceBlock::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTarget(false);
}

void SequenceBlock::dropEvent(QDropEvent *event)
{
    // A drop arrives in place of a leave event, so the outline has to be cleared here, for a
    // refused drop too.
    setDropTarget(false);
    const auto dragged = draggedBlockIndex(event->mimeData());
    if (!dragged || *dragged == m_index) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The reorder may replace the blocks, so nothing of this one is used after the call.
    m_controller.reorderClip(*dragged, m_index);
}

} // namespace kestrovale::sequence
