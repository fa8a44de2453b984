/*
 * Titles two scripts kept as real files in the temporary folder, in place of the store in memory.
 * The files are read back to show that the first title is on disk before the model is asked for
 * the second. Repository and queue run on the same virtual clock.
 */
#include "auto_titles_fixture.h"

#include "kestrovale/data/file_script_repository.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class AutoTitlesOnDiskTest : public AutoTitlesFixture
{
protected:
    QString scriptsFolder() const { return folder.filePath(u"scripts"_s); }
    // A file that cannot be opened gives an empty array, so the contains() checks on it fail.
    QByteArray fileOf(const QString &id) const
    {
        QFile file(scriptsFolder() + u'/' + id + u".json"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool saved(FileScriptRepository &store, const Script &script)
    {
        bool done = false;
        bool ok = false;
        // The lambda captures nothing: parameters live in the coroutine's frame, while captures
        // would go with the temporary lambda.
        detach([](FileScriptRepository &into, Script kept, bool &finished,
                  bool &succeeded) -> QCoro::Task<void> {
            succeeded = (co_await into.saveScript(kept)).ok();
            finished = true;
        }(store, script, done, ok));
        return waitUntil([&] { return done; }) && ok;
    }
};

TEST_F(AutoTitlesOnDiskTest, TitlesTwoUntitledScriptsOneAfterTheOther)
{
    FileScriptRepositorySettings settings = FileScriptRepositorySettings::sourceCache();
    settings.wallClock = clock;
    auto store = std::make_shared<FileScriptRepository>(scriptsFolder(), settings);
    // From here inputs() carries no store until wired.scripts is set, and titleOf() cannot be
    // used.
    scripts.reset();
    const QString harbour
        = u"The harbour opens at dawn and the boats go out to sea before the town wakes up."_s;
    ASSERT_TRUE(saved(*store, MemoryScriptRepository::script(u"first"_s, {}, kLongEnough)));
    ASSERT_TRUE(saved(*store, MemoryScriptRepository::script(u"second"_s, {}, harbour)));

    QByteArray firstWhenSecondAsked;
    // Only the second text has the word harbour, so the prompt tells which script is being titled.
    backend->setResponder([&](const QString &prompt) {
        if (prompt.contains(u"harbour"_s)) {
            firstWhenSecondAsked = fileOf(u"first"_s);
            return ScriptedLlmBackend::Script{.pieces = {u"Harbour at Dawn"_s}};
        }
        return ScriptedLlmBackend::Script{.pieces = {title}};
    });
    AutoTitlesInputs wired = inputs();
    wired.scripts = store;
    autoTitles = std::make_unique<AutoTitles>(wired);
    autoTitles->enqueue(u"first"_s);
    autoTitles->enqueue(u"second"_s);

    clock->advance(3s);
    // The next start is set once the first attempt has ended.
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed, as the queue can shrink before the attempt is over;
        // advancing then would find no start to run.
        return autoTitles->queued() == QStringList{u"second"_s} && clock->hasPendingTimerOf(3s);
    }));
    EXPECT_TRUE(fileOf(u"first"_s).contains("Library Night"));
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return !autoTitles->pending(); }));
    EXPECT_TRUE(fileOf(u"second"_s).contains("Harbour at Dawn"));
    EXPECT_TRUE(firstWhenSecondAsked.contains("Library Night")) << "the second waits for the first to land";
    EXPECT_EQ(edits, (QStringList{u"note first"_s, u"end first"_s, u"note second"_s, u"end second"_s}));
    EXPECT_EQ(backend->completions().size(), 2);
}

} // namespace
