/*
 * Tests how DesktopVoiceEngines chooses, prepares and builds recognisers, and how it reacts to
 * slow or hot ones. The fixture joins a real SpeechModelManager to a fake pack store: tests mark
 * packs as installed, call make, and finish the recorded transfers by hand. Faults are gathered in
 * filed, while the user's choices and the switching flag are fixture fields the callbacks read
 * when called. Changed settings are applied by dropping the engines and calling make again, which
 * keeps the manager unless the test drops it too.
 */
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include "kestrovale/speech/engine_fault_diagnostics.h"
#include "kestrovale/voice_packs/pack_fetching_engine.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"

#include <QTemporaryDir>

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

using Pack = FakePackStore::Pack;

// Dereferences without a check, so the id must be one specOf knows.
SpeechModelSpec spec(const QString &id)
{
    return *DesktopVoiceEngines::specOf(id);
}

// Runs the event loop until the task ends. On a timeout the result stays empty, so the comparison
// at the call site fails instead of hanging.
template <typename T>
std::optional<T> finish(QCoro::Task<T> task)
{
    std::optional<T> out;
    const auto collecting = collectInto(task, out);
    EXPECT_TRUE(waitUntil([&] { return collecting.isReady(); }));
    return out;
}

class VoiceEnginesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The engines hold a reference to the manager and so go first. Transfers still open are
        // then cancelled, so that work waiting on them can end while the manager exists.
        engines.reset();
        for (const auto &transfer : store->transfers) {
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        }
        manager.reset();
        store->transfers.clear();
    }

    // Tests call this before make creates a manager over the store, or after dropping the old one.
    void install(const QString &id) { store->packs[id] = installed(id); }
    static Pack installed(const QString &id)
    {
        return Pack{.installed = true, .version = spec(id).latestVersion()};
    }

    DesktopVoiceEngines &make(int processors = 8)
    {
        // Kept between calls, so failures marked on the manager survive a rebuild of the engines.
        if (!manager)
            manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                           SpeechModelManagerSettings{
                                                               .runStartupCleanup = false});
        settings.processorCount = processors;
        // Reads choices at each call and by base language, so a test may add a choice after make,
        // and one for "pt_BR" is found under its base.
        settings.chosen = [this](const QString &language) -> std::optional<QString> {
            const QString base = baseLanguageOf(language);
            if (!choices.contains(base))
                return std::nullopt;
            return choices.value(base);
        };
        settings.reportFault = [this](const EngineFaultObservation &observation) {
            filed.append(observation);
        };
        // Read at each call, so a test can flip switching on engines already built.
        settings.switchModels = [this] { return switching; };
        engines = std::make_unique<DesktopVoiceEngines>(*manager, settings);
        return *engines;
    }

    QString modelIdFor(const char *language) const
    {
        const auto pack = engines->modelFor(QString::fromLatin1(language));
        // Turns a missing pack into the text "none", which lets table rows state it like an id.
        return pack ? pack->id : u"none"_qs;
    }

    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    DesktopVoiceEnginesSettings settings;
    std::unique_ptr<DesktopVoiceEngines> engines;
    QHash<QString, QString> choices;
    QList<EngineFaultObservation> filed;
    bool switching = true;
};

// One row of the choice table. A chosen pack that is merely not installed still wins, but one that
// failed does not: with both Russian packs installed and gigaam-v3-ctc chosen and failed, the
// answer is t-one-streaming. Among installed packs the policy's order counts, not the order of
// installation.
struct ChoiceCase {
    const char *name;
    QStringList installed;
    QStringList failed;
    std::optional<QString> chosen; ///< for the language's base
    const char *language;
    int processors;
    const char *expected;
};

class ModelFor : public VoiceEnginesTest, public ::testing::WithParamInterface<ChoiceCase>
{};

