#pragma once

#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

namespace kestrovale {

class CardGrid;
class DeskField;

/// The measures every library page shares: a column at most 1180 wide,
/// centred in its scroll area, 40 from the sides at least.
struct LibraryPage {
    static constexpr int maxWidth = 1180;
    static constexpr int sidePadding = 40;
    static constexpr int topPadding = 30;
    static constexpr int bottomPadding = 60;
    static constexpr int searchWidth = 280;
};

/// A page's scroll area: vertical only, frameless, over the window's ground.
QScrollArea *makeLibraryScroll(QWidget *parent);
/// Puts the page's column in the middle of the scroll area's width.
void centreLibraryPage(QScrollArea *scroll, QWidget *page);
/// Tells the grid which part of it the scroll area shows, so that it makes
/// the cards on screen only.
void showGridViewport(QScrollArea *scroll, CardGrid *grid);

/// The library's search field: the "search" icon, the "Ctrl+K" key cap and
/// the shortcut that puts the focus into it anywhere in `page`'s window.
DeskField *makeLibrarySearch(QWidget *page, std::function<void(const QString &)> onChanged);

} // namespace kestrovale
