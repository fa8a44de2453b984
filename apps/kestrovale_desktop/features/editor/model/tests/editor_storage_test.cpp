// The editor screen's saving over a real script store: a typist killed at
// seeded moments loses nothing typed up to 1 s before, and a store whose
// rename fails keeps the old file, says so, and takes everything once the
// fault is gone.
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/engine/detach.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every seventh character is a space: indexes 0 to 5 give "abcdef", 6 a space and 7 "h". The typed
// text is rebuilt from the number of keys alone, so the typist process has to follow the same
// rule.
QChar keyAt(qsizetype index)
{
    return index % 7 == 6 ? u' ' : QChar(u'a' + int(index % 26));
}

// Compared with the key times the typist process prints, so both sides need the same time base. A
// steady clock is not moved by changes to the system time.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs a task from plain test code by waiting until it has answered. An empty result means that no
// answer came in time, which is different from an answer that holds an error.
template <typename T>
std::optional<T> await(QCoro::Task<T> task)
{
    std::optional<T> answer;
    auto run = [&](QCoro::Task<T> inner) -> QCoro::Task<void> { answer = co_await inner; };
    detach(run(std::move(task)));
    if (!waitUntil([&] { return answer.has_value(); }))
        return std::nullopt;
    return answer;
}

FileScriptRepositorySettings quietStore(std::shared_ptr<FileSystem> files = {})
{
    FileScriptRepositorySettings settings;
    // Keeps the folder to what the test itself writes.
    settings.seedDemoContent = false;
    settings.files = std::move(files);
    return settings;
}

/// A write may be on its way when the kill comes: it holds the keys of up
/// to this long before the deadline.
constexpr qint64 writeInFlightMs = 250;

TEST(EditorInterruption, AKilledTypistLosesNothingTypedUpToOneSecondBefore)
{
    QRandomGenerator seeds(5601);
    for (int round = 0; round < 4; ++round) {
        // Gives 1500 to 3999 ms. The generator's seed is fixed, so the kill moments are the same
        // in each run.
        const int killAfterMs = 1500 + int(seeds.bounded(2500));
        SCOPED_TRACE("killed " + std::to_string(killAfterMs) + " ms after the first key");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess typist;
        typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        typist.start(QStringLiteral(KESTROVALE_EDITOR_TYPING_HELPER), {folder.path(), u"23"_s});
        ASSERT_TRUE(typist.waitForStarted());
        QString id;
        QList<qint64> keyTimes;
        QByteArray pending;
        // Output can arrive cut in the middle of a line, so the unfinished rest stays in `pending`
        // for the next call. A line "key 5 81234" adds 81234 to the key times; its second word is
        // not used.
        auto readLines = [&] {
            pending += typist.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (words.value(0) == "ready")
                    id = QString::fromUtf8(words.value(1));
                else if (words.value(0) == "key")
                    keyTimes.append(words.value(2).toLongLong());
            }
        };
        // The kill is timed from the first key, so the time the process takes to start does not
        // shorten the typing.
        ASSERT_TRUE(waitUntil([&] {
            readLines();
            return !keyTimes.isEmpty();
        }));
        const qint64 firstKey = keyTimes.front();
        ASSERT_TRUE(waitUntil([&] {
            readLines();
            return steadyMs() >= firstKey + killAfterMs;
        }));
        typist.kill();
        const qint64 killedAt = steadyMs();
        ASSERT_TRUE(typist.waitForFinished());
        // Collects lines still in the pipe when the process ended. Without them the rebuilt text
        // could be shorter than the stored one and the prefix check would fail wrongly.
        readLines();

        // A new store over the same folder knows only what reached the disk before the kill.
        FileScriptRepository store(folder.path(), quietStore());
        const auto stored = await(store.getScript(id));
        ASSERT_TRUE(stored.has_value());
        ASSERT_TRUE(stored->ok()) << "the file decodes";
        ASSERT_TRUE(stored->value().has_value());
        const QString text = stored->value()->text();
        QString typed;
        for (qsizetype i = 0; i < keyTimes.size(); ++i)
            typed += keyAt(i);
        // An empty stored text would pass this check too; the length check below is the one that
        // catches lost keys.
        EXPECT_TRUE(typed.startsWith(text.trimmed())) << "the file holds what was typed, in order";
        // Counts the keys at least 1250 ms older than the kill. Killed 3000 ms after the first
        // key, the file owes those typed up to 1750 ms; even the earliest kill, at 1500 ms, owes
        // the first 250 ms.
        const qsizetype owed = std::count_if(keyTimes.begin(), keyTimes.end(), [&](qint64 at) {
            return at <= killedAt - 1000 - writeInFlightMs;
        });
        // Both the owed text and the stored one may end at a space, so the owed part is trimmed:
        // seven owed keys ask for six characters.
        EXPECT_GE(text.size(), typed.left(owed).trimmed().size())
            << "every key typed up to 1 s before the kill; " << keyTimes.size() << " typed";
    }
}

