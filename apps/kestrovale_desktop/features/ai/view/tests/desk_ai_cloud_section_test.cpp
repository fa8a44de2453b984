/*
 * Tests the AI section of the settings against a bench of services, by the keys (object names) of
 * the widgets it shows, and the model row on its own in every state of the pack. A test prepares
 * the bench, opens the section, taps or changes a choice, and then reads both the widgets and the
 * stored state. The order matters: memory and pack are set before the AI is registered, and the AI
 * before the section opens. After a change, widgets are looked up by key again, since the section
 * may have replaced them.
 */
#include "kestrovale/desktop_ai_view/desk_ai_cloud_section.h"

#include "desk_ai_section_fixture.h"

#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai_view/desk_ai_model_row.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

class DeskAiCloudSectionTest : public DeskAiSectionFixture
{
protected:
    // The window is the section's parent and deletes it, so tests keep plain pointers. The fixed
    // size gives the taps and position checks a real layout.
    DeskAiCloudSection *open()
    {
        auto *section = new DeskAiCloudSection(bench.services, window.get());
        section->resize(640, 700);
        section->show();
        return section;
    }

    /// The widgets with a key that the section shows now.
    QStringList shownKeys(QWidget *section) const
    {
        QStringList keys;
        for (QWidget *each : section->findChildren<QWidget *>()) {
            // isVisibleTo() asks whether the widget would show along with the section, so the
            // answer does not depend on the window being on the screen.
            if (!each->objectName().isEmpty() && each->isVisibleTo(section))
                keys.append(each->objectName());
        }
        // Sorted, so the result does not hang on the order of the widget tree; lists to compare
        // with must be in alphabetical order.
        keys.sort();
        return keys;
    }

    QStringList whereRows(QWidget *section) const
    {
        QStringList rows;
        for (const QString &key : shownKeys(section)) {
            // Each row's button carries the row's key with "-choice" added: "desk-ai-where-fix" is
            // kept and "desk-ai-where-fix-choice" is left out, so a row counts once.
            if (key.startsWith(u"desk-ai-where-"_s) && !key.endsWith(u"-choice"_s))
                rows.append(key);
        }
        return rows;
    }

    // Runs the events queued so far. Tests call it between a change and the look at widgets that
    // the section replaces later from the event loop.
    void settle() { QCoreApplication::processEvents(); }

    /// Automatic titles registered beside the AI; they never start here,
    /// since the computer is never quiet.
    AutoTitles &registerTitles()
    {
        const std::shared_ptr<DesktopAi> ai = bench.ai();
        auto titles = std::make_shared<AutoTitles>(AutoTitlesInputs{
            .preferences = bench.preferences,
            .scripts = std::make_shared<MemoryScriptRepository>(),
            .engine = ai->deviceTranslation(),
            .ready = [] { return false; },
            .quiet = [] { return false; },
            .remoteEditorOf = [](const QString &) -> std::optional<QString> { return std::nullopt; },
            .noteEdit = [](const QString &) {},
            .endEdit = [](const QString &) {},
            .changes = {},
            .timers = nullptr,
            .wallClock = nullptr,
        });
        bench.services.add(titles);
        return *titles;
    }
};

TEST_F(DeskAiCloudSectionTest, WithoutAnAiItTakesNoSpace)
{
    // Made without open(), whose show() would undo the hiding this test looks for.
    auto *section = new DeskAiCloudSection(bench.services, window.get());
    EXPECT_TRUE(section->isHidden());
    EXPECT_TRUE(section->findChildren<QWidget *>().isEmpty());
}

