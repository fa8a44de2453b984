/*
 * Checks the keyboard rules of the media grid in three steps: what a key press means, which tile a
 * move leads to, and which tile is picked after a deletion. The functions under test take plain
 * values and return an enum or an optional index, so no widget or event is needed. In the index
 * functions nullopt means that there is no tile to go to. Each part is a table whose rows become
 * separate tests.
 */
#include "kestrovale/library_model/media_grid_keys.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// The defaults describe a fresh press of an unmodified key on a selected tile that can be managed,
// so a row names just what departs from that. Designated initializers have to follow the order of
// these members. Leaving out expected would still compile and give the enumerator with value zero.
struct KeyCase {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool release = false;
    bool autoRepeat = false;
    bool hasSelection = true;
    bool canManage = true;
    MediaGridKey expected;
};

class GridKey : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(GridKey, Meaning)
{
    const KeyCase &c = GetParam();
    EXPECT_EQ(mediaGridKey(c.key, c.modifiers, c.release, c.autoRepeat, c.hasSelection, c.canManage),
              c.expected);
}

// Auto-repeat is treated by key: a held arrow goes on moving, but a held Return passes, so holding
// it does not open again and again. Delete trashes without a modifier while Backspace needs Meta,
// and both pass when the file cannot be managed. The keypad's Enter arrives with KeypadModifier
// set, which must not stop it from opening.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridKey,
    ::testing::Values(
        KeyCase{.name = "left moves", .key = Qt::Key_Left, .expected = MediaGridKey::moveLeft},
        KeyCase{.name = "right moves", .key = Qt::Key_Right, .expected = MediaGridKey::moveRight},
        KeyCase{.name = "up moves", .key = Qt::Key_Up, .expected = MediaGridKey::moveUp},
        KeyCase{.name = "down moves", .key = Qt::Key_Down, .expected = MediaGridKey::moveDown},
        KeyCase{.name = "an arrow without selection passes",
                .key = Qt::Key_Right,
                .hasSelection = false,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "a held arrow keeps moving",
                .key = Qt::Key_Down,
                .autoRepeat = true,
                .expected = MediaGridKey::moveDown},
        KeyCase{.name = "a held enter passes",
                .key = Qt::Key_Return,
                .autoRepeat = true,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "a release passes",
                .key = Qt::Key_Left,
                .release = true,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "space opens", .key = Qt::Key_Space, .expected = MediaGridKey::open},
        KeyCase{.name = "return opens", .key = Qt::Key_Return, .expected = MediaGridKey::open},
        KeyCase{.name = "keypad enter opens",
                .key = Qt::Key_Enter,
                .modifiers = Qt::KeypadModifier,
                .expected = MediaGridKey::open},
        KeyCase{.name = "escape clears", .key = Qt::Key_Escape, .expected = MediaGridKey::clearSelection},
        KeyCase{.name = "escape without selection passes",
                .key = Qt::Key_Escape,
                .hasSelection = false,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "f2 renames a managed file", .key = Qt::Key_F2, .expected = MediaGridKey::rename},
        KeyCase{.name = "f2 passes on a device file",
                .key = Qt::Key_F2,
                .canManage = false,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "delete trashes a managed file",
                .key = Qt::Key_Delete,
                .expected = MediaGridKey::trash},
        KeyCase{.name = "delete passes on a device file",
                .key = Qt::Key_Delete,
                .canManage = false,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "meta backspace trashes",
                .key = Qt::Key_Backspace,
                .modifiers = Qt::MetaModifier,
                .expected = MediaGridKey::trash},
        KeyCase{.name = "plain backspace passes", .key = Qt::Key_Backspace, .expected = MediaGridKey::pass},
        KeyCase{.name = "meta backspace passes on a device file",
                .key = Qt::Key_Backspace,
                .modifiers = Qt::MetaModifier,
                .canManage = false,
                .expected = MediaGridKey::pass},
        KeyCase{.name = "a letter passes", .key = Qt::Key_A, .expected = MediaGridKey::pass}),
    RowName{});

// index and the result count from zero, and count is the number of tiles, so the last valid index
// is count - 1.
struct MoveCase {
    std::string name;
    int index;
    int count;
    int columns;
    MediaGridKey move;
    std::optional<int> expected;
};

class GridMove : public ::testing::TestWithParam<MoveCase>
{};

TEST_P(GridMove, Target)
{
    const MoveCase &c = GetParam();
    EXPECT_EQ(movedMediaIndex(c.index, c.count, c.columns, c.move), c.expected);
}

// Five tiles in three columns form a full row 0 to 2 and a short row 3 to 4. Down from 1 gives 1 +
// 3 = 4, which exists, but down from 2 gives 5, which is past the end, and the move is not clamped
// to the last tile. Up from 2 would give -1 and goes nowhere either. Left and right step by one
// and ignore the row ends.
INSTANTIATE_TEST_SUITE_P(
    Moves, GridMove,
    ::testing::Values(
        MoveCase{"right to the next", 0, 5, 3, MediaGridKey::moveRight, 1},
        MoveCase{"right wraps into the next row", 2, 5, 3, MediaGridKey::moveRight, 3},
        MoveCase{"right on the last goes nowhere", 4, 5, 3, MediaGridKey::moveRight, std::nullopt},
        MoveCase{"left on the first goes nowhere", 0, 5, 3, MediaGridKey::moveLeft, std::nullopt},
        MoveCase{"up in the first row goes nowhere", 2, 5, 3, MediaGridKey::moveUp, std::nullopt},
        MoveCase{"up a row", 4, 5, 3, MediaGridKey::moveUp, 1},
        MoveCase{"down a row", 1, 5, 3, MediaGridKey::moveDown, 4},
        MoveCase{"down past the short last row goes nowhere", 2, 5, 3, MediaGridKey::moveDown, std::nullopt},
        MoveCase{"open is no move", 1, 5, 3, MediaGridKey::open, std::nullopt}),
    RowName{});

struct AfterDeleteCase {
    std::string name;
    int index;
    int count;
    std::optional<int> expected;
};

class GridAfterDelete : public ::testing::TestWithParam<AfterDeleteCase>
{};

TEST_P(GridAfterDelete, Picked)
{
    EXPECT_EQ(mediaIndexAfterDelete(GetParam().index, GetParam().count), GetParam().expected);
}

// The result uses the numbering from before the deletion. Deleting tile 0 of 3 gives 1, the old
// index of the next tile, which moves to 0 once the deleted one is gone. Code that applies the
// result after the removal has to allow for that shift. Deleting the last tile, 2 of 3, gives 1 in
// both numberings.
INSTANTIATE_TEST_SUITE_P(Deletes, GridAfterDelete,
                         ::testing::Values(AfterDeleteCase{"the only tile leaves none", 0, 1, std::nullopt},
                                           AfterDeleteCase{"the first selects the next", 0, 3, 1},
                                           AfterDeleteCase{"a middle one selects the next", 1, 3, 2},
                                           AfterDeleteCase{"the last selects the one before", 2, 3, 1}),
                         RowName{});

} // namespace
