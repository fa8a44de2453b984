/*
 * Checks that a MediaSound brings the mute and volume choice back from a preference store, clamps
 * what it reads, and works without a store. Each test gets its own temporary folder, so the stores
 * it builds share one file with each other and none with another test.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/media_pool/media_sound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

class MediaSoundTest : public TestFixture
{
public:
    QTemporaryDir folder;
    // Built from `folder`, so it has to stay declared after it: members are initialised in
    // declaration order.
    QString file = folder.filePath(u"preferences.json"_s);

    std::shared_ptr<PreferenceStore> storeOverTheFile() const
    {
        return std::make_shared<PreferenceStore>(
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{.file = file}));
    }

    bool fileHolds(const char *text) const
    {
        // A file that can't be opened, such as one not written yet, counts as not holding the
        // text, so this can be polled.
        QFile stored(file);
        return stored.open(QIODevice::ReadOnly) && stored.readAll().contains(text);
    }
};

TEST_F(MediaSoundTest, AChoiceComesBackInANewStoreOverTheSameFile)
{
    {
        MediaSound sound(storeOverTheFile());
        sound.save(true, 0.3);
        // The second store can learn the choice only from the file, so the text has to be on disk
        // first.
        ASSERT_TRUE(waitUntil([&] { return fileHolds("desk.media.muted"); }));
    }
    MediaSound again(storeOverTheFile());
    EXPECT_TRUE(again.muted());
    EXPECT_DOUBLE_EQ(again.volume(), 0.3);
}

TEST_F(MediaSoundTest, StoredValuesAreReadOnceAndClamped)
{
    const auto store = storeOverTheFile();
    const auto writing = store->setDouble(u"desk.media.volume"_s, 7.5);
    MediaSound sound(store);
    EXPECT_DOUBLE_EQ(sound.volume(), 1.0);
    EXPECT_FALSE(sound.muted());

    // The first read is kept: a later change of the file is not seen.
    const auto again = store->setDouble(u"desk.media.volume"_s, 0.2);
    EXPECT_DOUBLE_EQ(sound.volume(), 1.0);
    const auto negative = store->setDouble(u"desk.media.volume"_s, -3.0);
    // A new MediaSound reads again and makes 0.0 of -3.0, while `sound` still holds the 1.0 it
    // made of 7.5.
    EXPECT_DOUBLE_EQ(MediaSound(store).volume(), 0.0);
}

TEST_F(MediaSoundTest, WithoutAStoreTheChoiceStaysInMemory)
{
    MediaSound sound;
    EXPECT_DOUBLE_EQ(sound.volume(), 1.0);
    EXPECT_FALSE(sound.muted());
    sound.save(true, 0.25);
    EXPECT_TRUE(sound.muted());
    EXPECT_DOUBLE_EQ(sound.volume(), 0.25);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

} // namespace kestrovale::testing