TEST_P(ModelFor, ChoosesThePackOfTheLanguage)
{
    const ChoiceCase &row = GetParam();
    for (const QString &id : row.installed)
        install(id);
    make(row.processors);
    // Needs the manager, so it comes after make, while the installs come before it.
    for (const QString &id : row.failed)
        manager->markFailed(spec(id));
    if (row.chosen)
        choices.insert(baseLanguageOf(QString::fromLatin1(row.language)), *row.chosen);
    EXPECT_EQ(modelIdFor(row.language), QString::fromLatin1(row.expected)) << row.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, ModelFor, ::testing::Values(
    ChoiceCase{"nothing: the Russian primary", {}, {}, {}, "ru", 8, "t-one-streaming"},
    ChoiceCase{"nothing: the multilingual primary", {}, {}, {}, "de", 8, "nemotron-3.5-streaming"},
    ChoiceCase{"no pack at all", {}, {}, {}, "ja", 8, "none"},
    ChoiceCase{"the first installed", {u"gigaam-v3-ctc"_qs}, {}, {}, "ru-RU", 8, "gigaam-v3-ctc"},
    ChoiceCase{"installed in policy order", {u"nemotron-3.5-streaming"_qs, u"nemotron-3.5-streaming-max"_qs},
               {}, {}, "de", 8, "nemotron-3.5-streaming-max"},
    ChoiceCase{"a chosen pack not installed", {u"t-one-streaming"_qs}, {}, u"gigaam-v3-ctc"_qs, "ru", 8,
               "gigaam-v3-ctc"},
    ChoiceCase{"a chosen pack that failed", {u"t-one-streaming"_qs, u"gigaam-v3-ctc"_qs},
               {u"gigaam-v3-ctc"_qs}, u"gigaam-v3-ctc"_qs, "ru", 8, "t-one-streaming"},
    ChoiceCase{"a failed installed pack is passed over", {u"t-one-streaming"_qs, u"gigaam-v3-ctc"_qs},
               {u"t-one-streaming"_qs}, {}, "ru", 8, "gigaam-v3-ctc"},
    ChoiceCase{"a choice outside the policy", {}, {}, u"t-one-streaming"_qs, "de", 8, "nemotron-3.5-streaming"},
    ChoiceCase{"pt with a hyphen", {}, {}, u"nemotron-3.5-streaming-max"_qs, "pt-BR", 8, "nemotron-3.5-streaming-max"},
    ChoiceCase{"pt with an underscore", {}, {}, u"nemotron-3.5-streaming-max"_qs, "pt_BR", 8, "nemotron-3.5-streaming-max"},
    ChoiceCase{"nb reads as no", {u"nemotron-3.5-streaming-max"_qs}, {}, {}, "nb", 8, "nemotron-3.5-streaming-max"},
    ChoiceCase{"Turkish on light hardware", {}, {}, {}, "tr", 4, "tr-zipformer-streaming"},
    ChoiceCase{"Turkish on strong hardware", {}, {}, {}, "tr", 8, "nemotron-3.5-streaming"}), kestrovale::testing::RowName());
// clang-format on

TEST_F(VoiceEnginesTest, TooSlowAloneMovesToTheLighterPackWhenSwitchingIsOn)
{
    // Both are installed, so the policy's first, the max pack, is the starting choice.
    install(u"nemotron-3.5-streaming-max"_qs);
    install(u"nemotron-3.5-streaming"_qs);
    make();
    int changes = 0;
    QObject::connect(engines.get(), &DesktopVoiceEngines::limitChanged, [&] { ++changes; });
    EXPECT_EQ(modelIdFor("de"), u"nemotron-3.5-streaming-max"_qs);
    // Reported with a region on purpose: the choice for plain "de" moves too, the notice keeps
    // "de-AT", and the filed fault carries the base "de".
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming-max"_qs), u"de-AT"_qs);
    EXPECT_EQ(modelIdFor("de"), u"nemotron-3.5-streaming"_qs);
    ASSERT_TRUE(engines->limit());
    EXPECT_EQ(*engines->limit(),
              (VoiceLimitNotice{u"de-AT"_qs, spec(u"nemotron-3.5-streaming-max"_qs),
                                spec(u"nemotron-3.5-streaming"_qs), std::nullopt}));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::modelTooSlow);
    EXPECT_EQ(filed[0].language, u"de"_qs);
    // The fault names the engine by a label of its own, not by the pack id.
    EXPECT_EQ(filed[0].engine, u"nemotron-max"_qs);
    EXPECT_EQ(filed[0].surface, FaultSurface::desktop);
    EXPECT_FALSE(filed[0].afterSwitch);
    EXPECT_EQ(filed[0].engineSeconds, 0);
    EXPECT_FALSE(filed[0].cause);

    // The same pack again files nothing and changes nothing.
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming-max"_qs), u"de"_qs);
    EXPECT_EQ(filed.size(), 1);
    EXPECT_EQ(changes, 1);

    // Switching off afterwards: the language goes back to its own choice.
    switching = false;
    EXPECT_EQ(modelIdFor("de"), u"nemotron-3.5-streaming-max"_qs);
}

