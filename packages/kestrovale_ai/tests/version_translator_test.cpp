/*
 * Checks how VersionTranslator plans and carries out a run over fake cloud and device engines:
 * which blocks it wants, how it batches them, when it asks for consent, when it changes engine and
 * what it stores. A test calls open() to build a model and a translator on the fixture's router,
 * starts a run, and then reads the engines' requests, the stored blocks and the recorded
 * notifications. A run finishes within the starting call unless a TestGate holds the engine or the
 * consent question, and opening the gate resumes it. Results reach the script through
 * VersionsEditing, so a frozen script or a pending paste also stops the translator.
 */
#include "router_fixture.h"

#include "kestrovale/ai/translation_request.h"
#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/domain/script_blocks.h"
#include "kestrovale/domain/script_versions.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::FakeTranslationEngine;
using testing::RouterFixture;
using testing::ScriptedAsk;
using testing::TestGate;

const AiWay cloudOnly{.door = AiDoor::cloud, .orDevice = false};
// Of the three ways, this is the one that lets a cloud run pass to the device engine.
const AiWay cloudOrDevice{.door = AiDoor::cloud, .orDevice = true};
const AiWay deviceDoor{.door = AiDoor::device};
const QString german = u"de"_s;
const QString quotation = u"Der schnelle braune Fuchs springt über den faulen Hund und läuft dann weiter."_s;

/// An English script pinned to its language, with block ids and an empty
/// German version.
Script scriptOf(const QStringList &paragraphs)
{
    const Script script(ScriptFields{.id = u"s1"_s,
                                     .title = u"Talk"_s,
                                     .languageCode = u"en"_s,
                                     .text = paragraphs.join(u"\n\n"_s),
                                     .primaryLanguagePinned = true,
                                     .versions = {ScriptVersion{.lang = german}}});
    return ScriptVersions::withBlocks(script);
}

QStringList idsOf(const Script &script)
{
    QStringList ids;
    for (const ScriptBlock &block : ScriptVersions::blocks(script))
        ids.append(block.id);
    return ids;
}

QStringList shortBlocks(int count)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(u"Line %1 of the talk."_s.arg(i + 1));
    return paragraphs;
}

// The trailing x keeps the end of the text from being a space. For 3100 units the cut ends in a
// space, trimming leaves 3099 characters and the x makes it 3100 again.
QString longText(qsizetype units)
{
    QString text;
    while (text.size() < units)
        text += u"word "_s;
    return text.left(units).trimmed() + u'x';
}

class VersionTranslatorTest : public ::testing::Test, public RouterFixture
{
protected:
    ScriptedAsk user{.answer = AiConsentAnswer{.allow = true}};
    // A shared_ptr with no owner behind it: it points at the fixture's router and never deletes
    // it. The router sits in a base class, so it outlives the members here. A weak_ptr made from
    // this pointer would count as expired at once.
    std::shared_ptr<AiRouter> shared{std::shared_ptr<void>(), &router};
    // Declared before the translator, which is built on *editing, so that destruction takes the
    // translator down first.
    std::unique_ptr<VersionsEditing> editing;
    std::unique_ptr<VersionTranslator> translator;
    int deviceMissing = 0;
    bool frozen = false;
    QList<QMap<QString, QString>> writingSeen;
    QList<bool> runningSeen;
    ScopedConnection listening;

    // May be called more than once in a test. The old translator has to go before the model it was
    // built on is replaced.
    void open(const Script &script)
    {
        translator.reset();
        editing = std::make_unique<VersionsEditing>([this] { return frozen; }, [](const Script &) {}, script);
        translator = std::make_unique<VersionTranslator>(
            user.ask(), *editing, [this] { ++deviceMissing; }, shared);
        // Records the state at each notification, because partial text and the running flag are
        // gone again by the time a finished run can be inspected.
        listening = translator->observe([this] {
            writingSeen.append(translator->writing());
            runningSeen.append(translator->running());
        });
    }

    QStringList ids() const { return idsOf(editing->script()); }

    std::optional<VersionBlock> stored(const QString &id) const
    {
        const std::optional<ScriptVersion> version = ScriptVersions::versionOf(editing->script(), german);
        return version ? version->blocks.value(id) : std::nullopt;
    }

