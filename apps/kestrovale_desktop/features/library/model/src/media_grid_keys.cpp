/*
 * Maps key events on a media grid to grid actions and works out the tile index that follows a move
 * or a delete. mediaGridKey drops events first and maps the rest; of its results, movedMediaIndex
 * takes only the four moves and gives no index for the others. Indexes run row by row from 0.
 */
#include "kestrovale/library_model/media_grid_keys.h"

namespace kestrovale {

namespace {

std::optional<MediaGridKey> arrow(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return MediaGridKey::moveLeft;
    case Qt::Key_Right:
        return MediaGridKey::moveRight;
    case Qt::Key_Up:
        return MediaGridKey::moveUp;
    case Qt::Key_Down:
        return MediaGridKey::moveDown;
    default:
        return std::nullopt;
    }
}

} // namespace

MediaGridKey mediaGridKey(int key, Qt::KeyboardModifiers modifiers, bool release, bool autoRepeat,
                          bool hasSelection, bool canManage)
{
    if (release || !hasSelection)
        return MediaGridKey::pass;
    // Arrows are matched before the auto-repeat test, so a held arrow keeps moving the selection
    // while a held Enter or Delete passes.
    if (const auto move = arrow(key))
        return *move;
    // Holding Enter must not open one preview after another.
    if (autoRepeat)
        return MediaGridKey::pass;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return MediaGridKey::open;
    case Qt::Key_Escape:
        return MediaGridKey::clearSelection;
    case Qt::Key_F2:
        return canManage ? MediaGridKey::rename : MediaGridKey::pass;
    case Qt::Key_Delete:
        return canManage ? MediaGridKey::trash : MediaGridKey::pass;
    case Qt::Key_Backspace:
        return canManage && modifiers.testFlag(Qt::MetaModifier) ? MediaGridKey::trash : MediaGridKey::pass;
    default:
        return MediaGridKey::pass;
    }
}

// With 10 items in 4 columns, down from 5 gives 9, while down from 6 would be 10 and gives
// nothing: the move is not pulled back to the last tile. Left from 4 gives 3, the end of the row
// above.
std::optional<int> movedMediaIndex(int index, int count, int columns, MediaGridKey move)
{
    if (index < 0 || index >= count || columns < 1)
        return std::nullopt;
    int target = 0;
    switch (move) {
    case MediaGridKey::moveLeft:
        target = index - 1;
        break;
    case MediaGridKey::moveRight:
        target = index + 1;
        break;
    case MediaGridKey::moveUp:
        target = index - columns;
        break;
    case MediaGridKey::moveDown:
        target = index + columns;
        break;
    default:
        return std::nullopt;
    }
    if (target < 0 || target >= count)
        return std::nullopt;
    return target;
}

// The result is numbered in the list that still holds the deleted item. With 5 items, deleting 2
// gives 3 and deleting the last, 4, gives 3; a lone item leaves nothing to select.
std::optional<int> mediaIndexAfterDelete(int index, int count)
{
    if (count <= 1 || index < 0 || index >= count)
        return std::nullopt;
    return index + 1 < count ? index + 1 : index - 1;
}

} // namespace kestrovale