TEST_F(DeskAiCloudSectionTest, SwitchedOffItShowsOnlyTheHeadingTheSwitchItsNoteAndADivider)
{
    // Set before the section opens, so this covers a section built switched off; the next test
    // covers the switch while it is shown.
    bench.registered().choices().setOff(true);
    QWidget *section = open();
    EXPECT_EQ(shownKeys(section),
              (QStringList{u"desk-ai-heading"_s, u"desk-ai-off"_s, u"desk-ai-off-note"_s,
                           u"desk-ai-off-row"_s}));
    EXPECT_EQ(textOf(u"desk-ai-heading"_s, section), u"AI"_s);
    EXPECT_TRUE(keyed<DeskToggle>(u"desk-ai-off"_s, section)->value());
    EXPECT_EQ(textOf(u"desk-ai-off-note"_s, section),
              u"No AI anywhere in the app: no buttons, no names written for you, no suggestions, and the "
              "on-device model is not loaded."_s);
    int dividers = 0;
    // The divider has no key, so it is told by its shape: shown, unnamed, one pixel high and no
    // label. Each match adds 1 to the sum.
    for (QWidget *each : section->findChildren<QWidget *>())
        dividers += each->isVisibleTo(section) && each->height() == 1 && each->objectName().isEmpty()
            && !qobject_cast<QLabel *>(each);
    EXPECT_EQ(dividers, 1);
}

TEST_F(DeskAiCloudSectionTest, ATapOnTheSwitchOrItsRowSetsTheChoice)
{
    DesktopAi &ai = bench.registered();
    QWidget *section = open();
    // Makes sure the row is there at first, so that its absence after the tap means something.
    ASSERT_TRUE(keyed(u"desk-ai-consent-state"_s, section));
    tap(keyed(u"desk-ai-off"_s, section));
    EXPECT_TRUE(ai.choices().off());
    // The choice changes with the tap, but the widgets follow only after the queued events have
    // run.
    settle();
    EXPECT_FALSE(keyed(u"desk-ai-consent-state"_s, section)) << "only the switched-off part is left";
    EXPECT_TRUE(keyed<DeskToggle>(u"desk-ai-off"_s, section)->value());

    // The label's end of the row, away from the toggle.
    QWidget *row = keyed(u"desk-ai-off-row"_s, section);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(4, row->height() / 2));
    EXPECT_FALSE(ai.choices().off());
    settle();
    EXPECT_TRUE(keyed(u"desk-ai-consent-state"_s, section));
}

TEST_F(DeskAiCloudSectionTest, AComputerRefusedForMemoryGetsNoWhereRowsAndTheMemoryNote)
{
    // Set before registered(), so that the AI is made on a computer with this much memory.
    bench.memoryMb = 4096;
    bench.registered();
    QWidget *section = open();
    EXPECT_TRUE(whereRows(section).isEmpty());
    EXPECT_FALSE(keyed(u"desk-ai-model-row"_s, section));
    EXPECT_TRUE(keyed(u"desk-ai-model-refused"_s, section));
    bool noted = false;
    // The note has no key of its own, so every label within the refusal is searched for its words.
    for (QLabel *label : keyed(u"desk-ai-model-refused"_s, section)->findChildren<QLabel *>())
        noted = noted || label->text() == u"This model needs a computer with more memory."_s;
    EXPECT_TRUE(noted);
    EXPECT_TRUE(keyed(u"desk-ai-consent-state"_s, section)) << "the cloud part stays";
}

TEST_F(DeskAiCloudSectionTest, EveryActionWithTwoDoorsGetsARowInOrder)
{
    bench.registered();
    QWidget *section = open();
    QStringList inOrder;
    // The keys stand in the order expected on the screen, which the loop below compares with the
    // real positions.
    for (const QString &key : {u"desk-ai-where-translate"_s, u"desk-ai-where-fix"_s,
                               u"desk-ai-where-rewrite"_s, u"desk-ai-where-write"_s}) {
        QWidget *row = keyed(key, section);
        ASSERT_TRUE(row) << key.toStdString();
        inOrder.append(key);
        EXPECT_EQ(keyed<DeskButton>(key + u"-choice"_s, section)->label(), u"Ask every time"_s);
    }
    // Compares each row with the one before it, three pairs for four rows. Mapping to the section
    // gives a shared origin even if the rows have different parents.
    for (int index = 1; index < inOrder.size(); ++index)
        EXPECT_LT(keyed(inOrder[index - 1], section)->mapTo(section, QPoint()).y(),
                  keyed(inOrder[index], section)->mapTo(section, QPoint()).y());
    // The assistant gets no row, unlike the four actions above.
    EXPECT_FALSE(keyed(u"desk-ai-where-assistant"_s, section));
}

