// Translation in the versions editor over scripted engines: which controls
// show, how a run is cut into batches, what the rows and banners show while
// it runs and after it, the offers after a cloud failure and for the model,
// and what a person's text is worth against a machine's answer.

#include "versions_editor_fixture.h"
#include "versions_translate_kit.h"

#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_view_rules.h"
#include "kestrovale/settings/settings_modal.h"

#include <QLabel>
#include <QTemporaryDir>

namespace kestrovale::testing {
namespace {

namespace Keys = VersionsKeys;

// Ground for all the tests below: the editor in its modal over `root`, backed by the scripted AI
// of the kit. Most tests use germanScript(), whose block 2 is out of date and block 3 missing, so
// "Translate" has two blocks to do.
class VersionsTranslateTest : public VersionsEditorTest
{
protected:
    ~VersionsTranslateTest() override
    {
        // The editor goes before the engines let their last batches answer.
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        // Order matters here. The editor's deferred deletes run first, then the gates open, then
        // the last drain lets the resumed answers finish while the kit still exists. `kit` is
        // destroyed right after this body and the fixture's `root` only later, so a widget left
        // for the base class would outlive the engines.
        drain();
        kit.cloud->releaseAll();
        kit.device->releaseAll();
        drain();
    }

    /// Opens the editor over the window with `ai` behind it, on the first
    /// version of the script.
    VersionsEditor *openWith(const Script &script, std::shared_ptr<DesktopAi> ai)
    {
        // Kept so that tests can look up block ids by index in the script as it was opened.
        opened = script;
        QPointer<VersionsEditor> made;
        showDeskModal<int>(
            root.get(),
            [&](const DeskModalRoute<int> &route) -> QWidget * {
                QWidget *host = deskModalHost(root.get());
                // The builder moves `ai` into the editor, so it can serve one build only. A null
                // `ai` gives an editor without translation.
                made = new VersionsEditor(
                    {.script = script,
                     .isOnAir = [this] { return onAir; },
                     .onChanged = [this](const Script &s) { handed.append(s); }},
                    [route] { route.close(0); }, host, std::move(ai));
                return new DeskModalCard(made, 1100, 820, host);
            },
            [](std::optional<int>) {}, {.barrierDismissible = false});
        drain();
        return made;
    }
    VersionsEditor *openTranslating(const Script &script) { return openWith(script, kit.ai); }

    // False both for a widget that does not exist and for one that is hidden, so a test that must
    // tell the two apart uses find() itself.
    bool shown(const QString &key) const
    {
        QWidget *widget = find(key);
        return widget && widget->isVisible();
    }
    bool shown(QStringView key) const { return shown(key.toString()); }
    /// The text of the label named `key`, or of the first label inside it.
    QString textOf(const QString &key) const
    {
        QWidget *widget = find(key);
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label && widget)
            label = widget->findChild<QLabel *>();
        // A missing widget gives a text no label has, so the comparison fails with a readable
        // message instead of a crash on null.
        return label ? label->text() : QStringLiteral("<none>");
    }
    QString textOf(QStringView key) const { return textOf(key.toString()); }
    DeskButton *button(QStringView key) const { return find<DeskButton>(key); }
    /// The German block of the last script handed on.
    std::optional<VersionBlock> handedBlock(qsizetype index) const
    {
        // Looks at what the opener received, not at the editor's own script. None means that the
        // block has no German in the last script handed on.
        const Script script = lastHanded();
        return blockOf(script, de, idOf(script, index));
    }
    /// Waits for the run to end; engines answer on the event loop.
    bool runEnded(VersionsEditor *editor) const
    {
        // True once no run is going, whether it finished, failed or never started. A test that
        // needs proof of a run checks the engine's requests or the blocks as well.
        return waitUntil([editor] { return !editor->translator()->running(); });
    }

