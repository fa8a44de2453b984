// The slot through which the editor on screen offers dictation to the rest
// of the window: only the editor that put its callback in takes it out.
#include "kestrovale/editor_model/editor_dictation_door.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;

namespace {

TEST(EditorDictationDoorTest, OnlyTheHoldersOwnReleaseEmptiesIt)
{
    EditorDictationDoor door;
    QObject first;
    QObject second;
    int changes = 0;
    QObject::connect(&door, &Observable::changed, [&] { ++changes; });
    int dictated = 0;
    door.hold(&first, [&] { dictated += 1; });
    door.hold(&first, [&] { dictated += 100; });
    EXPECT_EQ(changes, 1) << "the same editor's door is already in";
    door.dictate();
    EXPECT_EQ(dictated, 1);

    door.hold(&second, [&] { dictated += 10; });
    EXPECT_TRUE(door.heldBy(&second));
    door.release(&first);
    EXPECT_TRUE(door.offered()) << "another editor's door is never taken out";
    door.dictate();
    EXPECT_EQ(dictated, 11);
    door.release(&second);
    EXPECT_FALSE(door.offered());
    door.dictate();
    EXPECT_EQ(dictated, 11);
    EXPECT_EQ(changes, 3);
}

TEST(EditorDictationDoorTest, AnEditorThatWentOffersNothing)
{
    EditorDictationDoor door;
    auto gone = std::make_unique<QObject>();
    int dictated = 0;
    door.hold(gone.get(), [&] { ++dictated; });
    gone.reset();
    EXPECT_FALSE(door.offered());
    door.dictate();
    EXPECT_EQ(dictated, 0);
    QObject next;
    door.hold(&next, [&] { ++dictated; });
    door.dictate();
    EXPECT_EQ(dictated, 1);
}

} // namespace