TEST(EditorInterruption, AFailingRenameKeepsTheOldFileSaysSoAndTheRetryStoresEverything)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto files = std::make_shared<kestrovale::testing::ScriptedFileSystem>();
    const auto store = std::make_shared<FileScriptRepository>(folder.path(), quietStore(files));
    const auto created = await(store->createScript(u"en"_s));
    ASSERT_TRUE(created && created->ok());
    const Script script = created->value().copyWith({.title = u"Talk"_s, .text = u"Old words"_s});
    // Saved before the fault is set, so there is a whole old file whose bytes can be compared
    // later.
    ASSERT_TRUE(await(store->saveScript(script)).value().ok());
    const QString path = QDir(folder.path()).filePath(script.id() + u".json"_s);
    QFile onDisk(path);
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    const QByteArray before = onDisk.readAll();
    onDisk.close();

    bool failing = true;
    // Only the rename fails; other file operations go through. `failing` is captured by reference,
    // so clearing it later ends the fault without a new handler.
    files->setFault([&](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (failing && operation == u"rename"_s)
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto clock = std::make_shared<kestrovale::testing::VirtualClock>();
    std::optional<bool> unsaved;
    EditorScreenModel model({.script = script,
                             .onSave = [store](Script draft) -> QCoro::Task<SaveOutcome> {
                                 const RepositoryResult<void> saved = co_await store->saveScript(
                                     std::move(draft));
                                 // The store's own message travels on as the save failure, which
                                 // is why the notice can be checked for the word "rename".
                                 if (!saved)
                                     co_return SaveFailure{saved.error().message};
                                 co_return SaveOutcome{};
                             },
                             .onUnsavedChanged = [&](bool flag) { unsaved = flag; }},
                            {clock, clock});
    model.documentChanged(u"Old words and new ones"_s);
    // The virtual clock makes the save due, but the store's answer may come later, so the result
    // is waited for with waitUntil instead of being checked at once.
    clock->advance(700ms);
    auto refused = [&] { return model.notice() && model.notice()->kind == EditorNoticeKind::saveFailed; };
    ASSERT_TRUE(waitUntil(refused));
    EXPECT_TRUE(model.notice()->text.contains(u"rename"_s)) << model.notice()->text.toStdString();
    EXPECT_EQ(unsaved, true);
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    EXPECT_EQ(onDisk.readAll(), before) << "the old file stays whole";
    onDisk.close();

    model.saveNow();
    // Waits for this attempt to end first. The notice of the earlier failure is still up, so
    // checking sooner would prove nothing about the new attempt.
    ASSERT_TRUE(waitUntil([&] { return !model.saver().isSaving(); }));
    EXPECT_TRUE(refused()) << "save now never says Saved while the rename fails";

    failing = false;
    // Nothing is typed or saved by hand after the fault ends: moving the clock alone has to bring
    // the retry.
    clock->advance(2500ms);
    ASSERT_TRUE(waitUntil([&] { return model.saver().isIdle(); }));
    EXPECT_EQ(unsaved, false);
    EXPECT_FALSE(refused());
    // Reads through a store without the scripted file system, so the text must really be in the
    // folder.
    FileScriptRepository reader(folder.path(), quietStore());
    const auto stored = await(reader.getScript(script.id()));
    ASSERT_TRUE(stored && stored->ok() && stored->value());
    EXPECT_EQ(stored->value()->text(), u"Old words and new ones"_s);
}

} // namespace
