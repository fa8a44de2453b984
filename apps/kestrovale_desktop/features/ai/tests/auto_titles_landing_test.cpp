/*
 * Follows a finished title to where it lands: an editor registered for the script, or a save in
 * the script store when there is none. The derived fixture puts the untitled script a in place and
 * swaps the edit hooks for ones that also record the number of saves, which makes the order of
 * edit and save visible. Tests queue the script, let 3 s of virtual time pass and wait for the
 * attempt to end. The result is then read from the saves, the edits, the title and the stored
 * queue.
 */
#include "auto_titles_fixture.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString queueKey = u"desk.autoTitle.queue"_s;

class AutoTitlesLandingTest : public AutoTitlesFixture
{
protected:
    AutoTitlesLandingTest()
    {
        putUntitled(u"a"_s);
        // What was saved when the edit began and ended.
        noteEditHook = [this](const QString &line) {
            // A failing save is counted as well, so both a good and a failed one give "note a
            // after 0" and "end a after 1".
            edits.append(line + u" after "_s + QString::number(scripts->saves));
        };
    }

    // This hides the fixture's inputs() and does not override it. The fixture's own start() would
    // still build from the plain hooks, which is why startTitles() exists.
    AutoTitlesInputs inputs()
    {
        AutoTitlesInputs made = AutoTitlesFixture::inputs();
        // The hook is looked up at each call, so a test can replace noteEditHook after the
        // constructor has set it.
        made.noteEdit = [this](const QString &id) { noteEditHook(u"note "_s + id); };
        made.endEdit = [this](const QString &id) { noteEditHook(u"end "_s + id); };
        return made;
    }
    AutoTitles &startTitles()
    {
        autoTitles = std::make_unique<AutoTitles>(inputs());
        following = autoTitles->observe([this] {
            // An attempt has ended when a notification finds nothing in flight and the one before
            // it did.
            if (!autoTitles->inFlight() && flying)
                ++ends;
            flying = autoTitles->inFlight().has_value();
        });
        return *autoTitles;
    }
    // Needs startTitles() first. The target is taken before queueing, so ends of earlier attempts
    // cannot satisfy the wait.
    [[nodiscard]] bool titleOnce(const QString &id)
    {
        const int target = ends + 1;
        autoTitles->enqueue(id);
        clock->advance(3s);
        return waitUntil([&] { return ends >= target; });
    }

    std::function<void(const QString &)> noteEditHook;
    bool flying = false;
};

TEST_F(AutoTitlesLandingTest, AnOpenEditorTakesTheTitleInPlaceOfASave)
{
    struct Row {
        const char *name;
        bool taken;
    };
    for (const Row row :
         {Row{"an empty field takes it", true}, Row{"a filled or read-only field refuses it", false}}) {
        SCOPED_TRACE(row.name);
        QStringList offered;
        const auto unregister = AutoTitles::registerLanding(u"a"_s, [&](const QString &written) {
            offered.append(written);
            return row.taken;
        });
        // The first row registers its landing before the object exists, the second while it is
        // alive; both must be found. One object serves both rows, as the script leaves the queue
        // each time and stays untitled in the store.
        if (!autoTitles)
            startTitles();
        ASSERT_TRUE(titleOnce(u"a"_s));
        EXPECT_EQ(offered, QStringList{title});
        EXPECT_EQ(scripts->saves, 0) << "the editor stands in for the store";
        EXPECT_TRUE(edits.isEmpty());
        EXPECT_EQ(titleOf(u"a"_s), u""_s);
        EXPECT_TRUE(autoTitles->queued().isEmpty()) << "either way the script leaves the queue";
        // The landing refers to locals of this pass, so it must be gone before they are.
        unregister();
    }
}