TEST_F(DeskAiCloudSectionTest, AStoredAutomaticShowsOnTheButtonAndAsTheCheckedEntry)
{
    // With the pack in place before the AI is registered, the device is ready, and the menu has
    // all four entries.
    bench.placePack();
    DesktopAi &ai = bench.registered();
    ASSERT_TRUE(ai.deviceReadyFor(AiAction::fix));
    ai.choices().choose(AiAction::fix, AiWhere::automatic);
    auto *section = open();
    auto *choice = keyed<DeskButton>(u"desk-ai-where-fix-choice"_s, section);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->label(), u"Automatic"_s);

    tap(choice);
    DeskMenu *menu = section->openMenu();
    ASSERT_TRUE(menu);
    QStringList labels;
    QStringList icons;
    for (DeskMenuRow *row : menu->rows()) {
        labels.append(row->action().label);
        icons.append(row->action().icon);
    }
    EXPECT_EQ(labels,
              (QStringList{u"Ask every time"_s, u"On this device"_s, u"In the cloud"_s, u"Automatic"_s}));
    // The stored choice shows the check in place of its own icon; the other entries keep theirs.
    EXPECT_EQ(icons, (QStringList{u"help"_s, u"monitor"_s, u"cloud"_s, u"check"_s}));

    // closeWith() takes the position in the menu: 2 is "In the cloud" in the list above, and 0
    // further down is "Ask every time".
    menu->closeWith(2);
    EXPECT_EQ(ai.choices().whereFor(AiAction::fix), AiWhere::cloud);
    settle();
    EXPECT_EQ(keyed<DeskButton>(u"desk-ai-where-fix-choice"_s, section)->label(), u"In the cloud"_s);

    // The button is looked up again, since the one tapped before may have been replaced after the
    // choice.
    tap(keyed(u"desk-ai-where-fix-choice"_s, section));
    ASSERT_TRUE(section->openMenu());
    section->openMenu()->closeWith(0);
    // Asking every time is not a stored value but the lack of one, so whereFor() has to come back
    // empty.
    EXPECT_EQ(ai.choices().whereFor(AiAction::fix), std::nullopt) << "no choice removes the stored one";
}

TEST_F(DeskAiCloudSectionTest, TheMenuOffersThisDeviceOnlyWhileItsEngineIsAvailable)
{
    // No pack is placed here, so the entry for this device is missing and the later ones move up:
    // the cloud is at position 1, not 2.
    bench.registered();
    auto *section = open();
    tap(keyed(u"desk-ai-where-rewrite-choice"_s, section));
    DeskMenu *menu = section->openMenu();
    ASSERT_TRUE(menu);
    QStringList labels;
    for (DeskMenuRow *row : menu->rows())
        labels.append(row->action().label);
    EXPECT_EQ(labels, (QStringList{u"Ask every time"_s, u"In the cloud"_s, u"Automatic"_s}));
    EXPECT_EQ(menu->rows().first()->action().icon, u"check"_s) << "nothing stored: asking is the choice";
    // Closes the menu without a pick.
    menu->closeWith(std::nullopt);
}

TEST_F(DeskAiCloudSectionTest, RevokeTakesBackBothConsentsAndTheStateAsksFirst)
{
    DesktopAi &ai = bench.registered();
    // One consent is given to be remembered and the other for this run alone, so a single revoke
    // has to deal with both kinds.
    ai.router().consent().allow(true);
    ai.router().textConsent().allow(false);
    auto *section = open();
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Allowed"_s);
    tap(keyed(u"desk-ai-revoke"_s, section));
    EXPECT_FALSE(ai.router().consent().allowed());
    EXPECT_FALSE(ai.router().textConsent().allowed());
    // The preferences are read as well, since a consent taken back only in memory would return
    // with the next start. The text consent must read false too, though it was given for this run
    // alone.
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.cloudConsent"_s), false);
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.textCloudConsent"_s), false);
    settle();
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Asks first"_s);
    EXPECT_FALSE(keyed(u"desk-ai-revoke"_s, section));
}