    // Built after the base fixture and destroyed before it, which is why the destructor above
    // removes the widgets itself.
    TranslationAiKit kit;
};

// Two ways of having no AI: `absent` hands the editor a null pointer, the other case hands it an
// AI that is switched off. Only the second can be switched on again later.
struct NoAiCase {
    const char *name;
    bool absent;
};

class VersionsNoAiTest : public VersionsTranslateTest, public ::testing::WithParamInterface<NoAiCase>
{};

// Blocks 2 and 3 would both offer a translation if there were an AI, so the hidden buttons are
// down to the AI and not to the rows. Keeping an out-of-date text and typing a new one need no
// engine and must still work.
TEST_P(VersionsNoAiTest, ShowsNoTranslationControlsAndStillEdits)
{
    if (!GetParam().absent)
        kit.ai->choices().setOff(true);
    VersionsEditor *editor = openWith(germanScript(), GetParam().absent ? nullptr : kit.ai);
    ASSERT_NE(editor, nullptr);

    EXPECT_FALSE(shown(Keys::translateSlot));
    EXPECT_FALSE(shown(Keys::translate));
    EXPECT_FALSE(shown(Keys::translateBlock(3))); // missing
    EXPECT_FALSE(shown(Keys::translateAgain(2))); // stale
    EXPECT_TRUE(shown(Keys::keep(2)));
    editor->editing()->editBlock(idOf(opened, 3), QStringLiteral("Niemand wartete."));
    ASSERT_TRUE(handedBlock(3).has_value());
    EXPECT_EQ(handedBlock(3)->text, QStringLiteral("Niemand wartete."));

    if (!GetParam().absent) {
        // Switched on while the editor is open: the controls come.
        kit.ai->choices().setOff(false);
        drain();
        EXPECT_TRUE(shown(Keys::translate));
        // Block 2 is still out of date, so its button returns. Block 3 is not checked again
        // because it was typed above and is no longer missing.
        EXPECT_TRUE(shown(Keys::translateAgain(2)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionsNoAiTest,
                         ::testing::Values(NoAiCase{"Absent", true}, NoAiCase{"SwitchedOff", false}),
                         [](const auto &param) { return std::string(param.param.name); });

// `engineBatch` is the size the engine names, none when it leaves the choice to the translator.
// `batches` lists the number of blocks expected in each request, in order.
struct BatchCase {
    const char *name;
    QList<int> paragraphLengths;
    std::optional<int> engineBatch;
    QList<qsizetype> batches;
};

class VersionsBatchTest : public VersionsTranslateTest, public ::testing::WithParamInterface<BatchCase>
{};

// A new German version has every block missing, so the run must cover them all. The engine keeps
// each request, and the sizes of those requests show where the run was cut.
TEST_P(VersionsBatchTest, TranslatesEveryBlockInTheEnginesBatches)
{
    const BatchCase &row = GetParam();
    QStringList paragraphs;
    // The number at the start makes every paragraph different, so no two blocks share the same
    // text.
    for (qsizetype i = 0; i < row.paragraphLengths.size(); ++i)
        paragraphs.append(QStringLiteral("P%1 ").arg(i) + QString(row.paragraphLengths[i] - 4, u'x'));
    kit.cloud->setBatchSize(row.engineBatch);
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(scriptOf(paragraphs));
    ASSERT_TRUE(editor->editing()->addVersion(de));
    drain();
    EXPECT_EQ(button(Keys::translate)->label(), QStringLiteral("Translate · %1").arg(paragraphs.size()));

    press(Keys::translate);
    ASSERT_TRUE(runEnded(editor));
    drain();

    EXPECT_EQ(kit.cloud->batchSizes(), row.batches);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const std::optional<VersionBlock> block = handedBlock(i);
        ASSERT_TRUE(block.has_value()) << i;
        EXPECT_FALSE(block->touched) << i;
        EXPECT_EQ(block->engine, QStringLiteral("cloud:test")) << i;
        EXPECT_EQ(VersionMark::of(lastHanded(), de, idOf(lastHanded(), i)), VersionMark::machine) << i;
    }
    // Machine answers to the current originals leave nothing wanted, so the button is disabled.
    EXPECT_TRUE(button(Keys::translate)->isDisabledState());
    EXPECT_FALSE(shown(Keys::translateNote));
}

// Size and length both end a batch. Ten short blocks give 8 and 2. In the long cases the length
// already gathered decides, not what the next block would add: two originals of about 1400 still
// take a third, but with about 4200 gathered the short one starts a new batch. One original of
// about 3200 already closes its batch alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionsBatchTest,
    ::testing::Values(BatchCase{"EightWhenTheEngineNamesNone", QList<int>(10, 40), std::nullopt, {8, 2}},
                      BatchCase{"TheEnginesOwnSize", QList<int>(7, 40), 3, {3, 3, 1}},
                      BatchCase{"LongOriginalsEndABatchEarly", {1400, 1400, 1400, 40}, std::nullopt, {3, 1}},
                      BatchCase{"OneLongOriginalAlone", {3200, 40, 40}, std::nullopt, {1, 2}}),
    [](const auto &param) { return std::string(param.param.name); });

// Walks one run through its three states by opening one gate at a time: nothing done, one of two
// done, finished. With one block per batch, each release moves the count by exactly one.
TEST_F(VersionsTranslateTest, ARunShowsWaitingAndStreamedBlocksAndItsProgress)
{
    kit.cloud->setBatchSize(1);
    kit.cloud->reply({.streamed = QStringLiteral("[de] The bo"), .held = true});
    kit.cloud->reply({.held = true});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    EXPECT_EQ(button(Keys::translate)->label(), QStringLiteral("Translate · 2"));

    press(Keys::translate);
    // The engine is reached on the event loop, so the rows are read only once the first batch
    // stands at its gate. The streamed text has been sent by then, because the engine streams
    // before it waits.
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));
    drain();
    EXPECT_FALSE(shown(Keys::translate));
    EXPECT_TRUE(shown(Keys::translateProgress));
    EXPECT_EQ(textOf(Keys::translateProgress), QStringLiteral("Translating 0 of 2…"));
    EXPECT_TRUE(shown(Keys::writing(2)));
    EXPECT_EQ(textOf(Keys::writing(2)), QStringLiteral("[de] The bo"));
    // Block 3 is part of the run but not yet asked for, so it carries the waiting sign and loses
    // its own button. Block 2 keeps its button, disabled.
    EXPECT_EQ(textOf(Keys::mark(3)), QStringLiteral("✦"));
    EXPECT_FALSE(shown(Keys::translateBlock(3)));
    EXPECT_TRUE(button(Keys::translateAgain(2))->isDisabledState());
    EXPECT_EQ(editor->translator()->total(), 2);

