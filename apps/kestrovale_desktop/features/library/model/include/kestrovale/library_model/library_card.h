#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/menu_action.h"
#include "kestrovale/library_model/script_drag_data.h"

#include <QString>

#include <functional>

namespace kestrovale {

/// One card of the grid: a text and the source it is shown from.
struct LibraryCard {
    Script script;
    LibrarySource source;

    /// The text's item key in the arrangement (`DeskArranger::keyFor`).
    QString key() const;
    /// What a drag of the card carries.
    ScriptDragData dragData() const { return {.script = script, .sourceId = source.id}; }
};

/// Where on a card a dragged card lands.
enum class CardDropZone { before, onto, after };
constexpr auto enumNamesOf(CardDropZone)
{
    return enumNameList(u"CardDropZone", {u"before", u"onto", u"after"});
}

/// What dropping on the cards of a page may do, and who hears the drop.
struct CardDrops {
    /// A card may be dropped before or after another card.
    bool reorder = false;
    /// A card may be dropped onto another card.
    bool group = false;
    std::function<void(const ScriptDragData &dragged, const LibraryCard &target, CardDropZone zone)> onDrop;
};

/// The content filter of the library screen.
enum class LibraryContentType { texts, videos, audio };
constexpr auto enumNamesOf(LibraryContentType)
{
    return enumNameList(u"LibraryContentType", {u"texts", u"videos", u"audio"});
}

/// One entry of a card's menu.
using CardAction = MenuAction;

} // namespace kestrovale
