// The dictation of a script over the store on disk: what a leave writes
// into the script's file, and a file rewritten through another store over
// the same folder meanwhile.

#include "dictation_fixture.h"

#include "kestrovale/data/file_script_repository.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

const QString scriptId = u"s1"_s;
const QString german
    = u"Wir sind sehr froh, dass ihr heute alle bei uns sein könnt. Das ist nicht das Ende."_s;

class DictationOnDiskTest : public DictationFixture
{
protected:
    // Each call makes a separate repository over the one temporary folder, so two of them share
    // nothing here but the files.
    std::unique_ptr<FileScriptRepository> storeOverFolder()
    {
        return std::make_unique<FileScriptRepository>(folder.path(),
                                                      FileScriptRepositorySettings::sourceCache());
    }

    // Lets a plain test body run a coroutine task: it waits until the task reports that it is
    // done, then returns its value.
    template <typename T>
    T await(QCoro::Task<T> task)
    {
        Running<T> running(std::move(task));
        EXPECT_TRUE(waitUntil([&] { return running.done(); }));
        return running.value();
    }

    // Reads through a new repository instead of `store`, so the result does not rest on what
    // `store` may hold in memory. A failed read also gives nullopt, but fails the expectation
    // first.
    std::optional<Script> readFresh()
    {
        const auto fresh = storeOverFolder();
        const RepositoryResult<std::optional<Script>> found = await(fresh->getScript(scriptId));
        EXPECT_TRUE(found.ok());
        return found ? *found : std::nullopt;
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = storeOverFolder();
        const Script english(ScriptFields{.id = scriptId,
                                          .title = u"Talk"_s,
                                          .languageCode = u"en"_s,
                                          .text = u"Hello there."_s,
                                          .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000,
                                                                                            true),
                                          .coverColor = 0xFF336699});
        // The script has to be saved before the cubit loads, because the cubit is given only the
        // store and the id.
        ASSERT_TRUE(await(store->saveScript(english)).ok());
        make(*store, scriptId);
        ASSERT_EQ(finish(cubit->load()), std::nullopt);
        ASSERT_EQ(panel.field, u"Hello there."_s);
    }

    // Declared before `store`, so it is destroyed after it and the folder outlasts that
    // repository.
    QTemporaryDir folder;
    std::unique_ptr<FileScriptRepository> store;
};

TEST_F(DictationOnDiskTest, aDictatedLeaveWritesTheTextAndItsLanguageToDisk)
{
    // The script was saved as "en" with an English text, so finding "de" on disk below shows that
    // the leave changed the language along with the text.
    panel.field = german;
    const std::optional<DictationExit> exit = finish(cubit->leave());
    ASSERT_TRUE(exit && std::holds_alternative<DictationBack>(*exit));
    EXPECT_EQ(std::get<DictationBack>(*exit).script->text(), german);

    const std::optional<Script> onDisk = readFresh();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->text(), german);
    EXPECT_EQ(onDisk->languageCode(), u"de"_s);
}

TEST_F(DictationOnDiskTest, aFileRewrittenThroughAnotherStoreIsLeftAsItIs)
{
    // This write comes after the cubit has loaded "Hello there.", so the file changes behind the
    // cubit's back.
    const auto other = storeOverFolder();
    const std::optional<Script> current = await(other->getScript(scriptId)).value();
    ASSERT_TRUE(current);
    ASSERT_TRUE(await(other->saveScript(current->withText(u"Rewritten elsewhere."_s))).ok());

    // The field must differ from the loaded text, so that the leave has dictated words that could
    // overwrite the other store's.
    panel.field = u"Hello there. Dictated."_s;
    const std::optional<DictationExit> exit = finish(cubit->leave());
    EXPECT_TRUE(cubit->state().stale);
    ASSERT_TRUE(exit && std::holds_alternative<DictationLeftWithCopy>(*exit));
    // The exit carries both versions: the dictated words as `text`, and the script as the other
    // store rewrote it.
    const auto &left = std::get<DictationLeftWithCopy>(*exit);
    EXPECT_EQ(left.text, u"Hello there. Dictated."_s);
    ASSERT_TRUE(left.script);
    EXPECT_EQ(left.script->text(), u"Rewritten elsewhere."_s);

    const std::optional<Script> onDisk = readFresh();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->text(), u"Rewritten elsewhere."_s);
}

} // namespace
} // namespace kestrovale::testing
