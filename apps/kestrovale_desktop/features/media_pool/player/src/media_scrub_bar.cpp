/*
 * Draws a media player's seek bar and turns pointer input into fractions of its width. Times come
 * in through setTimes and feed the painting, the accessible value and the time bubble. Mouse
 * events keep m_hover and m_dragging and report start, move and end through the callbacks. The bar
 * does not change the position itself, so the played part moves once the owner calls setTimes.
 * Code that changes m_hover calls placeBubble afterwards, because the bubble is a separate widget
 * that repainting the bar does not touch.
 */
#include "kestrovale/media_pool/media_scrub_bar.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/media_pool/media_names.h"
#include "kestrovale/media_pool/media_player_layout.h"
#include "media_slider_accessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include <algorithm>

namespace kestrovale {

namespace {

// Replaces the colour's own alpha instead of multiplying by it. The alpha runs from 0 to 1 and is
// rounded: 0.28 gives 71.4, stored as 71.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), int(std::lround(alpha * 255)));
}

constexpr QRgb white = 0xFFFFFFFF;

// The time under the pointer, over the bar.
class TimeBubble final : public QWidget
{
public:
    explicit TimeBubble(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("media-scrub-time"));
        // The bubble is raised above its siblings in the host, so the mouse has to pass through it
        // to whatever lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(52, 20);
    }

    void setText(const QString &text)
    {
        // Many pointer moves fall within the same displayed time and need no repaint.
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(0.82 * 255))));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        const TextStyle style = DeskType::mono(white, 10.5, {.weight = 600});
        painter.setFont(style.font);
        painter.setPen(QColor::fromRgba(style.color));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

MediaScrubBar::MediaScrubBar(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("media-player-scrub"));
    // Without tracking, Qt sends moves only while a button is held, and plain hovering would show
    // no time.
    setMouseTracking(true);
    announceAsSlider(this);
    refreshAccessibleValue();
}

void MediaScrubBar::setTimes(std::chrono::milliseconds position, std::chrono::milliseconds duration)
{
    if (position == m_position && duration == m_duration)
        return;
    m_position = position;
    m_duration = duration;
    refreshAccessibleValue();
    update();
    // The time under a resting pointer depends on the duration: halfway along the bar it goes from
    // 30 s to 60 s when a duration of 60 s becomes 120 s.
    placeBubble();
}

void MediaScrubBar::setBarEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A drag under way outlives disabling: its point stays, moves are still followed, and the
    // release still reports the end, so each start gets its end.
    if (!enabled && !m_dragging)
        m_hover.reset();
    update();
    placeBubble();
}

void MediaScrubBar::setPeaks(std::optional<QList<double>> peaks)
{
    m_peaks = std::move(peaks);
    update();
}

void MediaScrubBar::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void MediaScrubBar::setBarHeight(int height)
{
    m_height = height;
    updateGeometry();
}

double MediaScrubBar::fraction() const
{
    return mediaPlayedFraction(m_position, m_duration);
}

QSize MediaScrubBar::sizeHint() const
{
    return {200, m_height};
}

QSize MediaScrubBar::minimumSizeHint() const
{
    return {40, m_height};
}

double MediaScrubBar::fractionAt(double x) const
{
    return mediaPointerFraction(x, m_width);
}

void MediaScrubBar::setBubbleHost(QWidget *host)
{
    m_bubbleHost = host;
    // The bubble is a child of the host it was made for, so it is dropped here and placeBubble
    // makes another under the new host when one is next needed.
    if (m_bubble) {
        delete m_bubble;
        m_bubble = nullptr;
    }
    placeBubble();
}

// Brings the bubble in line with the current state, and may be called at any time. It shows while
// there is a pointer fraction, a known duration, a host and a visible bar; otherwise it is hidden
// but kept for reuse. It is created on first need.
void MediaScrubBar::placeBubble()
{
    QWidget *host = m_bubbleHost ? m_bubbleHost : parentWidget();
    const bool showing = m_hover && m_duration.count() > 0 && host && isVisible();
    if (!showing) {
        if (m_bubble)
            m_bubble->hide();
        return;
    }
    if (!m_bubble)
        m_bubble = new TimeBubble(host);
    static_cast<TimeBubble *>(m_bubble)->setText(mediaClock(mediaTimeAt(m_duration, *m_hover)));
    // The left edge is worked out in the bar's coordinates and then mapped to the host's. On a bar
    // 300 wide, a fraction of 0.5 puts it at 124, which centres the 52 wide bubble. Starting 24
    // above the bar, the 20 high bubble leaves a gap of 4.
    const QPoint at = mapTo(host, QPoint(int(std::lround(mediaTimeBubbleLeft(*m_hover, m_width))), -24));
    m_bubble->move(at);
    m_bubble->raise();
    m_bubble->show();
}

