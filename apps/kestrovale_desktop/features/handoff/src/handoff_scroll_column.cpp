#include "handoff_scroll_column.h"

#include <QFrame>

namespace kestrovale {

HandoffScrollColumn handoffScrollColumn(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    scroll->setWidget(content);
    // The area fills its widget when given it; the card's ground shows through.
    content->setAutoFillBackground(false);
    return {scroll, column};
}

} // namespace kestrovale
