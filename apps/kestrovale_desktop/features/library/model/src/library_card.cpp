/*
 * Derives a card's key from its script and its source's id.
 */
#include "kestrovale/library_model/library_card.h"

#include "kestrovale/library_model/desk_arranger.h"

namespace kestrovale {

QString LibraryCard::key() const
{
    return DeskArranger::keyFor(script, source.id);
}

} // namespace kestrovale