TEST_F(VoiceEnginesTest, WithSwitchingOffATooSlowPackStaysAndTheNoticeMovesNothing)
{
    install(u"nemotron-3.5-streaming-max"_qs);
    install(u"nemotron-3.5-streaming"_qs);
    // With switching off, the fault is filed and the notice shown, but the notice has no target
    // and the choice stays.
    switching = false;
    make();
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming-max"_qs), u"de"_qs);
    EXPECT_EQ(modelIdFor("de"), u"nemotron-3.5-streaming-max"_qs);
    ASSERT_TRUE(engines->limit());
    EXPECT_FALSE(engines->limit()->movedTo);
    EXPECT_EQ(filed.size(), 1);
}

TEST_F(VoiceEnginesTest, ALightPackIsOfferedAndALaterNoticeWithoutOfferKeepsTheFirst)
{
    install(u"nemotron-3.5-streaming-max"_qs);
    install(u"nemotron-3.5-streaming"_qs);
    make();
    // The lighter pack is too slow as well: the last runnable step is no move.
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming"_qs), u"de"_qs);
    ASSERT_TRUE(engines->limit());
    EXPECT_FALSE(engines->limit()->movedTo);
    const VoiceLimitNotice first = *engines->limit();
    // Both German packs are now too slow, so there is neither a move nor an offer; the fault is
    // filed, yet the earlier notice stays in place.
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming-max"_qs), u"de"_qs);
    EXPECT_EQ(*engines->limit(), first);
    EXPECT_EQ(filed.size(), 2);

    // Being too slow is remembered per pack, not per language, so the same pack under Turkish
    // files nothing.
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming-max"_qs), u"tr"_qs); // already too slow
    EXPECT_EQ(filed.size(), 2);

    // New engines start with no pack marked too slow, which lets the same pack be reported again,
    // now for Turkish.
    VoiceEnginesTest::engines.reset();
    make();
    engines->noteTooSlowAlone(spec(u"nemotron-3.5-streaming"_qs), u"tr"_qs);
    ASSERT_TRUE(engines->limit());
    // Turkish has a light pack below the reported one, so it is offered; the light pack itself has
    // nothing lighter to offer.
    EXPECT_EQ(engines->limit()->offer, spec(u"tr-zipformer-streaming"_qs));
    EXPECT_EQ(engines->lightOffer(spec(u"tr-zipformer-streaming"_qs), u"tr"_qs), std::nullopt);
}

TEST_F(VoiceEnginesTest, LighterStepsAndSpecs)
{
    const auto ids = [](const QList<SpeechModelSpec> &packs) {
        QStringList list;
        for (const SpeechModelSpec &pack : packs)
            list.append(pack.id);
        return list;
    };
    // The steps are those after the given pack in the language's policy. For Turkish, max is
    // followed by the regular pack and then the light one; starting at the light one leaves an
    // empty list.
    EXPECT_EQ(ids(DesktopVoiceEngines::lighterSteps(spec(u"nemotron-3.5-streaming-max"_qs), u"tr"_qs)),
              (QStringList{u"nemotron-3.5-streaming"_qs, u"tr-zipformer-streaming"_qs}));
    EXPECT_EQ(ids(DesktopVoiceEngines::lighterSteps(spec(u"gigaam-multilingual-large-ctc"_qs), u"kk"_qs)),
              QStringList{u"gigaam-multilingual-ctc"_qs});
    EXPECT_EQ(ids(DesktopVoiceEngines::lighterSteps(spec(u"tr-zipformer-streaming"_qs), u"tr"_qs)),
              QStringList{});
    // Ids without a pack behind them give no spec, so callers have to test the result.
    EXPECT_FALSE(DesktopVoiceEngines::specOf(u"system"_qs));
    EXPECT_FALSE(DesktopVoiceEngines::specOf(u"tessmere"_qs));
}

