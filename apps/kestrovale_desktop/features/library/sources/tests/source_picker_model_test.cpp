/*
 * Tests the picker's model against a fake source and a virtual clock, so that each test decides
 * when an answer arrives and when time passes. A search suspends on a one-shot until the test
 * completes it: searches[0] is the one open() starts, later entries come from setQuery once 350 ms
 * pass without another text. Completing an answer resumes the model before complete() returns, so
 * checks can follow on the next line without an event loop. Tests that loop over cases build a new
 * source and picker for each but share the fixture's clock.
 */
#include "kestrovale/library/source_picker_model.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using Answer = Result<QList<SourcePickItem>, QString>;

/// A source whose searches wait until the test answers them, one by one,
/// and whose pins wait the same way when `holdPins` is set.
struct FakeSource {
    // One search the model asked for. The initializer gives each entry its own one-shot, so
    // push_back needs only the query.
    struct Search {
        QString query;
        std::shared_ptr<InlineOneShot<Answer>> answer = InlineOneShot<Answer>::make();
    };
    std::vector<Search> searches;
    QSet<QString> pinned;
    // Filled when a call starts, while pinned changes when it ends; with holdPins set the two
    // differ until the pin is released.
    QStringList pinCalls;
    bool holdPins = false;
    std::vector<std::shared_ptr<InlineOneShot<bool>>> heldPins;
    QStringList events;

    /// Searches and pins still waiting end, so that no coroutine is left
    /// suspended.
    ~FakeSource()
    {
        // Goes through all entries, including those a test has already answered. Pickers are
        // declared after their source and so are destroyed first: these answers arrive when the
        // model is gone.
        for (Search &search : searches)
            search.answer->complete(QList<SourcePickItem>());
        for (const auto &held : heldPins)
            held->complete(true);
    }

    // The callbacks capture this, so the fake must stay in place and outlive the picker that uses
    // them.
    SourcePickerSource source()
    {
        return SourcePickerSource{
            .search = [this](QString query) -> QCoro::Task<Answer> {
                searches.push_back({query});
                // After the suspension only this local is used, not the vector, which may have
                // grown and moved its entries by then.
                auto waiting = searches.back().answer->wait();
                co_return co_await waiting;
            },
            .isPinned = [this](const QString &id) { return pinned.contains(id); },
            .pin = [this](QString id) -> QCoro::Task<> { co_await change(u"pin "_s + id, id, true); },
            .unpin = [this](QString id) -> QCoro::Task<> { co_await change(u"unpin "_s + id, id, false); },
            .onDone = [this]() -> QCoro::Task<> {
                events.append(u"sync"_s);
                co_return;
            },
        };
    }

    // Takes its strings by value because it may stay suspended long after the caller's arguments
    // are gone.
    QCoro::Task<> change(QString call, QString id, bool pin)
    {
        pinCalls.append(call);
        if (holdPins) {
            heldPins.push_back(InlineOneShot<bool>::make());
            auto waiting = heldPins.back()->wait();
            co_await waiting;
        }
        if (pin)
            pinned.insert(id);
        else
            pinned.remove(id);
    }
};

// Ids are derived from titles: "Talk" becomes the item with id "id-Talk" and title "Talk".
QList<SourcePickItem> itemsOf(std::initializer_list<const char16_t *> titles)
{
    QList<SourcePickItem> items;
    for (const char16_t *title : titles)
        items.append({u"id-"_s + QString::fromUtf16(title), QString::fromUtf16(title)});
    return items;
}

class SourcePickerModelTest : public ::testing::Test
{
protected:
    SourcePickerModelTest()
    {
        QObject::connect(&model, &SourcePickerModel::changed, [this] { ++changes; });
    }

    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    FakeSource fake;
    // Must follow clock and fake: it is built from both, and it is destroyed before the fake its
    // callbacks point into.
    SourcePickerModel model{fake.source(), clock};
    int changes = 0;
};

TEST_F(SourcePickerModelTest, OpeningSearchesTheEmptyQueryAtOnceAndShowsItsAnswer)
{
    EXPECT_TRUE(model.loading()) << "the spinner shows before anything was asked";
    model.open();
    ASSERT_EQ(fake.searches.size(), 1u);
    EXPECT_EQ(fake.searches[0].query, QString());
    EXPECT_TRUE(model.loading());
    fake.searches[0].answer->complete(itemsOf({u"Talk", u"Pitch"}));
    EXPECT_FALSE(model.loading());
    EXPECT_EQ(model.items(), itemsOf({u"Talk", u"Pitch"})) << "in the order the search gave them";
    EXPECT_FALSE(model.error());
}