    // Counts the blocks a request asks for, not the blocks it carries along as the original text.
    static QList<qsizetype> batchSizes(const FakeTranslationEngine &engine)
    {
        QList<qsizetype> sizes;
        for (const TranslationRequest &request : engine.requests())
            sizes.append(request.ids.size());
        return sizes;
    }
};

TEST_F(VersionTranslatorTest, WantsMissingBlocksAndStaleOnesNoPersonTouched)
{
    // One block for each state, in order: missing, stale machine text, stale but touched, fresh
    // machine text, and a person's text. The blank paragraph at the end must not turn up among the
    // wanted ones.
    Script script = scriptOf({u"Missing here."_s, u"Stale machine text."_s, u"Stale but checked."_s,
                              u"Fresh machine text."_s, u"Written by a person."_s, u"   "_s});
    const QStringList all = idsOf(script);
    // No src is given, so the block is stored as matching the current original and counts as
    // fresh. The writes with the src "old" do not match it and are stale.
    const VersionBlockWrite machine{.engine = u"device:gemma-3-4b"_s, .touched = false};
    script = ScriptVersions::withVersionBlock(script, german, all[1], u"Alt."_s,
                                              {.engine = machine.engine, .src = u"old"_s, .touched = false});
    script = ScriptVersions::withVersionBlock(script, german, all[2], u"Geprüft."_s,
                                              {.src = u"old"_s, .touched = true});
    script = ScriptVersions::withVersionBlock(script, german, all[3], u"Frisch."_s, machine);
    script = ScriptVersions::withVersionBlock(script, german, all[4], u"Von Hand."_s);
    open(script);

    // Block 2 is stale as well, but its touched flag keeps it out of the list.
    EXPECT_EQ(translator->wanted(german), (QStringList{all[0], all[1]}));
}

TEST_F(VersionTranslatorTest, TheRequestHoldsTheBlocksThatAreNotBlankAndWhatTheVersionHas)
{
    Script script = scriptOf({u"Hello there."_s, u"##>2"_s, u"Goodbye now."_s});
    const QStringList all = idsOf(script);
    script = ScriptVersions::withVersionBlock(script, german, all[2], u"Tschüss."_s);

    // One block is asked for, yet the request also carries the other spoken block and its German
    // text. The marker-only paragraph appears nowhere in it.
    const TranslationRequest request = TranslationRequest::of(script, german, {all[0]});
    EXPECT_EQ(request.from, u"en"_s);
    EXPECT_EQ(request.to, german);
    EXPECT_EQ(request.original,
              (QList<TranslationRequest::Block>{{all[0], u"Hello there."_s}, {all[2], u"Goodbye now."_s}}));
    EXPECT_EQ(request.existing, (QList<TranslationRequest::Existing>{{all[2], u"Tschüss."_s, true}}));
    EXPECT_EQ(request.ids, QStringList{all[0]});
}

TEST_F(VersionTranslatorTest, AVersionWithNothingWantedAsksNoEngine)
{
    Script script = scriptOf({u"Hello there."_s});
    script = ScriptVersions::withVersionBlock(script, german, ScriptVersions::blocks(script)[0].id,
                                              u"Hallo."_s);
    open(script);

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_EQ(user.asked, 0);
    // Not even a notification is sent, unlike a refused consent, which does send one.
    EXPECT_TRUE(runningSeen.isEmpty());
}

struct OwnWordsRow {
    std::string name;
    QString text;
    // True when the text goes into the version as it is and is left out of the request.
    bool copied;
};

class OwnWords : public VersionTranslatorTest, public ::testing::WithParamInterface<OwnWordsRow>
{};

TEST_P(OwnWords, CopiesWhatIsAlreadyInTheTargetLanguageInsteadOfSendingIt)
{
    const OwnWordsRow &row = GetParam();
    // The English first paragraph makes sure that one request goes out in each row, so
    // requests()[0] exists even when the second block is copied.
    open(scriptOf({u"Good morning, everyone."_s, row.text}));
    const QString id = ids()[1];

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());

    ASSERT_EQ(cloud->requests().size(), 1);
    EXPECT_EQ(cloud->requests()[0].ids.contains(id), !row.copied);
    ASSERT_TRUE(stored(id));
    // A copied block is stored as touched, with no engine and with the hash of its original. It
    // therefore counts as a person's text, and a later run does not want it.
    if (row.copied)
        EXPECT_EQ(*stored(id), (VersionBlock{.text = row.text, .src = blockHash(row.text), .touched = true}));
    else
        EXPECT_EQ(stored(id)->engine, cloud->id());
}