TEST_F(VoiceEnginesTest, DictationChoosesEnginesThatRunAndPunctuate)
{
    make();
    // The primary leads here, unlike in the policy order: German lists the regular pack before
    // max, and Kazakh the smaller pack before the large one.
    EXPECT_EQ(engines->dictationEngines(u"ru"_qs), (QStringList{u"t-one-streaming"_qs, u"gigaam-v3-ctc"_qs}));
    EXPECT_EQ(engines->dictationEngines(u"de"_qs),
              (QStringList{u"nemotron-3.5-streaming"_qs, u"nemotron-3.5-streaming-max"_qs}));
    EXPECT_EQ(engines->dictationEngines(u"kk"_qs),
              (QStringList{u"gigaam-multilingual-ctc"_qs, u"gigaam-multilingual-large-ctc"_qs}));
    EXPECT_EQ(engines->dictationEngines(u"ja"_qs), QStringList{});

    // The offer is a pack that punctuates the language. For Russian that is gigaam-v3-ctc, since
    // t-one-streaming does not punctuate; French has a pack that runs but none that punctuates, so
    // there is no offer.
    EXPECT_EQ(engines->dictationPunctuationOffer(u"ru"_qs), spec(u"gigaam-v3-ctc"_qs));
    EXPECT_EQ(engines->dictationPunctuationOffer(u"de"_qs), spec(u"nemotron-3.5-streaming"_qs));
    EXPECT_EQ(engines->dictationPunctuationOffer(u"fr"_qs), std::nullopt);
    EXPECT_EQ(engines->dictationPunctuationOffer(u"ja"_qs), std::nullopt);

    // Nothing installed: the primary, to be downloaded.
    EXPECT_EQ(engines->dictationEngineFor(u"de"_qs), u"nemotron-3.5-streaming"_qs);
    EXPECT_EQ(engines->dictationEngineFor(u"ru"_qs), u"t-one-streaming"_qs);
    EXPECT_EQ(engines->dictationEngineFor(u"tr"_qs), u"nemotron-3.5-streaming"_qs);
    EXPECT_FALSE(engines->dictationRuns(u"system"_qs, u"de"_qs));
    EXPECT_FALSE(engines->dictationPunctuates(u"system"_qs, u"de"_qs));
}

TEST_F(VoiceEnginesTest, DictationPrefersARunningPunctuatingEngineThenAnyThatRuns)
{
    install(u"t-one-streaming"_qs);
    make();
    // The installed pack does not punctuate, but the one that does is not installed, so running
    // counts first.
    EXPECT_EQ(engines->dictationEngineFor(u"ru"_qs), u"t-one-streaming"_qs);
    // Asking for a pack that is not installed falls back to the installed one, unlike modelFor,
    // where such a choice stands.
    EXPECT_EQ(engines->dictationEngineFor(u"ru"_qs, u"gigaam-v3-ctc"_qs), u"t-one-streaming"_qs);
    EXPECT_FALSE(engines->dictationPunctuates(u"t-one-streaming"_qs, u"ru"_qs));

    engines.reset();
    // The store keeps its earlier contents, so after this both Russian packs are installed.
    manager.reset();
    install(u"gigaam-v3-ctc"_qs);
    install(u"tr-zipformer-streaming"_qs);
    install(u"nemotron-3.5-streaming"_qs);
    make();
    EXPECT_EQ(engines->dictationEngineFor(u"ru"_qs), u"gigaam-v3-ctc"_qs);
    // An explicit choice that can run is kept, even though the other pack would punctuate.
    EXPECT_EQ(engines->dictationEngineFor(u"ru"_qs, u"t-one-streaming"_qs), u"t-one-streaming"_qs);
    EXPECT_TRUE(engines->dictationPunctuates(u"nemotron-3.5-streaming"_qs, u"de"_qs));
    EXPECT_FALSE(engines->dictationPunctuates(u"nemotron-3.5-streaming"_qs, u"fr"_qs));
    // Turkish: the multilingual pack runs but does not punctuate it; the
    // regular pack goes before the light one.
    EXPECT_EQ(engines->dictationEngineFor(u"tr"_qs), u"nemotron-3.5-streaming"_qs);
}

// ---- preparation -----------------------------------------------------------