    kit.cloud->release();
    // Both conditions are needed: done() tells that the first answer was written, holding() that
    // the second batch has been asked and is waiting. Only then does "1 of 2" stand still long
    // enough to be read.
    ASSERT_TRUE(waitUntil([&] { return editor->translator()->done() == 1 && kit.cloud->holding(); }));
    drain();
    EXPECT_FALSE(shown(Keys::writing(2)));
    EXPECT_EQ(textOf(Keys::translateProgress), QStringLiteral("Translating 1 of 2…"));
    // The full answer takes the place of the streamed part and is not added to it.
    EXPECT_EQ(handedBlock(2)->text, QStringLiteral("[de] The boats were already out at sea."));
    EXPECT_EQ(textOf(Keys::mark(2)), versionMarkSymbol(VersionMark::machine));

    kit.cloud->release();
    ASSERT_TRUE(runEnded(editor));
    drain();
    EXPECT_FALSE(shown(Keys::translateProgress));
    EXPECT_TRUE(shown(Keys::translate));
    EXPECT_EQ(button(Keys::translate)->label(), QStringLiteral("Translate"));
    EXPECT_EQ(handedBlock(3)->text, QStringLiteral("[de] Nobody waited for us at the pier."));
}

// No batch size is set, so blocks 2 and 3 go out in one request and only the first of them comes
// back. The answered block is kept, and the one left out turns the end of the run into a failure,
// although the engine reported none.
TEST_F(VersionsTranslateTest, AnEngineThatAnswersPartOfABatchEndsWithTheFailedBanner)
{
    kit.cloud->reply({.answered = 1});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    press(Keys::translate);
    ASSERT_TRUE(runEnded(editor));
    drain();

    EXPECT_TRUE(shown(Keys::translateNote));
    EXPECT_EQ(textOf(Keys::translateNote), QStringLiteral("Some blocks could not be translated. Try again."));
    EXPECT_EQ(handedBlock(2)->engine, QStringLiteral("cloud:test"));
    EXPECT_FALSE(handedBlock(3).has_value());
    ASSERT_TRUE(shown(Keys::translateBlock(3)));
    EXPECT_FALSE(button(Keys::translateBlock(3))->isDisabledState());

    // The next request forgets the failure.
    press(Keys::translateBlock(3));
    // No reply is queued any more, so the engine answers this request in full.
    ASSERT_TRUE(runEnded(editor));
    drain();
    EXPECT_FALSE(shown(Keys::translateNote));
    EXPECT_TRUE(handedBlock(3).has_value());
}

