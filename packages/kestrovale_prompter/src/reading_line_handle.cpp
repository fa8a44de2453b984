#include "kestrovale/prompter/reading_line_handle.h"

#include "kestrovale/prompter/chrome_markers.h"
#include "kestrovale/prompter/prompter_mirror.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrovale {

namespace {

const QColor guideAmber = QColor::fromRgba(0xFFFF9F0A);
constexpr double arrowSize = 13.0;
constexpr double arrowGap = 6.0;

/// A play arrow with soft corners in a square of `size` at `origin`, pointing right.
QPainterPath playArrow(QPointF origin, double size)
{
    const double s = size / 24.0;
    QPainterPath path;
    path.moveTo(origin + QPointF(8.5 * s, 6.0 * s));
    path.lineTo(origin + QPointF(8.5 * s, 18.0 * s));
    path.lineTo(origin + QPointF(18.0 * s, 12.0 * s));
    path.closeSubpath();
    return path;
}

} // namespace

ReadingLineGuide::ReadingLineGuide(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadingLineGuide::paint(QPainter &painter, double width, double insetLeft, double insetRight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = insetLeft;
    const double right = width - insetRight;
    QPen soft(guideAmber, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(soft);
    painter.setBrush(guideAmber);
    painter.drawPath(playArrow(QPointF(left, 0), arrowSize));
    // The same glyph mirrored about its own centre, pointing left.
    painter.save();
    painter.translate(right, 0);
    painter.scale(-1, 1);
    painter.drawPath(playArrow(QPointF(0, 0), arrowSize));
    painter.restore();
    const double lineLeft = left + arrowSize + arrowGap;
    const double lineRight = right - arrowSize - arrowGap;
    if (lineRight > lineLeft) {
        QColor line = guideAmber;
        line.setAlphaF(0.3f);
        painter.fillRect(QRectF(lineLeft, height / 2 - 0.5, lineRight - lineLeft, 1.0), line);
    }
    painter.restore();
}

void ReadingLineGuide::setRowTop(double top)
{
    if (top == m_rowTop)
        return;
    m_rowTop = top;
    update();
}

void ReadingLineGuide::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setTransform(PrompterMirror::transformFor(this));
    painter.translate(0, m_rowTop);
    const QMarginsF insets = PrompterMirror::safeInsetsFor(this);
    paint(painter, width(), insets.left(), insets.right());
}

/// The strip the reader grabs; every vertical movement is reported.
class ReadingLineHandle::DragStrip : public QWidget
{
public:
    explicit DragStrip(ReadingLineHandle *handle) : m_handle(handle) { setCursor(Qt::SizeVerCursor); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_lastY = event->globalPosition().y();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_lastY)
            return QWidget::mouseMoveEvent(event);
        const double y = event->globalPosition().y();
        const double delta = y - *m_lastY;
        m_lastY = y;
        if (delta != 0)
            m_handle->stripDragged(delta);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_lastY.reset();
        event->accept();
    }

private:
    ReadingLineHandle *m_handle;
    std::optional<double> m_lastY;
};

ReadingLineHandle::ReadingLineHandle(const QString &identity, double handleHeight, QWidget *parent)
    : QWidget(parent), m_handleHeight(handleHeight), m_guide(new ReadingLineGuide(this)),
      m_strip(new DragStrip(this)), m_stripMarker(new YieldToChrome(m_strip, this))
{
    setObjectName(identity);
    m_strip->setAccessibleName(QString());
    m_guide->raise();
    place();
}

void ReadingLineHandle::setReadingLine(double fraction)
{
    if (fraction == m_readingLine)
        return;
    m_readingLine = fraction;
    place();
}

void ReadingLineHandle::setHandleHeight(double height)
{
    m_handleHeight = height;
    place();
}

void ReadingLineHandle::setOnChange(std::function<void(double change)> onChange)
{
    m_onChange = std::move(onChange);
}

QRectF ReadingLineHandle::guideRect(QSizeF area, double readingLine)
{
    const double y = std::clamp(readingLine, 0.0, 1.0) * area.height();
    return QRectF(0, y - ReadingLineGuide::height / 2, area.width(), ReadingLineGuide::height);
}

QRectF ReadingLineHandle::stripRect(QSizeF area, double readingLine, double handleHeight)
{
    const double y = std::clamp(readingLine, 0.0, 1.0) * area.height();
    const double top = std::clamp(y - handleHeight / 2, 0.0, std::max(0.0, area.height() - handleHeight));
    return QRectF(0, top, area.width(), handleHeight);
}

QRectF ReadingLineHandle::stripRect() const
{
    return stripRect(size(), m_readingLine, m_handleHeight);
}

void ReadingLineHandle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ReadingLineHandle::place()
{
    const QRect strip = stripRect().toAlignedRect();
    m_stripMarker->setGeometry(strip);
    // The guide fills the area so that its row lands on fractional heights.
    m_guide->setGeometry(rect());
    m_guide->setRowTop(guideRect(size(), m_readingLine).top());
    // Pointers outside the strip reach the text below; the guide always
    // lies inside the strip.
    setMask(QRegion(strip));
    update();
}

void ReadingLineHandle::stripDragged(double deltaY)
{
    if (m_onChange && height() > 0)
        m_onChange(deltaY / height());
}

} // namespace kestrovale
