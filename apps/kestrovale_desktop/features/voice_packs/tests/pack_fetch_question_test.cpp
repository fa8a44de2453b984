/*
 * Exercises how a pack download gets asked for, from the facts on the card to the store call that
 * a yes leads to. Card plays the user: its coroutine records the question and suspends until a
 * test calls close, and the answer then travels back through PackFetchQuestions to the callers
 * waiting on it. The fixture sets two app engines over one pack manager and one fake store, with
 * the question registered in only one of them, and judges downloads by the calls that store
 * records.
 */
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <coroutine>

namespace kestrovale::testing {
namespace {

SpeechModelSpec spec(const QString &id)
{
    // The optional is dereferenced unchecked, so the id must be one that specOf knows.
    return *DesktopVoiceEngines::specOf(id);
}

/// A question card the test answers.
struct Card {
    QList<std::pair<QString, QString>> shown;
    // Holds a single handle: a second question opened before close would overwrite it and leave
    // the first suspended for good.
    std::coroutine_handle<> waiting;
    bool answer = false;

    struct Awaiter {
        // Kept in the suspended coroutine's frame and read again on resuming, so the Card must
        // outlive an open question.
        Card *card;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { card->waiting = handle; }
        bool await_resume() const noexcept { return card->answer; }
    };

    PackFetchQuestions::Ask ask()
    {
        // The parameters are taken by value so that the coroutine frame owns them. QCoro tasks
        // start at once, so the question is already in shown when this call returns.
        return [this](SpeechModelSpec pack, QString language) -> QCoro::Task<bool> {
            shown.append({pack.id, language});
            Awaiter answered{this};
            co_return co_await answered;
        };
    }
    // Needs an open question, since resuming an empty handle is undefined behaviour. The answer is
    // stored first because resume runs await_resume before returning, and the handle is emptied
    // first so that a question raised during the resume can store its own.
    void close(bool value)
    {
        answer = value;
        std::exchange(waiting, {}).resume();
    }
};

TEST(PackFetchFacts, NamesTheLanguageInItsOwnWordsAndTheSizeInMegabytes)
{
    const SpeechModelSpec pack = spec(u"nemotron-3.5-streaming"_qs);
    // Without a manager the size comes from the spec. The region plays no part in the name: de-AT
    // gives Deutsch, and xx-YY, which has no name to show, falls back to the bare code xx.
    const PackFetchFacts german = packFetchFacts(nullptr, pack, u"de-AT"_qs);
    EXPECT_EQ(german.languageName, u"Deutsch"_qs);
    EXPECT_EQ(german.sizeMb, pack.displaySizeMb());
    EXPECT_EQ(packFetchFacts(nullptr, pack, u"nb"_qs).languageName, u"Norsk bokmål"_qs);
    EXPECT_EQ(packFetchFacts(nullptr, pack, u"xx-YY"_qs).languageName, u"xx"_qs);

    const auto store = std::make_shared<FakePackStore>();
    SpeechModelManager manager(SpeechModelCatalog::desktopCatalog(), store,
                               SpeechModelManagerSettings{.runStartupCleanup = false});
    EXPECT_EQ(packFetchFacts(&manager, pack, u"de"_qs).sizeMb, manager.displaySizeMb(pack));
}

TEST(PackFetchQuestions, TwoReadsAskingForOnePackShareOneCard)
{
    Card card;
    PackFetchQuestions questions(card.ask());
    std::optional<bool> first;
    std::optional<bool> second;
    std::optional<bool> other;
    auto asking = questions.askToFetchPack(spec(u"t-one-streaming"_qs), u"ru"_qs);
    // The tag differs from the first call's, but the pack is the same, so this call joins the open
    // card.
    auto joining = questions.askToFetchPack(spec(u"t-one-streaming"_qs), u"ru-RU"_qs);
    const auto a = collectInto(asking, first);
    const auto b = collectInto(joining, second);
    EXPECT_EQ(card.shown.size(), 1);
    EXPECT_TRUE(questions.isAsking(u"t-one-streaming"_qs));

    card.close(true);
    // Waits for both optionals to hold a value, whichever it is; a no would end the wait as well.
    EXPECT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    EXPECT_FALSE(questions.isAsking(u"t-one-streaming"_qs));

    // Once answered, the next read asks again.
    auto again = questions.askToFetchPack(spec(u"t-one-streaming"_qs), u"ru"_qs);
    const auto c = collectInto(again, other);
    EXPECT_EQ(card.shown.size(), 2);
    // The opposite answer tells a fresh reply from the earlier yes carried over.
    card.close(false);
    EXPECT_TRUE(waitUntil([&] { return other.has_value(); }));
    EXPECT_EQ(other, false);
}

/// Two engines of one process, the main window's and a display window's,
/// over one pack manager; only the main one has the question.
class TwoEnginesTest : public ::testing::Test
{
protected:
    TwoEnginesTest() { main.services().add(questions); }
    // Runs before the members are destroyed, so transfers still without a result are ended as
    // cancelled while the store and the manager exist.
    ~TwoEnginesTest() override
    {
        for (const auto &transfer : store->transfers) {
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        }
        store->transfers.clear();
    }

