/*
 * Lays out and paints the strip's text as subtitles or as blocks. setSource() adds the widget's
 * size to the source, derives a plan and feeds the renderer that the plan names; painting then
 * follows the same plan.
 */
#include "kestrovale/display_windows/strip_text_area.h"

#include <QPainter>

namespace kestrovale {

namespace {

constexpr double sideInset = 16;
constexpr double endInset = 10;

} // namespace

StripTextArea::StripTextArea(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers,
                             QWidget *parent)
    : QWidget(parent), m_subtitles(clock, timers), m_blocks(clock, timers)
{
    setObjectName(QStringLiteral("strip-text"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both renderers can ask for a repaint by themselves, between two calls of setSource().
    connect(&m_subtitles, &StripSubtitles::changed, this, qOverload<>(&QWidget::update));
    connect(&m_blocks, &StripBlocks::changed, this, qOverload<>(&QWidget::update));
}

// A widget of 600 by 120 leaves 568 by 100 for the text. The lower bounds keep a tiny widget from
// giving a negative size: 20 wide would be -12 and becomes 1.
void StripTextArea::setSource(StripTextSource source)
{
    source.availableHeight = std::max(0.0, height() - 2 * endInset);
    source.width = std::max(1.0, width() - 2 * sideInset);
    m_plan = stripTextPlan(source, m_tracks);
    m_source = std::move(source);
    if (m_plan.kind == StripTextPlan::Kind::subtitles)
        m_subtitles.setInputs(m_plan.subtitles);
    else if (m_plan.kind == StripTextPlan::Kind::blocks)
        m_blocks.setInputs(m_plan.blocks);
    update();
}

void StripTextArea::resizeEvent(QResizeEvent *)
{
    // The kept source is planned again, since its width and height came from the old size.
    if (m_source)
        setSource(*m_source);
}

void StripTextArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_plan.kind == StripTextPlan::Kind::subtitles) {
        // Centres the text: 80 high in a strip of 120 starts at 20. Taller text gets a negative
        // top and runs over equally at both ends.
        const double top = (height() - m_subtitles.viewportHeight()) / 2;
        m_subtitles.paint(painter, QPointF(sideInset, top));
    } else if (m_plan.kind == StripTextPlan::Kind::blocks) {
        const double top = (height() - m_blocks.viewportHeight()) / 2;
        m_blocks.paint(painter, QPointF(sideInset, top));
    }
}

} // namespace kestrovale
