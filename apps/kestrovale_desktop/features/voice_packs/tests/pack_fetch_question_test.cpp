#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <gtest/gtest.h>

#include <coroutine>

namespace kestrovale::testing {
namespace {

SpeechModelSpec spec(const QString &id)
{
    return *DesktopVoiceEngines::specOf(id);
}

/// A question card the test answers.
struct Card {
    QList<std::pair<QString, QString>> shown;
    std::coroutine_handle<> waiting;
    bool answer = false;

    struct Awaiter {
        Card *card;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { card->waiting = handle; }
        bool await_resume() const noexcept { return card->answer; }
    };

    PackFetchQuestions::Ask ask()
    {
        return [this](SpeechModelSpec pack, QString language) -> QCoro::Task<bool> {
            shown.append({pack.id, language});
            Awaiter answered{this};
            co_return co_await answered;
        };
    }
    void close(bool value)
    {
        answer = value;
        std::exchange(waiting, {}).resume();
    }
};

TEST(PackFetchFacts, NamesTheLanguageInItsOwnWordsAndTheSizeInMegabytes)
{
    const SpeechModelSpec pack = spec(u"nemotron-3.5-streaming"_qs);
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
    auto joining = questions.askToFetchPack(spec(u"t-one-streaming"_qs), u"ru-RU"_qs);
    const auto a = collectInto(asking, first);
    const auto b = collectInto(joining, second);
    EXPECT_EQ(card.shown.size(), 1);
    EXPECT_TRUE(questions.isAsking(u"t-one-streaming"_qs));

    card.close(true);
    EXPECT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    EXPECT_FALSE(questions.isAsking(u"t-one-streaming"_qs));

    // Once answered, the next read asks again.
    auto again = questions.askToFetchPack(spec(u"t-one-streaming"_qs), u"ru"_qs);
    const auto c = collectInto(again, other);
    EXPECT_EQ(card.shown.size(), 2);
    card.close(false);
    EXPECT_TRUE(waitUntil([&] { return other.has_value(); }));
    EXPECT_EQ(other, false);
}

TEST(PackFetchQuestions, TheHookOfTheVoiceEnginesAsksOncePerPackForTwoPreparations)
{
    const auto store = std::make_shared<FakePackStore>();
    SpeechModelManager manager(SpeechModelCatalog::desktopCatalog(), store,
                               SpeechModelManagerSettings{.runStartupCleanup = false});
    Card card;
    PackFetchQuestions questions(card.ask());
    DesktopVoiceEngines::fetchQuestion() = [&questions](SpeechModelSpec pack, QString language) {
        return questions.askToFetchPack(std::move(pack), std::move(language));
    };
    DesktopVoiceEngines read(manager);
    DesktopVoiceEngines dictation(manager);
    std::optional<ModelReadiness> fromRead;
    std::optional<ModelReadiness> fromDictation;
    auto preparingRead = read.prepare(u"eu"_qs);
    auto preparingDictation = dictation.prepare(u"eu"_qs);
    const auto a = collectInto(preparingRead, fromRead);
    const auto b = collectInto(preparingDictation, fromDictation);
    EXPECT_EQ(card.shown.size(), 1);
    card.close(false);
    EXPECT_TRUE(waitUntil([&] { return fromRead && fromDictation; }));
    EXPECT_EQ(fromRead, ModelReadiness::declined);
    EXPECT_EQ(fromDictation, ModelReadiness::declined);
    EXPECT_TRUE(store->calls.isEmpty());
    DesktopVoiceEngines::fetchQuestion() = {};
}

} // namespace
} // namespace kestrovale::testing