TEST_F(VoiceEnginesTest, PrepareAnswersAtOnceForNoPackAnInstalledPackAndAFailedOneWithFiles)
{
    install(u"t-one-streaming"_qs);
    make();
    // A language without a pack is a state error, not a pack failure, so lastFailure holds the
    // other alternative of the variant.
    EXPECT_EQ(finish(engines->prepare(u"ja"_qs)), ModelReadiness::unavailable);
    ASSERT_TRUE(engines->lastFailure());
    EXPECT_EQ(std::get<PreparationStateError>(*engines->lastFailure()).message,
              u"nothing here covers \"ja\""_qs);

    EXPECT_EQ(finish(engines->prepare(u"ru"_qs)), ModelReadiness::ready);
    // A successful preparation clears the failure left by the one before.
    EXPECT_FALSE(engines->lastFailure());
    EXPECT_EQ(finish(engines->ensureReady(u"ru"_qs)), true);

    // A pack that failed to load but whose files are all there: still the
    // primary, restored by a preparation in the foreground only.
    manager->markFailed(spec(u"t-one-streaming"_qs));
    EXPECT_EQ(modelIdFor("ru"), u"t-one-streaming"_qs);
    // In the background the failed pack is left as it is; the foreground call after it brings it
    // back.
    EXPECT_EQ(finish(engines->prepare(u"ru"_qs, {.background = true})), ModelReadiness::unavailable);
    EXPECT_EQ(finish(engines->prepare(u"ru"_qs)), ModelReadiness::ready);
    // Restoring the failed pack fetched nothing, as its files were already there.
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(VoiceEnginesTest, ABackgroundPreparationNeverAsksNorDownloadsUnlessOfflineIsPreferred)
{
    int asked = 0;
    settings.fetchQuestion = [&](SpeechModelSpec, QString) -> QCoro::Task<bool> {
        ++asked;
        co_return true;
    };
    make();
    // Declined rather than unavailable: the pack could be had, but nobody was asked.
    EXPECT_EQ(finish(engines->prepare(u"de"_qs, {.background = true})), ModelReadiness::declined);
    EXPECT_TRUE(store->calls.isEmpty());
    EXPECT_EQ(asked, 0);

    settings.preferOffline = true;
    engines.reset();
    make();
    // The task runs as far as the transfer at once, so the store call can be checked before the
    // event loop turns.
    auto preparing = engines->prepare(u"de"_qs, {.background = true});
    ASSERT_EQ(store->calls, QStringList{u"ensureInstalled nemotron-3.5-streaming"_qs});
    store->finish(store->last(), TransferResult{}, installed(u"nemotron-3.5-streaming"_qs));
    EXPECT_EQ(finish(std::move(preparing)), ModelReadiness::ready);
    // Preferring offline lets the background download go ahead with no question put.
    EXPECT_EQ(asked, 0);
}

TEST_F(VoiceEnginesTest, AMissingPackIsAskedForUnlessChosenOrNoQuestionIsSet)
{
    QList<std::pair<QString, QString>> asked;
    bool answer = false;
    settings.fetchQuestion = [&](SpeechModelSpec pack, QString language) -> QCoro::Task<bool> {
        asked.append({pack.id, language});
        co_return answer;
    };
    make();
    EXPECT_EQ(finish(engines->prepare(u"pt-BR"_qs)), ModelReadiness::declined);
    // The question gets the full tag "pt-BR", not the base used to find the pack.
    EXPECT_EQ(asked, (QList<std::pair<QString, QString>>{{u"nemotron-3.5-streaming"_qs, u"pt-BR"_qs}}));
    EXPECT_TRUE(store->calls.isEmpty());

    answer = true;
    auto yes = engines->prepare(u"pt-BR"_qs);
    // With a question in between, the transfer may start only after the event loop has turned, so
    // the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return store->last() != nullptr; }));
    store->finish(store->last(), StoreFailure::downloadFailed(u"offline"_qs, true));
    EXPECT_EQ(finish(std::move(yes)), ModelReadiness::unavailable);
    ASSERT_TRUE(engines->lastFailure());
    // A failed download reaches the caller as a pack failure of kind connection, while readiness
    // says only unavailable.
    EXPECT_EQ(std::get<SpeechPackFailure>(*engines->lastFailure()).kind, ModelFailureKind::connection);

    // Chosen by the user: no question.
    auto chosen = engines->prepare(u"ru"_qs, {.chosen = true});
    ASSERT_EQ(store->calls.last(), u"ensureInstalled t-one-streaming"_qs);
    // Two questions so far, both for "pt-BR"; the chosen Russian pack added none.
    EXPECT_EQ(asked.size(), 2);
    // Paused before the transfer is cancelled, so the end counts as the user's decision and reads
    // as declined, not unavailable.
    manager->pause(spec(u"t-one-streaming"_qs));
    store->finish(store->last(), StoreFailure::cancelled());
    EXPECT_EQ(finish(std::move(chosen)), ModelReadiness::declined);

    // No question set: the download goes ahead.
    settings.fetchQuestion = {};
    engines.reset();
    make();
    auto unasked = engines->prepare(u"ka"_qs);
    ASSERT_EQ(store->calls.last(), u"ensureInstalled ka-fastconformer-streaming"_qs);
    store->finish(store->last(), TransferResult{}, installed(u"ka-fastconformer-streaming"_qs));
    EXPECT_EQ(finish(std::move(unasked)), ModelReadiness::ready);
}

TEST_F(VoiceEnginesTest, TwoPreparationsOfOnePackShareTheDownload)
{
    settings.preferOffline = true;
    make();
    auto first = engines->prepare(u"eu"_qs);
    // A regional tag on the same pack joins the running transfer, so the store sees one call and
    // finishing it answers both tasks.
    auto second = engines->prepare(u"eu-ES"_qs);
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled eu-conformer-ctc"_qs});
    store->last()->progress(0.5);
    store->finish(store->last(), TransferResult{}, installed(u"eu-conformer-ctc"_qs));
    EXPECT_EQ(finish(std::move(first)), ModelReadiness::ready);
    EXPECT_EQ(finish(std::move(second)), ModelReadiness::ready);
}

// ---- engines, load and voice lock ------------------------------------------

class OnSwitch final : public VoiceFocusSwitch
{
public:
    // Fixed on, with writes ignored, so the status in the test depends on the packs, the sample
    // and the engine reports.
    bool voiceFocus() const override { return true; }
    void setVoiceFocus(bool) override {}
};

WorkerLoad busy(double fraction)
{
    // The share of time spent working per 100000 µs of audio: 0.1 gives 10000 µs of work.
    return WorkerLoad{.workUs = qint64(fraction * 100000), .audioUs = 100000};
}

TEST_F(VoiceEnginesTest, CreateBuildsOnThePackOrFailsForALanguageWithoutOne)
{
    make();
    const auto none = engines->create(u"ja"_qs);
    EXPECT_TRUE(dynamic_cast<UnsupportedLanguageEngine *>(none.get()));
    // No German pack is installed, yet create builds directly on the primary; it is dictate that
    // waits for a download.
    const auto german = engines->create(u"de"_qs);
    const auto *tone = dynamic_cast<DesktopToneEngine *>(german.get());
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->tone().packId(), u"nemotron-3.5-streaming"_qs);
    EXPECT_FALSE(tone->tone().voiceFocus());
    // Fault reports and the hears-nothing notice read the pack through it.
    const auto *local = dynamic_cast<const LocalCaptureEngine *>(german.get());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->packId(), u"nemotron-3.5-streaming"_qs);
    const EngineFaultObservation diagnosed = EngineFaultDiagnostics::diagnosedFrom(EngineFaultObservation{},
                                                                                   german.get(),
                                                                                   std::chrono::seconds(3));
    EXPECT_EQ(diagnosed.pack, u"nemotron-3.5-streaming"_qs);
}