// The first batch is written and the second is held when the run is cancelled. The scripted engine
// only counts cancel() and still answers once released, so it is the run that has to drop the late
// answer.
TEST_F(VersionsTranslateTest, CancelKeepsTheWrittenBlocksAndDropsLaterAnswers)
{
    kit.cloud->setBatchSize(1);
    kit.cloud->reply({});
    kit.cloud->reply({.held = true});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    press(Keys::translate);
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));
    drain();
    ASSERT_TRUE(handedBlock(2).has_value());

    press(Keys::translateCancel);
    // Checked without waiting: the run is over as soon as the button is pressed, even though the
    // engine has not answered yet.
    EXPECT_FALSE(editor->translator()->running());
    EXPECT_FALSE(shown(Keys::translateProgress));
    EXPECT_TRUE(shown(Keys::translate));
    EXPECT_EQ(handedBlock(2)->engine, QStringLiteral("cloud:test"));
    EXPECT_EQ(textOf(Keys::mark(3)), versionMarkSymbol(VersionMark::missing));
    EXPECT_TRUE(shown(Keys::translateBlock(3)));

    // Counting the scripts handed on catches any late write, even one that would leave block 3 as
    // it was.
    const qsizetype handedBefore = handed.size();
    kit.cloud->release();
    drain();
    EXPECT_EQ(handed.size(), handedBefore);
    EXPECT_FALSE(blockOf(editor->editing()->script(), de, idOf(opened, 3)).has_value());
}

// One failure of the cloud and what the person sees after it. `offered` and `fellBack` exclude
// each other in the cases below: either the person is asked about this computer, or the run has
// already moved there.
struct CloudFailureCase {
    const char *name;
    AiWhere where;
    AiFailure failure;
    /// The failure banner's text; none when the run did not fail.
    std::optional<QString> note;
    // The banner also offers to go on with this computer.
    bool offered;
    /// The run went on on this computer without asking.
    bool fellBack = false;
};

class VersionsCloudFailureTest : public VersionsTranslateTest,
                                 public ::testing::WithParamInterface<CloudFailureCase>
{};

TEST_P(VersionsCloudFailureTest, OffersThisComputerWhenTheCloudCannotServe)
{
    const CloudFailureCase &row = GetParam();
    // Only the first request fails. With no further reply queued, later requests would be answered
    // in full.
    kit.cloud->reply({.failure = row.failure});
    kit.choose(row.where);
    VersionsEditor *editor = openTranslating(germanScript());
    press(Keys::translate);
    ASSERT_TRUE(runEnded(editor));
    drain();

    EXPECT_EQ(shown(Keys::translateNote), row.note.has_value());
    if (row.note) {
        EXPECT_EQ(textOf(Keys::translateNote), *row.note);
    }
    EXPECT_EQ(shown(deskAiWhereFailureKey), row.offered);
    // The device engine may be asked at this point only if the run fell back by itself. An offer
    // alone must not start anything.
    EXPECT_EQ(kit.device->requests().isEmpty(), !row.fellBack);
    if (row.fellBack) {
        EXPECT_EQ(handedBlock(3)->engine, QStringLiteral("device:test"));
    }
    if (!row.offered)
        return;
    press(deskAiWhereGoKey);
    // Waits for the device's request first, because right after the press the run may not have
    // begun, and runEnded() would then be true too early.
    ASSERT_TRUE(waitUntil([&] { return !kit.device->requests().isEmpty(); }));
    ASSERT_TRUE(runEnded(editor));
    drain();
    // The failed cloud batch wrote nothing, so both blocks are still wanted and both come from the
    // device engine.
    EXPECT_EQ(handedBlock(2)->engine, QStringLiteral("device:test"));
    EXPECT_EQ(handedBlock(3)->engine, QStringLiteral("device:test"));
    EXPECT_FALSE(shown(Keys::translateNote));
}