TEST_F(DeskAiCloudSectionTest, ARememberedChatConsentShowsRevokeWhichTakesItBack)
{
    DesktopAi &ai = bench.registered();
    // The chat consent is a pointer and may be missing, so the test stops here rather than use a
    // null one.
    ASSERT_TRUE(ai.chatConsent());
    ai.chatConsent()->allow(AiProvider::openai);
    auto *section = open();
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Allowed"_s);
    tap(keyed(u"desk-ai-revoke"_s, section));
    EXPECT_FALSE(ai.chatConsent()->anyAllowed());
    // Only one provider was allowed, yet revoking must write false for both providers and for the
    // two cloud consents.
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.chatConsent.openai"_s), false);
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.chatConsent.anthropic"_s), false);
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.cloudConsent"_s), false);
    EXPECT_EQ(bench.preferences.getBool(u"desk.ai.textCloudConsent"_s), false);
    settle();
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Asks first"_s);
    EXPECT_FALSE(keyed(u"desk-ai-revoke"_s, section));
}

TEST_F(DeskAiCloudSectionTest, AChatConsentGivenWhileShownReadsAllowed)
{
    DesktopAi &ai = bench.registered();
    auto *section = open();
    EXPECT_FALSE(keyed(u"desk-ai-revoke"_s, section));
    // There is no settle() before the checks, so the section has to follow the consent at once and
    // not from the event loop.
    ai.chatConsent()->allow(AiProvider::anthropic);
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Allowed"_s);
    EXPECT_TRUE(keyed(u"desk-ai-revoke"_s, section));
}

TEST_F(DeskAiCloudSectionTest, AConsentForThisRunAloneReadsAllowed)
{
    DesktopAi &ai = bench.registered();
    auto *section = open();
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Asks first"_s);
    EXPECT_FALSE(keyed(u"desk-ai-revoke"_s, section));
    // False gives the consent without remembering it. It must still count as allowed and offer the
    // revoke button, as it holds until the app ends.
    ai.router().textConsent().allow(false);
    EXPECT_EQ(textOf(u"desk-ai-consent-state"_s, section), u"Allowed"_s);
    EXPECT_TRUE(keyed(u"desk-ai-revoke"_s, section));
}

TEST_F(DeskAiCloudSectionTest, TheModelDownloadsOnlyWhenThePrepareButtonIsPressed)
{
    DesktopAi &ai = bench.registered();
    auto *section = open();
    // The test pack has 20 MiB, which is 20971520 bytes or 20.97 million, shown as 21 MB.
    EXPECT_EQ(textOf(u"desk-ai-model-status"_s, section), u"On-device AI · 21 MB"_s);
    // Building, rebuilding and waiting start no transfer.
    ai.choices().choose(AiAction::fix, AiWhere::cloud);
    // Gives a transfer that was started by mistake, even a delayed one, time to reach the server
    // before its requests are counted.
    QTest::qWait(100);
    EXPECT_TRUE(bench.server.requests().isEmpty());
    EXPECT_FALSE(ai.model().installed());

    auto *prepare = keyed<DeskButton>(u"desk-ai-model-action"_s, section);
    ASSERT_TRUE(prepare);
    EXPECT_EQ(prepare->label(), u"Prepare"_s);
    tap(prepare);
    ASSERT_TRUE(waitUntil([&] { return ai.model().installed(); }));
    // One press makes one request; a second would mean that the download was started twice.
    EXPECT_EQ(bench.server.requests().size(), 1);
    // Waited for on its own, since the section may redraw later than the model reports itself
    // installed.
    ASSERT_TRUE(waitUntil([&] {
        return textOf(u"desk-ai-model-status"_s, section) == u"On-device AI · Ready offline"_s;
    }));
    EXPECT_FALSE(keyed(u"desk-ai-model-action"_s, section));
    EXPECT_TRUE(keyed(u"desk-ai-model-remove"_s, section));
}