TEST_F(VoiceEnginesTest, DictateWaitsForAMissingPackAndBuildsOnAnInstalledOne)
{
    install(u"gigaam-v3-ctc"_qs);
    make();
    // The German pack is missing, so the engine returned is the one that fetches it and already
    // names the pack it waits for.
    const auto missing = engines->dictate(u"de"_qs);
    const auto *fetching = dynamic_cast<PackFetchingEngine *>(missing.get());
    ASSERT_TRUE(fetching);
    EXPECT_EQ(fetching->packId(), u"nemotron-3.5-streaming"_qs);
    const auto russian = engines->dictate(u"ru"_qs);
    const auto *tone = dynamic_cast<DesktopToneEngine *>(russian.get());
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->tone().packId(), u"gigaam-v3-ctc"_qs);
    // Naming "system" as the engine gives the unsupported engine, although a Russian pack is
    // installed.
    EXPECT_TRUE(dynamic_cast<UnsupportedLanguageEngine *>(engines->dictate(u"ru"_qs, {u"system"_qs}).get()));
    EXPECT_TRUE(dynamic_cast<UnsupportedLanguageEngine *>(engines->dictate(u"ja"_qs).get()));
}

TEST_F(VoiceEnginesTest, APackRunningHotFilesOneNearLimitFaultAndShowsTheLimit)
{
    make();
    const SpeechModelSpec max = spec(u"nemotron-3.5-streaming-max"_qs);
    // Nine hot samples are still too few; the tenth, below, files the fault and shows the notice.
    for (int sample = 0; sample < 9; ++sample)
        engines->noteLoad(max, u"de"_qs, busy(0.95));
    EXPECT_TRUE(filed.isEmpty());
    engines->noteLoad(max, u"de"_qs, busy(0.95));
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::nearLimit);
    EXPECT_EQ(filed[0].engine, u"nemotron-max"_qs);
    ASSERT_TRUE(engines->limit());
    EXPECT_EQ(engines->limit()->model, max);
    EXPECT_FALSE(engines->limit()->movedTo);
    EXPECT_TRUE(engines->load().reading());

    // Cooled down and hot again: the second crossing files nothing.
    for (int sample = 0; sample < 10; ++sample)
        engines->noteLoad(max, u"de"_qs, busy(0.1));
    for (int sample = 0; sample < 10; ++sample)
        engines->noteLoad(max, u"de"_qs, busy(0.95));
    EXPECT_EQ(filed.size(), 1);

    // A pack already too slow files no near limit, and the notice stays.
    const SpeechModelSpec light = spec(u"nemotron-3.5-streaming"_qs);
    // Files the second fault. The ten hot samples that follow add no third and leave the notice
    // unchanged.
    engines->noteTooSlowAlone(light, u"de"_qs);
    const auto notice = engines->limit();
    for (int sample = 0; sample < 10; ++sample)
        engines->noteLoad(light, u"de"_qs, busy(0.95));
    EXPECT_EQ(filed.size(), 2);
    EXPECT_EQ(filed[1].kind, EngineFault::modelTooSlow);
    EXPECT_EQ(engines->limit(), notice);
}