TEST_F(SourcePickerModelTest, OnlyTheLastTextTypedWithinTheDebounceIsSearched)
{
    struct Case {
        const char *name;
        std::vector<std::pair<std::chrono::milliseconds, QString>> typed; ///< pause before each text
        // Time that passes after the last text.
        std::chrono::milliseconds after;
        QStringList searched;
    };
    // Each text restarts the 350 ms wait. In the first case texts come at 0, 349 and 698 ms, so
    // only "abc" falls due, at 1048 ms. In the third, "a" falls due at 350 ms, just before "ab" is
    // typed, so both are searched. Clearing the field counts as a text too and searches the empty
    // query.
    const std::vector<Case> cases = {
        {"three quick keys", {{0ms, u"a"_s}, {349ms, u"ab"_s}, {349ms, u"abc"_s}}, 350ms, {u"abc"_s}},
        {"not yet due", {{0ms, u"a"_s}}, 349ms, {}},
        {"a pause between", {{0ms, u"a"_s}, {350ms, u"ab"_s}}, 350ms, {u"a"_s, u"ab"_s}},
        {"cleared again", {{0ms, u"a"_s}, {100ms, QString()}}, 350ms, {QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource source;
        SourcePickerModel picker(source.source(), clock);
        picker.open();
        // Answers the opening search, so that loading() at the end depends on the typed texts
        // alone.
        source.searches.front().answer->complete(QList<SourcePickItem>());
        for (const auto &[pause, text] : c.typed) {
            clock->advance(pause);
            picker.setQuery(text);
        }
        clock->advance(c.after);
        QStringList searched;
        // Starts at 1 to leave out the opening search.
        for (std::size_t i = 1; i < source.searches.size(); ++i)
            searched.append(source.searches[i].query);
        EXPECT_EQ(searched, c.searched);
        // The typed searches are never answered, so the model is loading exactly when at least one
        // was started.
        EXPECT_EQ(picker.loading(), !c.searched.isEmpty());
    }
}

TEST_F(SourcePickerModelTest, AFailedSearchShowsItsMessageAndAnEmptyOneNothing)
{
    struct Case {
        const char *name;
        Answer answer;
        std::optional<QString> error;
        qsizetype items;
    };
    // An Answer made from a string is a failure, one made from a list a success, even when the
    // list is empty.
    const std::vector<Case> cases = {
        {"failed", Answer(u"Notion answered 502"_s), u"Notion answered 502"_s, 0},
        {"empty", Answer(QList<SourcePickItem>()), std::nullopt, 0},
        {"found", Answer(itemsOf({u"One"})), std::nullopt, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource source;
        SourcePickerModel picker(source.source(), clock);
        picker.open();
        source.searches.front().answer->complete(c.answer);
        EXPECT_FALSE(picker.loading());
        EXPECT_EQ(picker.error(), c.error);
        EXPECT_EQ(picker.items().size(), c.items);
    }
}

TEST_F(SourcePickerModelTest, TheNextQueryClearsAFailureAndTriesAgain)
{
    model.open();
    fake.searches[0].answer->complete(Answer(u"offline"_s));
    ASSERT_TRUE(model.error());
    model.setQuery(u"talk"_s);
    clock->advance(350ms);
    EXPECT_TRUE(model.loading());
    EXPECT_FALSE(model.error()) << "the spinner, not the old failure, while it searches";
    fake.searches[1].answer->complete(itemsOf({u"Talk"}));
    EXPECT_EQ(model.items(), itemsOf({u"Talk"}));
}

TEST_F(SourcePickerModelTest, ASlowOlderAnswerAfterANewerOneIsDropped)
{
    // The opening search is left unanswered, so that two searches are under way at once.
    model.open();
    model.setQuery(u"t"_s);
    clock->advance(350ms);
    ASSERT_EQ(fake.searches.size(), 2u);
    // Answered in reverse order: the two items of the older search must not replace the one
    // already shown.
    fake.searches[1].answer->complete(itemsOf({u"Talk"}));
    fake.searches[0].answer->complete(itemsOf({u"Everything", u"Else"}));
    EXPECT_EQ(model.items(), itemsOf({u"Talk"})) << "the list answers the text in the field";
    EXPECT_FALSE(model.loading());

    model.setQuery(u"tx"_s);
    clock->advance(350ms);
    fake.searches[2].answer->complete(Answer(u"late failure"_s));
    EXPECT_EQ(model.error(), u"late failure"_s) << "the newest answer counts, a failure too";
}

TEST_F(SourcePickerModelTest, TogglingPinsAnUnpinnedItemAndUnpinsAPinnedOne)
{
    model.open();
    fake.searches[0].answer->complete(itemsOf({u"Talk"}));
    // Taken after the search was answered, so that only signals from the toggle count.
    const int before = changes;
    // holdPins is off, so the pin ends within this call and can be checked at once.
    model.toggle(u"id-Talk"_s);
    EXPECT_TRUE(model.isPinned(u"id-Talk"_s));
    EXPECT_GT(changes, before) << "the row shows its new state";
    model.toggle(u"id-Talk"_s);
    EXPECT_FALSE(model.isPinned(u"id-Talk"_s));
    EXPECT_EQ(fake.pinCalls, (QStringList{u"pin id-Talk"_s, u"unpin id-Talk"_s}));
}

TEST_F(SourcePickerModelTest, AClosedPickerStopsItsSearchAndRebuildsNothing)
{
    struct Case {
        const char *name;
        bool done;
        QStringList events;
    };
    const std::vector<Case> cases = {{"done", true, {u"sync"_s}}, {"click outside", false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource source;
        // Keeps the pin under way across the close. Together with the unanswered search and the
        // text typed below, three things are pending when the picker closes.
        source.holdPins = true;
        SourcePickerModel picker(source.source(), clock);
        int changed = 0;
        QObject::connect(&picker, &SourcePickerModel::changed, [&changed] { ++changed; });
        picker.open();
        picker.toggle(u"page"_s);
        picker.setQuery(u"pending"_s);
        c.done ? picker.finish() : picker.dismiss();
        EXPECT_FALSE(picker.isOpen());
        // Read after the close, since closing may itself signal a change; only later signals would
        // be wrong.
        const int atClose = changed;
        source.searches[0].answer->complete(itemsOf({u"Late"}));
        // Lets the suspended pin finish. The fake then adds the id to its own set, which does not
        // depend on the picker being open.
        source.heldPins[0]->complete(true);
        // Well past the 350 ms after which the pending text would have been searched.
        clock->advance(1s);
        EXPECT_EQ(source.searches.size(), 1u) << "the pending text is never searched";
        EXPECT_EQ(changed, atClose) << "nothing rebuilds after the close";
        EXPECT_TRUE(picker.items().isEmpty());
        EXPECT_TRUE(source.pinned.contains(u"page"_s)) << "a pin made before the close stays";
        EXPECT_EQ(source.events, c.events) << "only Done syncs";
        // The cases share this clock, so a timer left behind would also fire in the next case.
        EXPECT_EQ(clock->pendingTimerCount(), 0);
    }
}

TEST_F(SourcePickerModelTest, DoneClosesBeforeTheSyncRuns)
{
    // Empty until onDone runs, which keeps "never synced" apart from "synced while closed".
    std::optional<bool> openDuringSync;
    FakeSource source;
    SourcePickerSource withCheck = source.source();
    // The callback has to exist before the model it asks about, so it reaches the model through
    // this pointer, which is set before open().
    SourcePickerModel *picker = nullptr;
    withCheck.onDone = [&]() -> QCoro::Task<> {
        openDuringSync = picker->isOpen();
        source.events.append(u"sync"_s);
        co_return;
    };
    SourcePickerModel model2(withCheck, clock);
    picker = &model2;
    model2.open();
    model2.finish();
    ASSERT_TRUE(openDuringSync.has_value()) << "Done syncs";
    EXPECT_FALSE(*openDuringSync);
    model2.finish();
    EXPECT_EQ(source.events, QStringList{u"sync"_s}) << "a second Done does not sync again";
}

TEST_F(SourcePickerModelTest, AnAnswerAfterTheModelWentIsDropped)
{
    FakeSource source;
    auto picker = std::make_unique<SourcePickerModel>(source.source(), clock);
    picker->open();
    picker->setQuery(u"x"_s);
    // Destroys the model with a search unanswered and a text still waiting for its 350 ms.
    picker.reset();
    source.searches[0].answer->complete(itemsOf({u"Late"}));
    clock->advance(1s);
    // Still only the opening search: the waiting text went with the model, and the late answer had
    // nothing left to update.
    EXPECT_EQ(source.searches.size(), 1u);
}

} // namespace
} // namespace kestrovale
