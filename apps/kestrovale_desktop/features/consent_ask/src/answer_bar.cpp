/*
 * Paints the strip's one-pixel top line, looking the colour up again at each paint.
 */
#include "answer_bar.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

void AnswerBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(desk(this).line));
}

} // namespace kestrovale