// Only a lost connection and a used-up allowance lead to the offer; a busy or failed cloud asks
// the person to try again. The allowance case has no renewal date, which the text shows as a dash.
// Under the automatic choice the same offline failure leaves no banner, since the device engine
// finishes the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionsCloudFailureTest,
    ::testing::Values(
        CloudFailureCase{"Offline", AiWhere::cloud, AiFailure(AiFailureKind::offline),
                         QStringLiteral("No connection — nothing was translated."), true},
        CloudFailureCase{"AllowanceUsedUp", AiWhere::cloud, AiFailure::limitUntil(std::nullopt),
                         QStringLiteral("This month's translation allowance is used up. It renews on —."),
                         true},
        CloudFailureCase{"Busy", AiWhere::cloud, AiFailure(AiFailureKind::busy),
                         QStringLiteral("Translation is busy right now. Try again later."), false},
        CloudFailureCase{"Failed", AiWhere::cloud, AiFailure(AiFailureKind::failed),
                         QStringLiteral("Some blocks could not be translated. Try again."), false},
        CloudFailureCase{"AutomaticGoesOnHere", AiWhere::automatic, AiFailure(AiFailureKind::offline),
                         std::nullopt, false, true}),
    [](const auto &param) { return std::string(param.param.name); });

// A stored choice of this device cannot be followed while its engine is not available, so the
// press opens the where card. Confirming the device there leads to the model offer, and until then
// no engine is asked and no script is handed on.
TEST_F(VersionsTranslateTest, ChoosingThisDeviceWithoutTheModelOffersIt)
{
    kit.device->setAvailable(false);
    kit.choose(AiWhere::device);
    VersionsEditor *editor = openTranslating(germanScript());
    EXPECT_EQ(textOf(Keys::aiWhere), QStringLiteral("On this device"));
    press(Keys::translate);
    // The stored device has no model yet: the where card asks.
    ASSERT_TRUE(shown(deskAiWhereKey));
    press(deskAiWhereDeviceKey);
    press(deskAiWhereGoKey);
    drain();

    EXPECT_TRUE(editor->modelAsked());
    ASSERT_TRUE(shown(Keys::modelOffer));
    EXPECT_TRUE(shown(Keys::modelDownload));
    // Both engines are checked, so that a silent move to the cloud would be noticed too.
    EXPECT_TRUE(kit.device->requests().isEmpty());
    EXPECT_TRUE(kit.cloud->requests().isEmpty());
    EXPECT_TRUE(handed.isEmpty());

    // The next request hides the offer; this one goes to the cloud.
    kit.choose(AiWhere::cloud);
    press(Keys::translate);
    ASSERT_TRUE(runEnded(editor));
    drain();
    EXPECT_FALSE(shown(Keys::modelOffer));
    EXPECT_EQ(handedBlock(3)->engine, QStringLiteral("cloud:test"));
}

// `changedAgain` has the person edit the block while its translation is still held.
struct TypedBlockCase {
    const char *name;
    bool changedAgain;
};

class VersionsTypedBlockTest : public VersionsTranslateTest,
                               public ::testing::WithParamInterface<TypedBlockCase>
{};

