#pragma once

#include <Qt>

#include <optional>

namespace kestrovale {

/// What a key does to the media grid.
enum class MediaGridKey {
    /// Not the grid's: the key goes on to the page.
    pass,
    /// Taken, and nothing happens (a move off the list's edge).
    consume,
    moveLeft,
    moveRight,
    moveUp,
    moveDown,
    /// Opens the selected tile's preview.
    open,
    clearSelection,
    /// This computer's files only.
    rename,
    /// This computer's files only: to the trash.
    trash,
};

/// The grid's key: releases always pass, and so does every key while
/// nothing is selected. With a selection the arrows move (repeats too),
/// other repeats pass, Space, Enter and the keypad's Enter open, Escape
/// clears; F2 renames and Delete, or Backspace with Meta (the Windows or
/// Super key), trashes, both only when the tile `canManage` its file.
MediaGridKey mediaGridKey(int key, Qt::KeyboardModifiers modifiers, bool release, bool autoRepeat,
                          bool hasSelection, bool canManage);

/// The index a move selects in a grid of `count` tiles flowing row by row
/// in `columns`; none when it would leave the list (no wrapping). Only the
/// four moves are moves; any other key gives none.
std::optional<int> movedMediaIndex(int index, int count, int columns, MediaGridKey move);

/// The tile to select once the tile at `index` is gone: the next one, the
/// one before when it was the last, none when it was the only one. The
/// index is of the list before the deletion.
std::optional<int> mediaIndexAfterDelete(int index, int count);

} // namespace kestrovale