INSTANTIATE_TEST_SUITE_P(Ai, OwnWords,
                         ::testing::Values(OwnWordsRow{"a_german_quotation", quotation, true},
                                           OwnWordsRow{"no_letters", u"12:30"_s, true},
                                           OwnWordsRow{"english", u"Thank you all for coming tonight."_s,
                                                       false}),
                         testing::RowName());

// When copying settles each wanted block, nothing is left to send, so the run ends before the
// consent question.
TEST_F(VersionTranslatorTest, OnlyOwnWordsStartNoRunAndAskNoOne)
{
    open(scriptOf({quotation, u"2026"_s}));

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_EQ(user.asked, 0);
    // Storing the copies may notify, but no notification may show a running translator.
    EXPECT_FALSE(runningSeen.contains(true));
    EXPECT_TRUE(stored(ids()[0]) && stored(ids()[1]));
}

struct BatchRow {
    std::string name;
    // With nullopt the engine names no size and the translator uses its own, which is eight.
    std::optional<int> batchSize;
    QStringList paragraphs;
    QList<qsizetype> batches;
};

class Batches : public VersionTranslatorTest, public ::testing::WithParamInterface<BatchRow>
{};

TEST_P(Batches, HoldTheEnginesNumberOfBlocksUpToTheUnitCap)
{
    const BatchRow &row = GetParam();
    cloud->setBatchSize(row.batchSize);
    open(scriptOf(row.paragraphs));

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(batchSizes(*cloud), row.batches);
    // Counts blocks over the whole run, not those of the last batch.
    EXPECT_EQ(translator->done(), row.paragraphs.size());
    EXPECT_FALSE(translator->failure());
}

// Two limits close a batch: the number of blocks and the length of their text. Twenty short lines
// at eight a batch give 8, 8 and 4. The 3100 unit block fills a batch by itself, while two blocks
// of 1500 units share one, because the second is still taken in before the batch closes.
INSTANTIATE_TEST_SUITE_P(
    Ai, Batches,
    ::testing::Values(BatchRow{"eight_when_the_engine_names_none", std::nullopt, shortBlocks(20), {8, 8, 4}},
                      BatchRow{"the_engines_own_size", 3, shortBlocks(7), {3, 3, 1}},
                      BatchRow{"a_block_over_the_cap_travels_alone",
                               8,
                               {longText(3100), u"Short one."_s, u"Short two."_s},
                               {1, 2}},
                      BatchRow{"the_block_that_reaches_the_cap_ends_the_batch",
                               8,
                               {longText(1500), longText(1500), u"Short one."_s},
                               {2, 1}}),
    testing::RowName());

TEST_F(VersionTranslatorTest, ShowsPartialTextWhileTheEngineWritesAndClearsItAtTheEnd)
{
    open(scriptOf({u"Hello there."_s}));
    const QString id = ids()[0];

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    // The partial text can be seen in the recorded notifications alone, since writing() is empty
    // again once the run has ended.
    EXPECT_TRUE(writingSeen.contains(QMap<QString, QString>{{id, u"[de] Hello there."_s}}));
    EXPECT_TRUE(translator->writing().isEmpty());
    EXPECT_FALSE(translator->running());
    EXPECT_EQ(stored(id)->text, u"[de] Hello there."_s);
}

