/*
 * Shows the time a stopwatch callback reports, as minutes and seconds. While listening, a periodic
 * timer calls refresh(), which reads the stopwatch and repaints only if the text differs. The
 * widget keeps no time of its own.
 */
#include "kestrovale/dictation_view/dictation_elapsed.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

// Part seconds are cut off and minutes are not split into hours: 75.9 s gives "1:15" and 3605 s
// gives "60:05". Below one second the text is empty, so nothing is drawn.
QString dictationElapsedText(std::chrono::microseconds elapsed)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    if (seconds < 1)
        return {};
    return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

DictationElapsed::DictationElapsed(std::function<std::chrono::microseconds()> stopwatch, TextStyle style,
                                   std::shared_ptr<TimerSource> timers, QWidget *parent)
    : QWidget(parent), m_stopwatch(std::move(stopwatch)), m_style(std::move(style)),
      m_timers(std::move(timers))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

DictationElapsed::~DictationElapsed()
{
    // The timer's callback captures this, so it must not outlive the widget.
    if (m_timer)
        m_timers->cancel(*m_timer);
}

void DictationElapsed::setListening(bool listening)
{
    if (std::exchange(m_listening, listening) == listening)
        return;
    if (listening) {
        m_timer = m_timers->periodic(repaintEvery, [this] { refresh(); });
    } else if (m_timer) {
        m_timers->cancel(*std::exchange(m_timer, std::nullopt));
    }
    // Runs on stopping too, so the last reading shown is not up to one timer period old.
    refresh();
}

void DictationElapsed::setStyle(TextStyle style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

void DictationElapsed::refresh()
{
    QString shown = m_stopwatch ? dictationElapsedText(m_stopwatch()) : QString();
    if (shown == m_text)
        return;
    // True for any change of length, shorter included, such as "9:59" to "10:00" or a return to
    // empty.
    const bool wider = shown.size() != m_text.size();
    m_text = std::move(shown);
    setAccessibleName(m_text);
    if (wider)
        updateGeometry();
    update();
}

QSize DictationElapsed::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font);
    // Room for "00:00" so the clock does not push its neighbours as it counts.
    const double width = std::max(metrics.horizontalAdvance(u"00:00"_s), metrics.horizontalAdvance(m_text));
    return {int(std::ceil(width)), int(std::ceil(metrics.height()))};
}

void DictationElapsed::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(m_style.font);
    painter.setPen(QColor::fromRgba(m_style.color));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, m_text);
}

} // namespace kestrovale
