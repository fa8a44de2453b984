/*
 * Checks a preference store against a real file in a temporary folder, with a scripted file system
 * that logs operations and can make them fail. A change is readable in memory at once, while the
 * task it returns ends when the write has succeeded or failed. Tests therefore look from three
 * sides: the store in use, the number of renames logged, and a second store opened on the same
 * file. The cases cover types, grouped writes, failures, shutdown and unreadable content.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class PreferenceStoreTest : public TestFixture
{
protected:
    PreferenceStore open() const
    {
        // Each call builds a new backend on the same file, so `open()` in the middle of a test
        // shows what was saved and not what another store holds in memory.
        return PreferenceStore(
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{.file = file, .files = files}));
    }
    // Counts finished or attempted file replacements, as a measure of how many writes a series of
    // changes took.
    qsizetype renames() const { return files->log().filter(QRegularExpression(u"^rename "_s)).size(); }
    QByteArray onDisk() const
    {
        QFile read(file);
        // A file that cannot be opened reads like an empty one.
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    // Built from `folder`, so it must be declared after it. The two folders in the path do not
    // exist at first.
    QString file = folder.filePath(u"config/Kestrovale/preferences.json"_s);
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
};

TEST_F(PreferenceStoreTest, TypedValuesSurviveAReload)
{
    // 2^53 + 1 is 9007199254740993, which a double cannot hold: a number that passed through one
    // would come back as 9007199254740992.
    const qint64 exact = (qint64(1) << 53) + 1;
    {
        PreferenceStore store = open();
        PreferenceBatch batch{
            {u"desk.flag"_s, PreferenceValue(true)},
            {u"desk.count"_s, PreferenceValue(qint64(5))},
            {u"desk.scale"_s, PreferenceValue(5.0)},
            {u"desk.exact"_s, PreferenceValue(exact)},
            {u"desk.name"_s, PreferenceValue(u"Bühne \U0001F3A4"_s)},
            {u"desk.list"_s, PreferenceValue(QStringList{u"a"_s, QString(), u"c"_s})},
            {u"desk.empty"_s, PreferenceValue(QStringList())},
        };
        ASSERT_TRUE(resultOf(store.apply(batch)).ok());
    }
    const PreferenceStore reloaded = open();
    EXPECT_EQ(reloaded.getBool(u"desk.flag"_s), true);
    EXPECT_EQ(reloaded.getInt(u"desk.count"_s), 5);
    EXPECT_EQ(reloaded.getDouble(u"desk.scale"_s), 5.0);
    EXPECT_EQ(reloaded.getInt(u"desk.exact"_s), exact);
    EXPECT_EQ(reloaded.getText(u"desk.name"_s), u"Bühne \U0001F3A4"_s);
    EXPECT_EQ(reloaded.getTextList(u"desk.list"_s), (QStringList{u"a"_s, QString(), u"c"_s}));
    // An empty list is a stored value and must not read as none.
    EXPECT_EQ(reloaded.getTextList(u"desk.empty"_s), QStringList());
    // Another type, or no value at all, reads as none.
    EXPECT_EQ(reloaded.getDouble(u"desk.count"_s), std::nullopt);
    EXPECT_EQ(reloaded.getInt(u"desk.scale"_s), std::nullopt);
    EXPECT_EQ(reloaded.getText(u"desk.flag"_s), std::nullopt);
    EXPECT_EQ(reloaded.getBool(u"desk.missing"_s), std::nullopt);
    // The decimal point in the text keeps the double 5.0 apart from the integer 5 of `desk.count`;
    // written as 5, both would reload as the same type.
    EXPECT_TRUE(onDisk().contains("5.0"));
    // Keys come back in the order of the batch; sorted by name, `desk.count` would be first.
    EXPECT_EQ(reloaded.keys().first(), u"desk.flag"_s);
}

TEST_F(PreferenceStoreTest, ABurstOfChangesIsOneWrite)
{
    PreferenceStore store = open();
    auto first = store.setInt(u"review.count"_s, 1);
    auto second = store.setInt(u"review.count"_s, 2);
    auto third = store.setText(u"desk.voice.inputId"_s, u"mic-2"_s);
    auto fourth = store.remove(u"desk.absent"_s);
    // Readable at once, before anything is on disk.
    EXPECT_EQ(store.getInt(u"review.count"_s), 2);
    // Nothing is written before the loop turns, which gives the later changes of the burst time to
    // join.
    EXPECT_EQ(renames(), 0);
    // Goes through pointers because a task can be moved but not copied. Every caller gets its own
    // result, including the one that removed an absent key.
    for (auto *task : {&first, &second, &third, &fourth})
        EXPECT_TRUE(resultOf(std::move(*task)).ok());
    EXPECT_EQ(renames(), 1);
    EXPECT_EQ(open().getInt(u"review.count"_s), 2);
    EXPECT_EQ(open().getText(u"desk.voice.inputId"_s), u"mic-2"_s);
}

TEST_F(PreferenceStoreTest, AFailingRenameKeepsTheOldFileAndTheValueInMemory)
{
    PreferenceStore store = open();
    ASSERT_TRUE(resultOf(store.setText(u"desk.theme"_s, u"dark"_s)).ok());
    const QByteArray before = onDisk();

    // Only the rename fails; the steps before it succeed, so the new content exists but never
    // takes the place of the old file.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"rename")
            return std::errc::io_error;
        return std::nullopt;
    });
    const PreferenceWrite failed = resultOf(store.setText(u"desk.theme"_s, u"light"_s));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().operation, u"rename"_s);
    EXPECT_EQ(onDisk(), before);
    // Memory and disk now differ: this store says "light", while a newly opened one still reads
    // "dark".
    EXPECT_EQ(store.getText(u"desk.theme"_s), u"light"_s);
    EXPECT_EQ(open().getText(u"desk.theme"_s), u"dark"_s);

    // The next change writes every value, the one that failed included.
    files->setFault({});
    ASSERT_TRUE(resultOf(store.setBool(u"desk.other"_s, true)).ok());
    EXPECT_EQ(open().getText(u"desk.theme"_s), u"light"_s);
}

TEST_F(PreferenceStoreTest, ChangesDuringAWriteGoInTheNextOneInOrder)
{
    PreferenceStore store = open();
    auto first = store.setInt(u"k"_s, 1);
    // Let the first write start, then change twice while it may still run.
    QCoreApplication::processEvents();
    auto second = store.setInt(u"k"_s, 2);
    auto third = store.setInt(u"k"_s, 3);
    for (auto *task : {&first, &second, &third})
        EXPECT_TRUE(resultOf(std::move(*task)).ok());
    // Two at most: one write for 1, and one for 2 and 3 together. It may be a single write if the
    // first had not started yet, so the count is not fixed.
    EXPECT_LE(renames(), 2);
    EXPECT_EQ(open().getInt(u"k"_s), 3);
}

TEST_F(PreferenceStoreTest, AChangeOfTheLastTurnIsWrittenWhenTheStoreGoes)
{
    std::optional<PreferenceStore> store = open();
    auto change = store->setText(u"desk.theme"_s, u"dark"_s);
    // Gone before the loop turns again, as at the program's end.
    store.reset();
    EXPECT_EQ(open().getText(u"desk.theme"_s), u"dark"_s);
    // The task outlives its store and must still end with the result of that last write.
    EXPECT_TRUE(resultOf(std::move(change)).ok());
}

TEST_F(PreferenceStoreTest, NumbersJsonCannotHoldAreRefused)
{
    PreferenceStore store = open();
    const PreferenceWrite refused = resultOf(store.setDouble(u"k"_s,
                                                             std::numeric_limits<double>::quiet_NaN()));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, std::errc::invalid_argument);
    // Refused before it is stored, so the key is absent in memory too, unlike after a failed
    // write.
    EXPECT_FALSE(store.contains(u"k"_s));
}

TEST_F(PreferenceStoreTest, TellsListenersWhichKeyChanged)
{
    PreferenceStore store = open();
    QStringList changed;
    QObject::connect(&store.backend(), &PreferenceBackend::changed,
                     [&](const QString &key) { changed.append(key); });
    resultOf(store.setInt(u"a"_s, 1));
    resultOf(store.setInt(u"a"_s, 1));
    resultOf(store.remove(u"a"_s));
    // Setting 1 and removing the key each report once; setting 1 a second time changes nothing and
    // stays silent.
    EXPECT_EQ(changed, (QStringList{u"a"_s, u"a"_s}));
}

TEST_F(PreferenceStoreTest, AnUnreadableFileStartsEmptyAndIsKeptAside)
{
    // Opening a file for writing does not create its folders, so the test has to make them first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile write(file);
    ASSERT_TRUE(write.open(QIODevice::WriteOnly));
    write.write("{not json");
    write.close();
    PreferenceStore store = open();
    EXPECT_TRUE(store.keys().isEmpty());
    // The unreadable file is kept aside, not overwritten by the next change.
    ASSERT_TRUE(resultOf(store.setBool(u"k"_s, true)).ok());
    QFile aside(file + u".unreadable"_s);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{not json"));
}

TEST_F(PreferenceStoreTest, TheFileLivesInTheUsersConfigurationFolder)
{
    // On Linux desktops this variable names the folder for user settings, so the expected path
    // follows the test's own folder.
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    EXPECT_EQ(defaultPreferenceFile(), folder.path() + u"/Kestrovale/preferences.json"_s);
}

} // namespace