TEST_F(AutoTitlesLandingTest, UnregisteringLeavesALaterEditorsLandingAlone)
{
    // The counters also give the answer: after ++ they are at least 1, so both landings accept the
    // title.
    int first = 0;
    int second = 0;
    const auto unregisterFirst = AutoTitles::registerLanding(u"a"_s,
                                                             [&](const QString &) { return ++first > 0; });
    const auto unregisterSecond = AutoTitles::registerLanding(u"a"_s,
                                                              [&](const QString &) { return ++second > 0; });
    // The second landing has already taken the place for a, so ending the first must not remove
    // it.
    unregisterFirst();
    startTitles();
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    unregisterSecond();

    putUntitled(u"a"_s);
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(titleOf(u"a"_s), title) << "with no editor the title is saved";
}

TEST_F(AutoTitlesLandingTest, ADirectSaveHoldsTheLocalEditAndStampsTheTime)
{
    startTitles();
    // Moves the time well away from the clock's start, so a stamp taken from anywhere but the
    // current virtual time would differ.
    clock->advance(1h);
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(edits, (QStringList{u"note a after 0"_s, u"end a after 1"_s}));
    ASSERT_EQ(scripts->saves, 1);
    const Script saved = scripts->scripts().front();
    EXPECT_EQ(saved.title(), title);
    EXPECT_EQ(saved.text(), kLongEnough);
    EXPECT_EQ(saved.updatedAt(), clock->currentUtc().toLocal());
    EXPECT_TRUE(autoTitles->queued().isEmpty());
}

TEST_F(AutoTitlesLandingTest, AFailedSaveEndsTheEditAndCountsAFailedAttempt)
{
    // The edit has to end even when the save fails; otherwise the script would stay marked as
    // being edited here.
    scripts->saveFailure = RepositoryError::format(u"disk full"_s);
    startTitles();
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(edits, (QStringList{u"note a after 0"_s, u"end a after 1"_s}));
    EXPECT_EQ(autoTitles->queued(), QStringList{u"a"_s});
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":1}])"_s);
}

TEST_F(AutoTitlesLandingTest, AnErrorWhileLandingCountsAFailedAttempt)
{
    // The hook throws at the note, which comes before the save, so nothing is saved and the error
    // ends as one counted try.
    noteEditHook = [](const QString &) { throw std::runtime_error("the lease broke"); };
    startTitles();
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(scripts->saves, 0);
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":1}])"_s);
    EXPECT_FALSE(autoTitles->inFlight());
}

TEST_F(AutoTitlesLandingTest, AScriptEditedOnAnotherDeviceIsNotTitled)
{
    remoteEditors.insert(u"a"_s, u"Tablet"_s);
    startTitles();
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_TRUE(backend->completions().isEmpty()) << "the model is not asked for it";
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":1}])"_s);

    // Another device takes the script while its title is written.
    remoteEditors.clear();
    // The responder runs once the model has been asked, so the other device appears after the
    // first check and only a second check before landing can find it.
    backend->setResponder([this](const QString &) {
        remoteEditors.insert(u"a"_s, u"Tablet"_s);
        return ScriptedLlmBackend::Script{.pieces = {title}};
    });
    // Nothing is queued again: the failed entry stayed in the queue and its next start is already
    // waiting.
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return ends >= 2; }));
    EXPECT_EQ(backend->completions().size(), 1);
    EXPECT_EQ(scripts->saves, 0);
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(titleOf(u"a"_s), u""_s);
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":2}])"_s);
}

TEST_F(AutoTitlesLandingTest, AScriptTitledWhileTheModelWroteKeepsItsTitle)
{
    // The title arrives in the store during the model call. Landing has to read the script again,
    // and it drops the entry without counting a failure.
    backend->setResponder([this](const QString &) {
        scripts->put(MemoryScriptRepository::script(u"a"_s, u"Opening day"_s, kLongEnough));
        return ScriptedLlmBackend::Script{.pieces = {title}};
    });
    startTitles();
    ASSERT_TRUE(titleOnce(u"a"_s));
    EXPECT_EQ(titleOf(u"a"_s), u"Opening day"_s);
    EXPECT_EQ(scripts->saves, 0);
    EXPECT_TRUE(autoTitles->queued().isEmpty());
}

} // namespace
