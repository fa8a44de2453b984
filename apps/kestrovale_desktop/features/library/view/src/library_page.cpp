/*
 * Holds what library pages share: the scroll area, the centring of the column, the report of the
 * visible part to the grid, and the search field with its shortcut.
 */
#include "library_page.h"

#include "card_grid.h"

#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/library_view/keys.h"

#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

QScrollArea *makeLibraryScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

void centreLibraryPage(QScrollArea *scroll, QWidget *page)
{
    const int width = scroll->viewport()->width();
    // The maximum width includes the side padding. A viewport of 1400 gives 110 + 40 = 150 a side
    // and a column of 1100; one of 1000 gives -90 + 40 = -50, so the minimum of 40 applies.
    const int side = std::max(LibraryPage::sidePadding,
                              (width - LibraryPage::maxWidth) / 2 + LibraryPage::sidePadding);
    page->layout()->setContentsMargins(side, LibraryPage::topPadding, side, LibraryPage::bottomPadding);
}

void showGridViewport(QScrollArea *scroll, CardGrid *grid)
{
    // Asks about visibility relative to the scroll area, so a grid in a window not yet shown still
    // counts as visible.
    if (!grid->isVisibleTo(scroll))
        return;
    const QRect viewport = scroll->viewport()->rect();
    const QPoint origin = grid->mapTo(scroll->viewport(), QPoint(0, 0));
    // Converts to the grid's own coordinates: with its top 200 above the viewport, origin.y() is
    // -200 and the visible part starts at 200.
    grid->setViewport(viewport.translated(-origin));
}

DeskField *makeLibrarySearch(QWidget *page, std::function<void(const QString &)> onChanged)
{
    auto *field = new DeskField(DeskFieldOptions{.icon = u"search"_s,
                                                 .placeholder = {},
                                                 .value = {},
                                                 .onChanged = std::move(onChanged),
                                                 .kbd = library_keys::searchShortcut.toString()},
                                page);
    field->setObjectName(library_keys::search.toString());
    field->setFixedWidth(LibraryPage::searchWidth);
    auto *focusSearch = new QShortcut(QKeySequence(library_keys::searchShortcut.toString()), page);
    focusSearch->setContext(Qt::WindowShortcut);
    QObject::connect(focusSearch, &QShortcut::activated, field, [field] {
        field->editor()->setFocus(Qt::ShortcutFocusReason);
        // Selects the old query so that typing replaces it.
        field->editor()->selectAll();
    });
    return field;
}

} // namespace kestrovale