TEST_F(DeskAiCloudSectionTest, ARunningDownloadShowsItsPercentAndBarAndPausesToAPartialFile)
{
    DesktopAi &ai = bench.registered();
    auto *section = open();
    // Holds the transfer at 9961472 of 20971520 bytes, 47.5 percent, so that the running state
    // lasts long enough to be looked at.
    bench.downloadHeldAt(9 * 1024 * 1024 + 512 * 1024); // of 20 MiB
    // The percent is taken from the model at the moment of the check and not written down, as the
    // amount received so far can differ. The separate checks for more than 0 keep an idle model
    // from passing.
    const auto percentShown = [&]() -> QString {
        return u"On-device AI · "_s + QString::number(DeskAiModelLine::of(ai.model()).percent()) + u'%';
    };
    ASSERT_TRUE(waitUntil([&] { return keyed(u"desk-ai-model-progress"_s, section) != nullptr; }));
    EXPECT_GT(DeskAiModelLine::of(ai.model()).percent(), 0);
    EXPECT_EQ(textOf(u"desk-ai-model-status"_s, section), percentShown());
    auto *pause = keyed<DeskButton>(u"desk-ai-model-action"_s, section);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->label(), u"Pause"_s);
    EXPECT_FALSE(keyed(u"desk-ai-model-remove"_s, section));

    tap(pause);
    bench.pauseHeldDownload();
    settle();
    // After the pause the row offers "Resume" and the remove button, which was missing during the
    // download, and the bar is gone.
    EXPECT_EQ(DeskAiModelLine::of(ai.model()).face, DeskAiModelFace::partial);
    EXPECT_GT(DeskAiModelLine::of(ai.model()).percent(), 0) << "part of the file stays on disk";
    EXPECT_EQ(textOf(u"desk-ai-model-status"_s, section), percentShown());
    EXPECT_EQ(keyed<DeskButton>(u"desk-ai-model-action"_s, section)->label(), u"Resume"_s);
    EXPECT_TRUE(keyed(u"desk-ai-model-remove"_s, section));
    EXPECT_FALSE(keyed(u"desk-ai-model-progress"_s, section));
    EXPECT_FALSE(ai.model().installed());
}

/// The model row in each state of the pack, by its line.
struct RowCase {
    const char *name;
    DeskAiModelLine line;
    QString key;           ///< the row's own key
    QString status;        ///< the line's text; empty: none
    QString action;        ///< the action's label; empty: none
    bool remove = false;   ///< a remove button
    bool progress = false; ///< the bar
    QString note;          ///< the refusal's note
};

// Joins the section fixture with a RowCase parameter, so that each state runs as a test of its own
// with a fresh window.
class DeskAiModelRowCases : public DeskAiSectionFixture, public ::testing::WithParamInterface<RowCase>
{};

