#pragma once

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace kestrovale {

/// A list of the sheet that scrolls up and down only, on the card's own
/// ground: the scroll area and the column its rows go into.
struct HandoffScrollColumn {
    QScrollArea *area;
    QVBoxLayout *column;
};

HandoffScrollColumn handoffScrollColumn(QWidget *parent);

} // namespace kestrovale