void MediaScrubBar::refreshAccessibleValue()
{
    // The slider's accessible interface reads this property by name, so both places must use the
    // same one.
    setProperty("accessibleValue", mediaClock(m_position));
}

void MediaScrubBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_width = width();
}

void MediaScrubBar::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    m_dragging = true;
    m_hover = fractionAt(event->position().x());
    update();
    placeBubble();
    if (m_callbacks.start)
        m_callbacks.start(*m_hover);
}

void MediaScrubBar::mouseMoveEvent(QMouseEvent *event)
{
    // Hovering counts while the bar is enabled; a drag begun earlier is followed even after it is
    // disabled.
    if (!m_enabled && !m_dragging)
        return;
    m_hover = fractionAt(event->position().x());
    update();
    placeBubble();
    if (m_dragging && m_callbacks.move)
        m_callbacks.move(*m_hover);
}

void MediaScrubBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // Qt keeps sending the mouse to the pressed widget, so a drag may end outside the bar, where
    // no hover should remain.
    if (!rect().contains(event->position().toPoint()))
        m_hover.reset();
    update();
    placeBubble();
    if (m_callbacks.end)
        m_callbacks.end();
}

void MediaScrubBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // During a drag the point must outlast leaving the bar; the release clears it if the pointer
    // is outside.
    if (m_dragging)
        return;
    m_hover.reset();
    update();
    placeBubble();
}

void MediaScrubBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const QRgb played = colors.accent;
    const QRgb track = m_dark ? withAlpha(white, 0.28) : colors.fill;
    const QRgb wave = m_dark ? withAlpha(white, 0.6) : colors.text3;
    const double w = width();
    const double h = height();
    // The played part follows the reported position, even in a drag, while m_hover marks the
    // pointer.
    const double shown = fraction();
    const bool active = m_dragging || m_hover.has_value();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_peaks && !m_peaks->isEmpty()) {
        for (const MediaWaveBar &bar : mediaWaveBars(w, h, *m_peaks, shown)) {
            painter.setBrush(QColor::fromRgba(bar.played ? played : wave));
            // Each bar is mirrored about the middle line, and a radius of half its 2.5 width
            // rounds the ends.
            painter.drawRoundedRect(QRectF(bar.x, h / 2 - bar.halfHeight, 2.5, bar.halfHeight * 2), 1.25,
                                    1.25);
        }
        painter.setBrush(QColor::fromRgba(played));
        painter.drawRect(QRectF(w * shown - 0.75, 0, 1.5, h));
        if (m_hover) {
            // Scales the wave colour's own alpha: on dark, 0.6 becomes 0.42.
            painter.setBrush(QColor::fromRgba(withAlpha(wave, qAlpha(wave) / 255.0 * 0.7)));
            painter.drawRect(QRectF(*m_hover * w - 0.5, 0, 1, h));
        }
    } else {
        // The line thickens under the pointer or in a drag and stays centred: in a height of 20
        // its top moves from 8.5 to 7.5.
        const double thickness = active ? 5 : 3;
        const QRectF line(0, (h - thickness) / 2, w, thickness);
        painter.setBrush(QColor::fromRgba(track));
        painter.drawRoundedRect(line, thickness / 2, thickness / 2);
        const double playedTo = w * shown;
        painter.setBrush(QColor::fromRgba(played));
        if (playedTo > 0)
            painter.drawRoundedRect(QRectF(0, line.top(), playedTo, thickness), thickness / 2, thickness / 2);
        const double knob = active ? 6.5 : 4.5;
        painter.drawEllipse(QPointF(playedTo, h / 2), knob, knob);
    }
}

} // namespace kestrovale