// Builds the row straight from a line, with counters as its callbacks, so no model or server takes
// part. It compares what is shown with the case first and taps the buttons last, so that the
// counts can prove that showing alone calls nothing.
TEST_P(DeskAiModelRowCases, ShowsTheStatusAndTheButtonsOfItsState)
{
    const RowCase &row = GetParam();
    int downloads = 0;
    int pauses = 0;
    int removals = 0;
    auto *shown = new DeskAiModelRow(
        row.line,
        {.download = [&] { ++downloads; }, .pause = [&] { ++pauses; }, .remove = [&] { ++removals; }},
        window.get());
    shown->resize(560, shown->sizeHint().height());
    shown->show();
    EXPECT_EQ(shown->objectName(), row.key);
    EXPECT_EQ(textOf(u"desk-ai-model-status"_s, shown), row.status);
    auto *action = keyed<DeskButton>(u"desk-ai-model-action"_s, shown);
    // A missing button reads as an empty label, so one comparison covers both the wrong label and
    // a button that should not be there.
    EXPECT_EQ(action ? action->label() : QString(), row.action);
    auto *remove = keyed<DeskButton>(u"desk-ai-model-remove"_s, shown);
    EXPECT_EQ(remove != nullptr, row.remove);
    if (remove) {
        EXPECT_EQ(remove->label(), u"Remove"_s);
    }
    EXPECT_EQ(keyed(u"desk-ai-model-progress"_s, shown) != nullptr, row.progress);
    QString note;
    // The labels are gathered only when no status is expected, as they would otherwise include the
    // status itself. For a case with neither status nor note this also proves that no label shows
    // any words.
    if (row.status.isEmpty()) {
        for (QLabel *label : shown->findChildren<QLabel *>())
            note += label->text();
    }
    EXPECT_EQ(note, row.note);
    EXPECT_EQ(downloads + pauses + removals, 0) << "showing a state starts nothing";

    if (action) {
        tap(action);
        // One button serves two callbacks: it pauses while downloading and downloads in the other
        // states, whether it reads "Prepare", "Resume" or "Retry". Both counters are checked, so a
        // tap that calls the wrong one fails.
        const bool pausing = row.line.face == DeskAiModelFace::downloading;
        EXPECT_EQ(downloads, pausing ? 0 : 1);
        EXPECT_EQ(pauses, pausing ? 1 : 0);
    }
    if (remove) {
        // The partial case has both buttons, so the removal has a counter of its own and is not
        // mixed up with the tap before it.
        tap(remove);
        EXPECT_EQ(removals, 1);
    }
}

// 2489.894016 million bytes, which the row that is not yet downloaded shows as 2490 MB.
constexpr qint64 packBytes = 2489894016;

// Fields left out keep the defaults of RowCase: no remove button, no bar, no note. A progress of
// 0.4567 must read 45%, so the percent is cut off and not rounded to 46. The last case gives no
// face, and its row keeps its key but shows no status and no button. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, DeskAiModelRowCases,
    ::testing::Values(
        RowCase{"notInstalled",
                {.face = DeskAiModelFace::notDownloaded, .bytes = packBytes},
                u"desk-ai-model-row"_s,
                u"On-device AI · 2490 MB"_s,
                u"Prepare"_s},
        RowCase{"partial",
                {.face = DeskAiModelFace::partial, .progress = 0.25, .bytes = packBytes},
                u"desk-ai-model-row"_s,
                u"On-device AI · 25%"_s,
                u"Resume"_s,
                true},
        RowCase{"downloading",
                {.face = DeskAiModelFace::downloading, .progress = 0.4567, .bytes = packBytes},
                u"desk-ai-model-row"_s,
                u"On-device AI · 45%"_s,
                u"Pause"_s,
                false,
                true},
        RowCase{"installed",
                {.face = DeskAiModelFace::installed, .bytes = packBytes},
                u"desk-ai-model-row"_s,
                u"On-device AI · Ready offline"_s,
                QString(),
                true},
        RowCase{
            "failed",
            {.face = DeskAiModelFace::failed, .failure = ModelFailureKind::connection, .bytes = packBytes},
            u"desk-ai-model-row"_s,
            u"On-device AI · The pack could not be downloaded. Check the connection and try again."_s,
            u"Retry"_s},
        RowCase{"refusedForMemory",
                {.face = DeskAiModelFace::needsMemory, .bytes = packBytes},
                u"desk-ai-model-refused"_s,
                QString(),
                QString(),
                false,
                false,
                u"This model needs a computer with more memory."_s},
        RowCase{"refusedOtherwise",
                {.face = DeskAiModelFace::unavailable, .bytes = packBytes},
                u"desk-ai-model-refused"_s,
                QString(),
                QString(),
                false,
                false,
                u"The model is not available on this device."_s},
        RowCase{"notJudged", {.bytes = packBytes}, u"desk-ai-model-row"_s, QString(), QString()}),
    [](const ::testing::TestParamInfo<RowCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace kestrovale::testing