// Asking for a block by its own button allows the typed text to be replaced, but only the text
// that stood there when the button was pressed. An edit made during the run wins over the answer.
TEST_P(VersionsTypedBlockTest, TranslatingATypedBlockReplacesItUnlessChangedAgain)
{
    // Every block typed by a person; the third one's original changed since.
    Script script = scriptOf(fourParagraphs);
    // No engine marks a block as typed by a person. Only block 2 gets an older source, which makes
    // it out of date; the other three have none.
    for (qsizetype i = 0; i < 4; ++i)
        script = ScriptVersions::withVersionBlock(
            script, de, idOf(script, i), QStringLiteral("Block %1").arg(i),
            {.engine = std::nullopt,
             .src = i == 2 ? std::optional<QString>(QStringLiteral("older")) : std::nullopt});
    // Guards the setup: the button for translating again, used below, belongs to an out-of-date
    // block.
    ASSERT_EQ(VersionMark::of(script, de, idOf(script, 2)), VersionMark::stale);
    kit.cloud->reply({.held = true});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(script);
    // Nothing is wanted: "Translate" stands without a count, disabled.
    EXPECT_EQ(button(Keys::translate)->label(), QStringLiteral("Translate"));
    // Out of date is not enough to be wanted by the whole run: a typed text is replaced only
    // through its own row. In germanScript() the out-of-date block does count.
    EXPECT_TRUE(button(Keys::translate)->isDisabledState());

    press(Keys::translateAgain(2));
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));
    // The gate guarantees the order: the request has gone out, the edit comes next, and the answer
    // arrives last.
    if (GetParam().changedAgain)
        editor->editing()->editBlock(idOf(script, 2), QStringLiteral("Mein eigener Satz."));
    kit.cloud->release();
    ASSERT_TRUE(runEnded(editor));
    drain();

    // Read from the editor's own script, so the check does not depend on when the script was
    // handed on.
    const std::optional<VersionBlock> block = blockOf(editor->editing()->script(), de, idOf(script, 2));
    ASSERT_TRUE(block.has_value());
    if (GetParam().changedAgain) {
        EXPECT_EQ(block->text, QStringLiteral("Mein eigener Satz."));
        EXPECT_TRUE(block->touched);
    } else {
        EXPECT_EQ(block->text, QStringLiteral("[de] The boats were already out at sea."));
        EXPECT_FALSE(block->touched);
        EXPECT_EQ(textOf(Keys::mark(2)), versionMarkSymbol(VersionMark::machine));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionsTypedBlockTest,
                         ::testing::Values(TypedBlockCase{"Untouched", false},
                                           TypedBlockCase{"ChangedAgain", true}),
                         [](const auto &param) { return std::string(param.param.name); });

// Holding the second batch proves that the first block is handed on during the run and not with
// its end.
TEST_F(VersionsTranslateTest, DuringALiveReadEveryWrittenBlockReachesTheOpenerAtOnce)
{
    // Set before the editor opens; the editor asks for it through its `isOnAir` callback.
    onAir = true;
    kit.cloud->setBatchSize(1);
    kit.cloud->reply({});
    kit.cloud->reply({.held = true});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    EXPECT_TRUE(shown(Keys::frozen));
    press(Keys::translate);
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));
    // There is no drain() before this check, unlike in the other tests, because the block must
    // already have arrived when the next batch is asked.
    EXPECT_EQ(handedBlock(2)->engine, QStringLiteral("cloud:test"));
    EXPECT_FALSE(handedBlock(3).has_value());
    kit.cloud->release();
    ASSERT_TRUE(runEnded(editor));
    EXPECT_EQ(handedBlock(3)->engine, QStringLiteral("cloud:test"));
}

// The run belongs to the version it was started on. Showing French meanwhile must neither draw the
// German progress in the French rows nor send the remaining answers into the French version.
TEST_F(VersionsTranslateTest, ARunStaysOnItsLanguageWhileAnotherVersionIsShown)
{
    kit.cloud->setBatchSize(1);
    kit.cloud->reply({.streamed = QStringLiteral("[de] The bo"), .held = true});
    kit.choose(AiWhere::cloud);
    const Script german = germanScript();
    // The French version has only block 0, so its blocks 2 and 3 are missing and would show any
    // progress or text that leaked over from the German run.
    const Script script = ScriptVersions::withVersionBlock(german, QStringLiteral("fr"), idOf(german, 0),
                                                           QStringLiteral("Le matin."));
    VersionsEditor *editor = openTranslating(script);
    // With two versions in the script, German is selected by hand so that the run starts on it.
    editor->editing()->select(de);
    drain();
    press(Keys::translate);
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));

    editor->editing()->select(QStringLiteral("fr"));
    drain();
    // The French rows show nothing of the German run, whose buttons wait.
    ASSERT_EQ(editor->editing()->selected(), QStringLiteral("fr"));
    EXPECT_FALSE(shown(Keys::writing(2)));
    EXPECT_EQ(textOf(Keys::mark(3)), versionMarkSymbol(VersionMark::missing));
    // The button stands because the French block is missing, but it is disabled while the German
    // run goes on.
    EXPECT_TRUE(button(Keys::translateBlock(3))->isDisabledState());
    kit.cloud->release();
    ASSERT_TRUE(runEnded(editor));
    // The second batch was sent after the switch to French and still had to be written to the
    // German version.
    EXPECT_EQ(blockOf(editor->editing()->script(), de, idOf(script, 3))->engine,
              QStringLiteral("cloud:test"));
    EXPECT_FALSE(blockOf(editor->editing()->script(), QStringLiteral("fr"), idOf(script, 3)).has_value());
}

