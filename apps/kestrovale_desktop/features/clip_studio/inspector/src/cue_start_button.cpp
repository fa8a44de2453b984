/*
 * Paints a fixed time text and passes taps to the callback given at construction. `setActive`
 * changes only the colour, so it asks for a repaint and no new layout. Measuring and painting
 * share `startFont`, which keeps the size hint in step with what is drawn.
 */
#include "cue_start_button.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

QFont startFont()
{
    // Only the font is taken from the style; the colour passed as 0 has no effect, since painting
    // sets its own pen.
    return DeskType::mono(0, 11).font;
}

} // namespace

CueStartButton::CueStartButton(QString text, std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_text(std::move(text)), m_onTap(std::move(onTap))
{
}

void CueStartButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize CueStartButton::sizeHint() const
{
    // Room for "00:00" keeps the fields of all lines aligned.
    const QFontMetricsF metrics(startFont());
    // Fractions are rounded up so the text is not cut: an advance of 33.2 gives 34 + 2 = 36
    // pixels.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("00:00")))) + 2,
            static_cast<int>(std::ceil(metrics.height())) + 4};
}

void CueStartButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setFont(startFont());
    painter.setPen(QColor::fromRgba(m_active ? colors.ink(colors.accent) : colors.text3));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void CueStartButton::tapped(QPointF at)
{
    Q_UNUSED(at)
    if (m_onTap)
        m_onTap();
}

} // namespace kestrovale