TEST_F(VersionTranslatorTest, CancellingDuringABatchDropsItsLateAnswerAndPartialText)
{
    // The engine is handed a pointer to this local gate, so the gate has to stay alive until the
    // run is over.
    TestGate answered;
    cloud->holdAt(&answered);
    open(scriptOf({u"Hello there."_s, u"Goodbye now."_s}));

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(translator->running());
    // Both blocks fit in one batch, so both are pending while the engine is held.
    EXPECT_EQ(translator->pending(), ids());
    translator->cancel();
    EXPECT_FALSE(translator->running());
    EXPECT_TRUE(translator->pending().isEmpty());
    EXPECT_EQ(cloud->cancels(), 1);
    // Cleared after the cancel, so that anything recorded from here on could come only from the
    // late answer.
    writingSeen.clear();

    answered.open();
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(writingSeen.isEmpty());
    // The total stays at what the run had set out to do, while the dropped answer adds nothing to
    // the blocks done.
    EXPECT_EQ(translator->done(), 0);
    EXPECT_EQ(translator->total(), 2);
    EXPECT_FALSE(stored(ids()[0]));
}

TEST_F(VersionTranslatorTest, AnAnswerThatOmitsABlockEndsInAFailureAfterApplyingTheRest)
{
    open(scriptOf({u"Hello there."_s, u"Goodbye now."_s}));
    // The answer covers the first of the two blocks asked for. That one is stored and counted, and
    // the gap then turns the run into a failure, which leaves the second block wanted.
    cloud->answer(TranslationMap{{ids()[0], u"Hallo."_s}});

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(translator->failure(), AiFailure(AiFailureKind::failed));
    EXPECT_EQ(stored(ids()[0])->text, u"Hallo."_s);
    EXPECT_FALSE(stored(ids()[1]));
    EXPECT_EQ(translator->done(), 1);
}

struct SwitchRow {
    std::string name;
    AiFailure failure;
    AiWay way;
    // True when the batch that failed in the cloud is expected to go to the device engine.
    bool switched;
};

class CloudFailures : public VersionTranslatorTest, public ::testing::WithParamInterface<SwitchRow>
{};

TEST_P(CloudFailures, SwitchToTheDeviceForTheSameBatchOnlyWhenTheCloudCannotServe)
{
    const SwitchRow &row = GetParam();
    open(scriptOf({u"Hello there."_s, u"Goodbye now."_s}));
    cloud->answer(row.failure);

    auto run = translator->translateAll(row.way);
    ASSERT_TRUE(run.isReady());
    ASSERT_EQ(cloud->requests().size(), 1);
    if (row.switched) {
        ASSERT_EQ(device->requests().size(), 1);
        // The device gets a request equal to the one the cloud failed on, so no block is lost or
        // asked for in another form.
        EXPECT_EQ(device->requests()[0], cloud->requests()[0]);
        EXPECT_EQ(stored(ids()[0])->engine, device->id());
        EXPECT_FALSE(translator->failure());
    } else {
        EXPECT_TRUE(device->requests().isEmpty());
        EXPECT_EQ(translator->failure(), row.failure);
        EXPECT_FALSE(stored(ids()[0]));
    }
    EXPECT_FALSE(translator->running());
}

// Two things must come together for a switch: the way allows the device, and the failure means the
// cloud cannot serve now, being offline or out of allowance. The last two rows each lack one of
// them.
INSTANTIATE_TEST_SUITE_P(
    Ai, CloudFailures,
    ::testing::Values(
        SwitchRow{"offline_with_the_device_allowed", AiFailureKind::offline, cloudOrDevice, true},
        SwitchRow{"a_used_up_allowance", AiFailure::limitUntil(std::nullopt), cloudOrDevice, true},
        SwitchRow{"offline_with_the_cloud_only", AiFailureKind::offline, cloudOnly, false},
        SwitchRow{"a_plain_failure", AiFailureKind::failed, cloudOrDevice, false}),
    testing::RowName());