// A partial answer leaves the failure banner up. Clearing removes the blocks it spoke of, so the
// banner has to go with them.
TEST_F(VersionsTranslateTest, ClearingTheVersionForgetsTheFailure)
{
    kit.cloud->reply({.answered = 1});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    press(Keys::translate);
    ASSERT_TRUE(runEnded(editor));
    drain();
    ASSERT_TRUE(shown(Keys::translateNote));

    press(Keys::clearAll);
    press(Keys::clearAllYes);
    QTRY_VERIFY(!shown(Keys::translateNote));
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(editor->editing()->script(), de);
    // Either outcome will do: the version is gone, or it remains without blocks.
    EXPECT_TRUE(!version || version->blocks.isEmpty());
}

TEST_F(VersionsTranslateTest, ClosingTheEditorStopsTheRun)
{
    kit.cloud->reply({.held = true});
    kit.choose(AiWhere::cloud);
    VersionsEditor *editor = openTranslating(germanScript());
    press(Keys::translate);
    ASSERT_TRUE(waitUntil([&] { return kit.cloud->holding(); }));
    editor->closeEditor();
    // Counted after closing, so a script handed on by the closing itself is not taken for a late
    // answer. The editor may be deleted during the drain below and is not touched again.
    const qsizetype handedBefore = handed.size();
    kit.cloud->release();
    drain();
    EXPECT_EQ(handed.size(), handedBefore);
}

// The place is shown only once one is stored, and it follows a change made while the editor is
// open.
TEST_F(VersionsTranslateTest, TheRowNamesTheStoredPlaceAndOpensTheHelpCard)
{
    VersionsEditor *editor = openTranslating(germanScript());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(shown(Keys::aiWhere)); // nothing stored
    kit.choose(AiWhere::automatic);
    drain();
    EXPECT_EQ(textOf(Keys::aiWhere), QStringLiteral("Automatic"));
    kit.choose(AiWhere::cloud);
    drain();
    EXPECT_EQ(textOf(Keys::aiWhere), QStringLiteral("In the cloud"));
    EXPECT_TRUE(shown(Keys::aiSettings));

    press(Keys::aiHelp);
    ASSERT_TRUE(shown(Keys::aiHelpCard));
    press(Keys::aiHelpDone);
    // Looks for the card itself, not its visibility: after "Done" it must be gone, not merely
    // hidden. That can take some turns of the event loop, so the check is repeated.
    QTRY_VERIFY(!find(Keys::aiHelpCard));
}

TEST_F(VersionsTranslateTest, TheWindowsEngineGivesItsAiAndItsSettingsWindow)
{
    QTemporaryDir folder;
    FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .window = root.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(QStringLiteral("preferences.json"))}));
    // Added before the editor is opened, so the AI is there when the editor looks for it.
    engine.services().add(kit.ai);
    QList<SettingsSection> sections;
    engine.services().add(std::make_shared<SettingsWindowOpener>(SettingsWindowOpener{
        .open = [&](QWidget *, SettingsSection section) { sections.append(section); }}));
    kit.device->setAvailable(false);
    kit.cloud->setAvailable(false);

    VersionsEditor *editor = open(germanScript());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->translator(), nullptr);
    EXPECT_TRUE(shown(Keys::translate));
    press(Keys::aiSettings);
    // Only this computer, without its model: the run asks for it.
    press(Keys::translate);
    ASSERT_TRUE(shown(Keys::modelOffer));
    press(Keys::modelDownload);
    // Two presses, two entries: the settings button of the row and the download button of the
    // model offer both lead to the section for AI keys.
    EXPECT_EQ(sections, (QList<SettingsSection>{SettingsSection::aiKeys, SettingsSection::aiKeys}));
    // The engine, the host and the recording list are locals of this test and end before the
    // fixture's destructor runs. The editor is therefore removed here, while they still exist.
    qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    drain();
}

} // namespace
} // namespace kestrovale::testing