    DesktopVoiceEngines engines(const AppEngine &of)
    {
        return DesktopVoiceEngines(manager,
                                   DesktopVoiceEnginesSettings{.fetchQuestion = registeredFetchQuestion(of)});
    }

    // Declaration order matters, as later members are built from earlier ones: the backend from
    // the folder, the app engines from hosts, scope and backend, the questions from the card, the
    // manager from the store. Destruction runs in reverse.
    QTemporaryDir folder;
    FakeHost mainHost;
    FakeHost windowHost;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_qs)});
    std::shared_ptr<EngineScope> scope = std::make_shared<EngineScope>();
    AppEngine main{EngineInit{.endpoint = mainHost.engineEnd()}, scope, backend,
                   AppEngineSettings{.diagnostics = [](const QString &) {}}};
    AppEngine window{EngineInit{.endpoint = windowHost.engineEnd()}, scope, backend,
                     AppEngineSettings{.diagnostics = [](const QString &) {}}};
    Card card;
    std::shared_ptr<PackFetchQuestions> questions = std::make_shared<PackFetchQuestions>(card.ask());
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    SpeechModelManager manager{SpeechModelCatalog::desktopCatalog(), store,
                               SpeechModelManagerSettings{.runStartupCleanup = false}};
};

TEST_F(TwoEnginesTest, TwoPreparationsOfTheMainEngineAskOnceForOnePack)
{
    DesktopVoiceEngines read = engines(main);
    DesktopVoiceEngines dictation = engines(main);
    std::optional<ModelReadiness> fromRead;
    std::optional<ModelReadiness> fromDictation;
    auto preparingRead = read.prepare(u"eu"_qs);
    auto preparingDictation = dictation.prepare(u"eu"_qs);
    const auto a = collectInto(preparingRead, fromRead);
    const auto b = collectInto(preparingDictation, fromDictation);
    EXPECT_EQ(card.shown, (QList<std::pair<QString, QString>>{{u"eu-conformer-ctc"_qs, u"eu"_qs}}));
    card.close(false);
    EXPECT_TRUE(waitUntil([&] { return fromRead && fromDictation; }));
    EXPECT_EQ(fromRead, ModelReadiness::declined);
    EXPECT_EQ(fromDictation, ModelReadiness::declined);
    // A no ends the preparation before the store is called at all.
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(TwoEnginesTest, AWindowEngineHasNoQuestionAndDownloadsNothingUnasked)
{
    DesktopVoiceEngines shown = engines(window);
    std::optional<ModelReadiness> readiness;
    auto preparing = shown.prepare(u"eu"_qs);
    const auto collecting = collectInto(preparing, readiness);
    EXPECT_TRUE(waitUntil([&] { return readiness.has_value(); }));
    EXPECT_EQ(readiness, ModelReadiness::declined);
    EXPECT_TRUE(card.shown.isEmpty()) << "the main window's card is not the display window's";
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(TwoEnginesTest, TheQuestionIsLookedUpWhenAskedAndAYesDownloads)
{
    // The card comes after the read's engines were made, as the main
    // window's root comes after the services.
    questions->setAsk({});
    // Made while the ask function is empty and used again after setAsk, so a function captured at
    // construction would fail the second half.
    DesktopVoiceEngines read = engines(main);
    EXPECT_EQ(resultOf(read.prepare(u"eu"_qs)), ModelReadiness::declined) << "no card yet: no";
    questions->setAsk(card.ask());
    std::optional<ModelReadiness> readiness;
    auto preparing = read.prepare(u"eu-ES"_qs);
    const auto collecting = collectInto(preparing, readiness);
    // Fatal, because close would otherwise resume an empty handle.
    ASSERT_EQ(card.shown.size(), 1);
    card.close(true);
    // The yes must have reached the store before last() has a transfer to finish.
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled eu-conformer-ctc"_qs});
    store->finish(store->last(), TransferResult{},
                  FakePackStore::Pack{.installed = true,
                                      .version = spec(u"eu-conformer-ctc"_qs).latestVersion()});
    EXPECT_TRUE(waitUntil([&] { return readiness.has_value(); }));
    EXPECT_EQ(readiness, ModelReadiness::ready);
}

} // namespace
} // namespace kestrovale::testing