TEST_F(VersionTranslatorTest, AfterACloudFailureTheDeviceRunTakesWhatIsStillWantedAndFreshensStaleText)
{
    // One block per batch makes the two scripted answers fall on different blocks: the first
    // succeeds and the second meets a busy cloud.
    cloud->setBatchSize(1);
    Script script = scriptOf({u"Hello there."_s, u"Goodbye now."_s});
    // The src "old" makes this machine text stale, so the block is wanted although it already has
    // a text.
    script = ScriptVersions::withVersionBlock(script, german, idsOf(script)[1], u"Alt."_s,
                                              {.engine = cloud->id(), .src = u"old"_s, .touched = false});
    open(script);
    cloud->answer(TranslationMap{{ids()[0], u"Hallo."_s}});
    cloud->answer(AiFailure(AiFailureKind::busy));

    auto first = translator->translateAll(cloudOnly);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(translator->failure(), AiFailure(AiFailureKind::busy));
    // The first batch was stored before the failure, so a new run has one block left to do.
    EXPECT_EQ(translator->wanted(german), QStringList{ids()[1]});

    auto second = translator->translateAll(deviceDoor);
    ASSERT_TRUE(second.isReady());
    EXPECT_EQ(translator->door(), AiDoor::device);
    EXPECT_FALSE(translator->failure());
    ASSERT_EQ(device->requests().size(), 1);
    EXPECT_EQ(device->requests()[0].ids, QStringList{ids()[1]});
    // The new text carries the current hash of the original and the device's id, which replace the
    // stale hash and the cloud's id.
    EXPECT_EQ(*stored(ids()[1]),
              (VersionBlock{.text = u"[de] Goodbye now."_s,
                            .src = blockHash(u"Goodbye now."_s),
                            .touched = false,
                            .engine = device->id()}));
    EXPECT_TRUE(translator->wanted(german).isEmpty());
}

TEST_F(VersionTranslatorTest, WhileTheCloudIsOutACloudRunThatMayUseTheDeviceGoesThereStraight)
{
    markCloudOut();
    open(scriptOf({u"Hello there."_s}));

    auto run = translator->translateAll(cloudOrDevice);
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_EQ(device->requests().size(), 1);
    // No consent question comes up, because the run never turns to the cloud.
    EXPECT_EQ(user.asked, 0);
}