TEST_F(VoiceEnginesTest, VoiceLockStatusAndTheReadsVoiceLockFaults)
{
    make();
    // With no focus core in the settings the status is simply off.
    EXPECT_EQ(engines->vezizAvorStatus(u"de"_qs), VoiceFocusStatus::off);

    QTemporaryDir folder;
    const auto core = std::make_shared<VoiceFocusCore>(*manager, std::make_shared<OnSwitch>(), folder.path());
    settings.voiceFocus = core;
    engines.reset();
    make();
    // On, but no voice-lock pack and no sample: no setup.
    EXPECT_EQ(engines->vezizAvorStatus(u"de"_qs), VoiceFocusStatus::unavailable);
    // Japanese has no recognition pack at all, which is reported apart from the missing setup seen
    // for German.
    EXPECT_EQ(engines->vezizAvorStatus(u"ja"_qs), VoiceFocusStatus::needsPack);
    EXPECT_FALSE(engines->vezizAvorPausedOn(u"de"_qs));

    // An engine built (even for no pack) starts a new report generation.
    const auto earlier = core->engineBuilt();
    earlier(VoiceFocusApplying{true});
    EXPECT_EQ(engines->vezizAvorStatus(u"de"_qs), VoiceFocusStatus::turningOn);
    const auto none = engines->create(u"ja"_qs);
    EXPECT_EQ(engines->vezizAvorStatus(u"de"_qs), VoiceFocusStatus::unavailable);
    earlier(VoiceFocusApplying{true});
    EXPECT_EQ(engines->vezizAvorStatus(u"de"_qs), VoiceFocusStatus::unavailable);

    // The read scope's voice-lock faults are filed as limit faults.
    int refreshed = 0;
    QObject::connect(core.get(), &VoiceFocusCore::changed, [&] { ++refreshed; });
    engines->readScope().suspend(u"nemotron-3.5-streaming"_qs, FocusSuspension::tooSlow, u"nemotron"_qs,
                                 u"de"_qs);
    // At least one signal is expected; the exact number is left open.
    EXPECT_GE(refreshed, 1);
    ASSERT_FALSE(filed.isEmpty());
    // The suspension reason tooSlow becomes the fault kind focusTooSlow, and the engine and
    // language given to suspend are carried over.
    EXPECT_EQ(filed.last().kind, EngineFault::focusTooSlow);
    EXPECT_EQ(filed.last().engine, u"nemotron"_qs);
    EXPECT_EQ(filed.last().language, u"de"_qs);
    // Dropped here and not in TearDown, while the temporary folder and the counter the connection
    // writes to still exist.
    engines.reset();
}

} // namespace
} // namespace kestrovale::testing
