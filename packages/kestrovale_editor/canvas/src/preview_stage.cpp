/*
 * Stacks a video surface, captions, two badges and a centre widget on a rounded background. The
 * setters that change a child end in arrange, the one place that sets the children's geometry and
 * stacking order. A resize, or a layout request seen by the event filter on the surface or centre,
 * leads there too.
 */
#include "kestrovale/editor/canvas/preview_stage.h"

#include "stage_badge.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace kestrovale {

namespace {

/// A child's own size: what it asks for, else what it was given.
QSize ownSize(const QWidget &widget)
{
    return widget.sizeHint().isValid() ? widget.sizeHint() : widget.size();
}

// A widget larger than the stage gets a negative offset and hangs over evenly: 800 wide on a stage
// of 640 starts at x -80.
QRect centred(QSize own, QSize stage)
{
    return {QPoint((stage.width() - own.width()) / 2, (stage.height() - own.height()) / 2), own};
}

} // namespace

PreviewStage::PreviewStage(QWidget *parent)
    : QWidget(parent), m_captionLayer(new CaptionLayer(this)), m_timecode(new StageBadge(this)),
      m_aspect(new StageBadge(this))
{
    m_captionLayer->setCornerRadius(cornerRadius);
    m_captionLayer->hide();
    m_timecode->hide();
    m_aspect->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PreviewStage::~PreviewStage() = default;

// The stage takes ownership of the widget and deletes the one it replaces; null just empties the
// slot. The slots are guarded pointers, so a widget deleted elsewhere reads as null here.
void PreviewStage::replace(QPointer<QWidget> &slot, QWidget *widget)
{
    // Without this return, setting the same widget again would delete it and then use it.
    if (slot == widget)
        return;
    if (slot) {
        slot->removeEventFilter(this);
        delete slot.data();
    }
    slot = widget;
    if (widget) {
        widget->setParent(this);
        // Follows the widget's own size as it changes.
        widget->installEventFilter(this);
        // setParent hides a widget, so showing it has to come afterwards.
        widget->show();
    }
    arrange();
}

void PreviewStage::setSurface(QWidget *surface)
{
    replace(m_surface, surface);
}

void PreviewStage::setCentre(QWidget *centre)
{
    replace(m_centre, centre);
}

void PreviewStage::setCaptions(std::optional<CaptionRenderer> captions)
{
    m_captions = std::move(captions);
    // An empty value only hides the layer, which keeps its last renderer.
    if (m_captions)
        m_captionLayer->setRenderer(*m_captions);
    m_captionLayer->setVisible(m_captions.has_value());
    arrange();
}

void PreviewStage::setTimecode(const QString &timecode)
{
    m_timecode->setText(timecode);
    m_timecode->setVisible(!timecode.isEmpty());
    arrange();
}

void PreviewStage::setAspectLabel(const QString &label)
{
    m_aspect->setText(label);
    m_aspect->setVisible(!label.isEmpty());
    arrange();
}

// The background is painted by the stage itself, so a repaint is enough and nothing needs
// arranging.
void PreviewStage::setBackground(QColor background)
{
    m_background = background;
    update();
}

void PreviewStage::arrange()
{
    const QRect stage = rect();
    if (m_surface) {
        m_surface->setGeometry(centred(ownSize(*m_surface), stage.size()));
        // The video is cut to the stage's rounded corners too.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(stage), cornerRadius, cornerRadius);
        // A mask is in the widget's own coordinates, so the stage's outline is shifted back by the
        // position set just above: a surface at x -80 gets it moved right by 80.
        m_surface->setMask(QRegion(shape.toFillPolygon().toPolygon()).translated(-m_surface->pos()));
    }
    m_captionLayer->setGeometry(stage);
    m_timecode->setGeometry(QRect(QPoint(badgeInset, badgeInset), m_timecode->sizeHint()));
    // Measured afresh so that a longer label grows to the left while its right edge keeps the
    // inset.
    const QSize aspect = m_aspect->sizeHint();
    m_aspect->setGeometry(QRect(QPoint(stage.width() - badgeInset - aspect.width(), badgeInset), aspect));
    if (m_centre) {
        m_centre->setGeometry(centred(ownSize(*m_centre), stage.size()));
    }
    // Bottom to top: video, captions, badges, centre.
    if (m_surface)
        m_surface->lower();
    m_captionLayer->raise();
    m_timecode->raise();
    m_aspect->raise();
    if (m_centre)
        m_centre->raise();
}

void PreviewStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void PreviewStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool PreviewStage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_surface || watched == m_centre) && event->type() == QEvent::LayoutRequest)
        arrange();
    // The base class answers false, so the watched widget still receives the event.
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