TEST_F(VersionTranslatorTest, TheDeviceDoorWithoutAnEngineTellsTheOwner)
{
    device->setAvailable(false);
    open(scriptOf({u"Hello there."_s}));

    auto run = translator->translateAll(deviceDoor);
    ASSERT_TRUE(run.isReady());
    // The callback given at construction is the signal. The run does not fall back to the cloud,
    // which the person did not choose.
    EXPECT_EQ(deviceMissing, 1);
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(VersionTranslatorTest, ConsentIsAskedOnceWhenACloudRunStarts)
{
    cloud->setBatchSize(1);
    open(scriptOf(shortBlocks(3)));

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    // Three batches reach the cloud on one answer, so the question belongs to the run and not to
    // the batch.
    EXPECT_EQ(user.asked, 1);
    EXPECT_EQ(cloud->requests().size(), 3);
}

TEST_F(VersionTranslatorTest, ARefusedConsentChangesNothingButANotification)
{
    user.answer = AiConsentAnswer{.allow = false};
    open(scriptOf({u"Hello there."_s}));
    const Script before = editing->script();

    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(user.asked, 1);
    EXPECT_TRUE(cloud->requests().isEmpty());
    // Observers hear of the refusal, but running() stays false throughout and the total stays at
    // zero, so no run is seen to begin.
    EXPECT_FALSE(runningSeen.isEmpty());
    EXPECT_FALSE(runningSeen.contains(true));
    EXPECT_EQ(editing->script(), before);
    EXPECT_EQ(translator->total(), 0);
}

// A touched block may be replaced here because the person asked for this very block. The answer is
// applied only if the text is still the one the request was made for: "Servus." untouched gives
// way to the machine's text, while "Grüß Gott." typed during the wait stays.
TEST_F(VersionTranslatorTest, TranslatingATouchedBlockReplacesItOnlyIfThePersonLeftItAlone)
{
    for (const bool editedMeanwhile : {false, true}) {
        SCOPED_TRACE(editedMeanwhile);
        Script script = scriptOf({u"Hello there."_s});
        const QString id = ScriptVersions::blocks(script)[0].id;
        script = ScriptVersions::withVersionBlock(script, german, id, u"Servus."_s);
        TestGate answered;
        cloud->holdAt(&answered);
        open(script);

        // The fake engine keeps its requests over both passes of the loop, so the count is
        // compared with the one before this run.
        const qsizetype asked = cloud->requests().size();
        auto run = translator->translateBlock(id, cloudOnly);
        EXPECT_EQ(cloud->requests().size(), asked + 1);
        if (editedMeanwhile)
            editing->editBlock(id, u"Grüß Gott."_s);
        answered.open();
        ASSERT_TRUE(run.isReady());
        EXPECT_EQ(stored(id)->text, editedMeanwhile ? u"Grüß Gott."_s : u"[de] Hello there."_s);
        // A replaced block becomes machine text again and loses its touched flag.
        EXPECT_EQ(stored(id)->touched, editedMeanwhile);
        // The gate ends with this pass of the loop, so the engine must let go of its pointer
        // first.
        cloud->holdAt(nullptr);
        translator.reset();
    }
}

TEST_F(VersionTranslatorTest, ClearAllRemovesEveryBlockTouchedOrNot)
{
    open(scriptOf({u"Hello there."_s, u"Goodbye now."_s}));
    EXPECT_FALSE(translator->clearAll()); // the version has no block yet
    auto run = translator->translateAll(cloudOnly);
    ASSERT_TRUE(stored(ids()[0]));
    // Leaves one machine block and one touched block for clearAll to remove.
    editing->editBlock(ids()[1], u"Tschüss."_s);

    EXPECT_TRUE(translator->clearAll());
    EXPECT_FALSE(stored(ids()[0]));
    EXPECT_FALSE(stored(ids()[1]));
}

TEST_F(VersionTranslatorTest, ClearAllWhileTheScriptIsFrozenOrAPasteIsPendingChangesNothing)
{
    open(scriptOf({u"Hello there."_s, u"Goodbye now."_s}));
    editing->editBlock(ids()[0], u"Hallo."_s);
    const Script before = editing->script();
    frozen = true;
    EXPECT_FALSE(translator->clearAll());
    EXPECT_EQ(editing->script(), before);

    frozen = false;
    // Three pieces for two blocks do not line up, so the alignment stays open and the model is in
    // paste mode.
    ASSERT_TRUE(editing->paste(u"Eins zwei drei.\n\nVier.\n\nFünf."_s));
    ASSERT_TRUE(editing->alignment());
    const Script pasted = editing->script();
    EXPECT_FALSE(translator->clearAll());
    auto run = translator->translateAll(cloudOnly);
    EXPECT_TRUE(cloud->requests().isEmpty()) << "no run starts while a paste is aligned";
    EXPECT_EQ(editing->script(), pasted);
}

// The coroutine outlives the translator here. When the answer to the consent question arrives it
// must notice that the translator is gone and end without sending a request or touching the
// script.
TEST_F(VersionTranslatorTest, ATranslatorGoneWhileTheConsentQuestionIsOpenStartsNothing)
{
    TestGate answered;
    user.gate = &answered;
    open(scriptOf({u"Hello there."_s}));
    auto run = translator->translateAll(cloudOnly);
    ASSERT_EQ(user.asked, 1);

    translator.reset();
    answered.open();
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_FALSE(stored(ids()[0]));
}

TEST_F(VersionTranslatorTest, ClearAllWithoutASelectedVersionChangesNothing)
{
    // The script has no versions, so the model has none selected and clearAll has nothing to work
    // on.
    open(ScriptVersions::withBlocks(Script(ScriptFields{.id = u"s1"_s,
                                                        .title = u"Talk"_s,
                                                        .languageCode = u"en"_s,
                                                        .text = u"Hello there."_s,
                                                        .primaryLanguagePinned = true})));
    const Script before = editing->script();
    EXPECT_FALSE(translator->clearAll());
    EXPECT_EQ(editing->script(), before);
}

TEST_F(VersionTranslatorTest, NothingIsHeardAfterDisposal)
{
    TestGate answered;
    cloud->holdAt(&answered);
    open(scriptOf({u"Hello there."_s}));
    auto run = translator->translateAll(cloudOnly);
    // Drops what the start of the run recorded, so that the check below covers the time from
    // dispose() on.
    runningSeen.clear();

    // Unlike a reset, this leaves the object in place. The engine is told to cancel, and the
    // answer that still arrives is neither stored nor announced.
    translator->dispose();
    answered.open();
    ASSERT_TRUE(run.isReady());
    EXPECT_TRUE(runningSeen.isEmpty());
    EXPECT_FALSE(stored(ids()[0]));
    EXPECT_EQ(cloud->cancels(), 1);
}

} // namespace
} // namespace kestrovale
