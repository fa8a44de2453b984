// The editor's AI menu, passage tools and panel hooks over a scripted
// engine in virtual time: which entries show, what an answer writes, what
// "Undo" takes back, and that a failed or empty answer leaves the text as
// it was.
#include "editor_ai_bench.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor_ai/editor_ai_hooks.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Blank lines separate the blocks, so blocks 0, 1 and 2 begin with "First", "Second" and "Third".
// The tests select by these indexes.
const QString threeParagraphs = u"First one here\n\nSecond one here\n\nThird one here"_s;

// The hooks are destroyed before the base class runs the clock out, so a run still pending at the
// end of a test resumes without them. With aiOn false the hooks get a null engine, while the bench
// keeps its own and tests can still set its flags.
struct Screen : EditorAiBench {
    explicit Screen(Script script, std::optional<QString> remoteEditor = std::nullopt, bool aiOn = true)
        : EditorAiBench(std::move(script), std::move(remoteEditor)),
          hooks(screen, selection, aiOn ? ways : nullptr)
    {
        // Notices are stored so that a test can call undo() on one long after it was raised.
        QObject::connect(&hooks, &EditorAiHooks::noticed, &hooks,
                         [this](const EditorAiNotice &notice) { notices.append(notice); });
        QObject::connect(&hooks, &EditorAiHooks::settingsWanted, &hooks, [this] { ++settings; });
    }

    EditorAiHooks hooks;
    QList<EditorAiNotice> notices;
    int settings = 0;
};

// The defaults describe a screen where everything is available, so a row names just what it takes
// away and the entries left over.
struct MenuRow {
    std::string name;
    bool aiOn = true;
    bool linked = false;
    bool readOnly = false;
    bool textTools = true;
    bool translate = true;
    QList<EditorAiEntry> entries;
};

const MenuRow menuRows[] = {
    {.name = "every entry",
     .entries = {EditorAiEntry::fix, EditorAiEntry::rewrite, EditorAiEntry::translate,
                 EditorAiEntry::settings}},
    {.name = "AI switched off shows no menu", .aiOn = false, .entries = {}},
    {.name = "a linked file offers translate but no text tools",
     .linked = true,
     .entries = {EditorAiEntry::translate, EditorAiEntry::settings}},
    {.name = "read-only offers only the settings", .readOnly = true, .entries = {EditorAiEntry::settings}},
    {.name = "text tools not offered",
     .textTools = false,
     .entries = {EditorAiEntry::translate, EditorAiEntry::settings}},
    {.name = "no door for translation",
     .translate = false,
     .entries = {EditorAiEntry::fix, EditorAiEntry::rewrite, EditorAiEntry::settings}},
};

class AiMenu : public ::testing::TestWithParam<MenuRow>
{};

TEST_P(AiMenu, ShowsTheEntriesTheScreenCanRun)
{
    const MenuRow &row = GetParam();
    Script script = plainScript(threeParagraphs);
    if (row.linked) {
        script = Script(ScriptFields{.id = u"file_1"_s,
                                     .source = ScriptSource::file,
                                     .languageCode = u"en"_s,
                                     .text = threeParagraphs,
                                     .sourceText = threeParagraphs + u"\n"_s});
    }
    // A remote editor's name is what makes the screen read-only in these tests.
    Screen s(script, row.readOnly ? std::optional(u"Studio iPad"_s) : std::nullopt, row.aiOn);
    // Set after the hooks were built, so the menu has to read the engine's flags when asked and
    // not keep those it saw at construction.
    s.ways->now.textToolsOffered = row.textTools;
    s.ways->now.translateOffered = row.translate;
    EXPECT_EQ(s.hooks.menuEntries(), row.entries);
    // The fix entry stands for the text tools: toolsOffered() must be true in exactly the rows
    // that list it.
    EXPECT_EQ(s.hooks.toolsOffered(), row.entries.contains(EditorAiEntry::fix));
}

INSTANTIATE_TEST_SUITE_P(Rows, AiMenu, ::testing::ValuesIn(menuRows), kestrovale::testing::RowName());

TEST(AiMenuEntries, TranslateAndSettingsAskTheScreen)
{
    Screen s(plainScript(threeParagraphs));
    int versions = 0;
    QObject::connect(&s.hooks, &EditorAiHooks::versionsWanted, &s.hooks, [&versions] { ++versions; });
    s.hooks.choose(EditorAiEntry::translate);
    s.hooks.choose(EditorAiEntry::settings);
    EXPECT_EQ(versions, 1);
    EXPECT_EQ(s.settings, 1);
}

// In these rows a tool runs when there is device text, or cloud text that is also usable. Cloud
// text marked unusable counts as no engine.
struct EnginesRow {
    std::string name;
    bool deviceText;
    bool cloudText;
    bool cloudUsable;
    bool runs;
};

const EnginesRow enginesRows[] = {
    {"on this computer", true, false, false, true},
    {"in the cloud", false, true, true, true},
    {"a cloud marked out goes to the settings", false, true, false, false},
    {"no engine goes to the settings", false, false, false, false},
};

class MissingEngines : public ::testing::TestWithParam<EnginesRow>
{};

TEST_P(MissingEngines, LeadToTheSettingsNeverToAnError)
{
    const EnginesRow &row = GetParam();
    // Both ways of asking are covered: with a selection the tool gets part of one block, without
    // one it gets the whole text. The missing engine has to be noticed on either path.
    for (const bool severalParagraphs : {false, true}) {
        Screen s(plainScript(threeParagraphs));
        s.ways->now.deviceText = row.deviceText;
        s.ways->now.cloudText = row.cloudText;
        s.ways->now.cloudUsable = row.cloudUsable;
        if (!severalParagraphs)
            s.select(0, 0, 5);
        s.hooks.askAiHere(PassageTool::fix);
        // Ten times the scripted tool time, so a run that did start has also finished before the
        // checks.
        s.advance(1s);
        EXPECT_EQ(s.ways->passages.size(), row.runs ? 1 : 0) << severalParagraphs;
        EXPECT_EQ(s.settings, row.runs ? 0 : 1) << severalParagraphs;
        // This holds for the rows that run as well: no answer was queued, so the engine returns
        // none, which is treated as a dismissed dialog.
        EXPECT_TRUE(s.notices.isEmpty()) << severalParagraphs;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingEngines, ::testing::ValuesIn(enginesRows),
                         kestrovale::testing::RowName());

TEST(AskAi, ASelectionIsRewrittenAsOneBlockAndUndoTakesItBack)
{
    Screen s(plainScript(threeParagraphs));
    // Characters 0 to 6 of the second block are the word "Second".
    s.select(1, 0, 6);
    // The answer carries outer spaces and a blank line on purpose. The spaces must go, and the
    // blank line must shrink to a single line break, because a blank line would split the block in
    // two: "Second one here" becomes "The other\nsecond one here".
    s.ways->answers.push_back(u"  The other\n\nsecond "_s);
    s.hooks.askAiHere(PassageTool::rewrite);
    // The engine notes the passage before its first wait, so it can be checked without moving the
    // clock.
    ASSERT_EQ(s.ways->passages.size(), 1);
    EXPECT_EQ(s.ways->passages[0].words(), u"Second"_s);
    EXPECT_EQ(s.document.rawText(), threeParagraphs) << "nothing changes before the answer";
    s.advance(100ms);
    EXPECT_EQ(s.document.rawText(), u"First one here\n\nThe other\nsecond one here\n\nThird one here"_s);
    ASSERT_EQ(s.notices.size(), 1);
    ASSERT_TRUE(s.notices[0].applied);
    s.notices[0].undo();
    EXPECT_EQ(s.document.rawText(), threeParagraphs);
}

TEST(AskAi, APassageChangedDuringTheDialogIsLeftAlone)
{
    Screen s(plainScript(threeParagraphs));
    s.select(1, 0, 6);
    s.ways->answers.push_back(u"Other"_s);
    s.hooks.askAiHere(PassageTool::fix);
    FormattedTextController &c = s.document.block(1).controller();
    // Edits the block while the answer is pending. Positions 0 to 6 now read "Sec on" instead of
    // "Second", so writing "Other" there would damage the user's new text; the answer is dropped
    // and a notice reports that it was not applied.
    c.setValue({.text = u"Sec ond one here"_s, .selection = TextSelection::collapsed(0)});
    s.advance(100ms);
    EXPECT_EQ(s.document.rawText(), u"First one here\n\nSec ond one here\n\nThird one here"_s);
    ASSERT_EQ(s.notices.size(), 1);
    EXPECT_FALSE(s.notices[0].applied);
}

TEST(AskAi, ADismissedDialogOrAGoneScreenDoesNothing)
{
    {
        Screen s(plainScript(threeParagraphs));
        s.select(1, 0, 6);
        // An empty optional is a dismissed dialog, unlike a blank string, which is a failed answer
        // and raises a notice.
        s.ways->answers.push_back(std::nullopt);
        s.hooks.askAiHere(PassageTool::fix);
        s.advance(100ms);
        EXPECT_TRUE(s.notices.isEmpty());
        EXPECT_EQ(s.document.rawText(), threeParagraphs);
    }
    // The hooks are held apart from the bench here so that they can be destroyed on their own
    // while the screen, the document and the clock live on.
    auto bench = std::make_unique<EditorAiBench>(plainScript(threeParagraphs));
    auto hooks = std::make_unique<EditorAiHooks>(bench->screen, bench->selection, bench->ways);
    int notices = 0;
    QObject::connect(hooks.get(), &EditorAiHooks::noticed, [&notices] { ++notices; });
    bench->select(1, 0, 6);
    bench->ways->answers.push_back(u"Other"_s);
    hooks->askAiHere(PassageTool::fix);
    // The run is still waiting on the clock at this point. Advancing it resumes the run with the
    // hooks gone, and the answer "Other" must then neither raise a notice nor reach the document.
    hooks.reset();
    bench->advance(100ms);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(bench->document.rawText(), threeParagraphs);
}

// The optional flag has three outcomes: true for an applied answer, false for a notice that
// nothing was applied, and none when no notice may appear.
struct ParagraphsRow {
    std::string name;
    QString answer;
    QString after;
    /// None: no notice at all.
    std::optional<bool> applied;
};

// Pieces are divided by blank lines and matched to paragraphs by count. "Alpha\n\nBeta" gives two
// pieces for three paragraphs, so not even the first two are written; a partial rewrite would
// leave old and new text mixed.
const ParagraphsRow paragraphsRows[] = {
    {"three pieces rewrite three paragraphs", u"Alpha\n\nBeta\n\nGamma"_s, u"Alpha\n\nBeta\n\nGamma"_s, true},
    {"two pieces for three paragraphs change nothing", u"Alpha\n\nBeta"_s, threeParagraphs, false},
    {"an answer equal to the text changes nothing silently", threeParagraphs, threeParagraphs, std::nullopt},
    {"a blank answer fails", u" \n "_s, threeParagraphs, false},
};

class SeveralParagraphs : public ::testing::TestWithParam<ParagraphsRow>
{};

TEST_P(SeveralParagraphs, AreRewrittenOnlyWhenEveryPieceHasItsParagraph)
{
    const ParagraphsRow &row = GetParam();
    Screen s(plainScript(threeParagraphs));
    s.ways->answers.push_back(row.answer);
    // Nothing is selected, so the tool takes all three paragraphs.
    s.hooks.askAiHere(PassageTool::rewrite);
    ASSERT_EQ(s.ways->passages.size(), 1);
    EXPECT_EQ(s.ways->passages[0].text, threeParagraphs) << "the paragraphs go as one passage";
    EXPECT_EQ(s.ways->passages[0].words(), threeParagraphs);
    s.advance(100ms);
    EXPECT_EQ(s.document.rawText(), row.after);
    if (row.applied) {
        ASSERT_EQ(s.notices.size(), 1);
        EXPECT_EQ(s.notices[0].applied, *row.applied);
    } else {
        EXPECT_TRUE(s.notices.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SeveralParagraphs, ::testing::ValuesIn(paragraphsRows),
                         kestrovale::testing::RowName());

TEST(SeveralParagraphsUndo, PutsTheParagraphsBackFromTheLastToTheFirst)
{
    Screen s(plainScript(threeParagraphs));
    s.ways->answers.push_back(u"Alpha\n\nBeta\n\nGamma"_s);
    s.hooks.askAiHere(PassageTool::rewrite);
    s.advance(1s);
    ASSERT_EQ(s.notices.size(), 1);
    ASSERT_FALSE(s.saves.isEmpty());
    ASSERT_EQ(s.saves.back().text(), u"Alpha\n\nBeta\n\nGamma"_s);
    QStringList written;
    // Connected after the rewrite, so the list records the steps of the undo alone.
    QObject::connect(&s.document, &DocModel::formatted,
                     [&written](const QString &text, const ScriptFormat &) { written.append(text); });
    s.notices[0].undo();
    // One write per paragraph, with "Gamma" put back first and "Alpha" last. The intermediate
    // texts are checked because the final text would be the same in any order.
    EXPECT_EQ(written,
              (QStringList{u"Alpha\n\nBeta\n\nThird one here"_s,
                           u"Alpha\n\nSecond one here\n\nThird one here"_s, threeParagraphs}));
    // The undo has to reach a save too, or the stored script would keep the rewritten text.
    s.advance(1s);
    ASSERT_FALSE(s.saves.isEmpty());
    EXPECT_EQ(s.saves.back().text(), threeParagraphs);
}

TEST(ReplaceDocument, KeepsTheOldTextAndFormatForUndo)
{
    const QString text = u"Bold start\n\nItalic middle"_s;
    Screen s(plainScript(text));
    FormattedTextController &c = s.document.block(0).controller();
    // Characters 0 to 4 are the word "Bold"; making them bold gives the screen a format with at
    // least one run to lose and regain.
    c.setValue({.text = c.text(), .selection = {0, 4}});
    c.toggle(FormatStyle::bold);
    ASSERT_TRUE(s.screen.format());
    const ScriptFormat formatted = *s.screen.format();
    ASSERT_FALSE(formatted.runs().isEmpty());

    const AiPanelEditor editor = s.hooks.panelEditor();
    // Outer spaces and the line break are trimmed before writing. The old format must go as well,
    // since its runs refer to positions in the replaced text.
    editor.replaceDocument(u"  A text the AI wrote \n"_s);
    EXPECT_EQ(s.screen.rawText(), u"A text the AI wrote"_s);
    ASSERT_TRUE(s.screen.format());
    EXPECT_TRUE(s.screen.format()->runs().isEmpty());
    ASSERT_EQ(s.notices.size(), 1);
    ASSERT_TRUE(s.notices[0].applied);
    s.advance(1s);
    ASSERT_FALSE(s.saves.isEmpty());
    EXPECT_EQ(s.saves.back().text(), u"A text the AI wrote"_s);

    s.notices[0].undo();
    EXPECT_EQ(s.screen.rawText(), text);
    ASSERT_TRUE(s.screen.format());
    // Bringing the old text back must not cost the block its earlier history: one more undo in
    // that block removes the bold and leaves no runs.
    EXPECT_EQ(s.screen.format()->runs(), formatted.runs());
    // The bold is still the block's own step to undo.
    EXPECT_TRUE(s.document.undoIn(s.document.block(0).serial()));
    EXPECT_TRUE(s.screen.format()->runs().isEmpty());
}

TEST(ReplaceDocument, AnAnswerEqualToTheTextSavesNothing)
{
    // Three answers that must count as no change: the same text, the same text padded with spaces
    // and line breaks, and a blank one. Trimming has to come before the comparison for the second
    // to match.
    for (const QString &answer :
         QStringList{threeParagraphs, u"\n  "_s + threeParagraphs + u"  \n"_s, u"   "_s}) {
        Screen s(plainScript(threeParagraphs));
        s.hooks.panelEditor().replaceDocument(answer);
        s.advance(2s);
        EXPECT_TRUE(s.saves.isEmpty());
        EXPECT_TRUE(s.notices.isEmpty());
        // An empty undo step would make the user's next undo appear to do nothing.
        EXPECT_FALSE(s.document.history().canUndo());
    }
}

TEST(PanelEditor, ReadOnlyGivesOnlyTheText)
{
    Screen s(plainScript(threeParagraphs), u"Studio iPad"_s);
    const AiPanelEditor editor = s.hooks.panelEditor();
    EXPECT_EQ(editor.scriptText(), threeParagraphs);
    // These check the callables themselves without calling them. On a read-only screen they are
    // unset, so code using this editor has to test one before calling it.
    EXPECT_FALSE(editor.captureSelection);
    EXPECT_FALSE(editor.applySelection);
    EXPECT_FALSE(editor.replaceDocument);
    EXPECT_FALSE(editor.highlightTarget);
    EXPECT_FALSE(editor.previewEdit);
}

TEST(PanelEditor, CapturesPreviewsHighlightsAndApplies)
{
    Screen s(plainScript(threeParagraphs));
    const AiPanelEditor editor = s.hooks.panelEditor();
    s.select(2, 0, 5);
    const std::optional<AiSelectionCapture> capture = editor.captureSelection();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->text, u"Third"_s);

    // A highlight can name its block by a captured target or by words quoted from it: "Second one"
    // finds block 1. An empty highlight clears the mark.
    editor.highlightTarget(AiHighlight(capture->target));
    EXPECT_EQ(s.selection.highlighted(), s.document.block(2).serial());
    editor.highlightTarget(AiHighlight(u"Second one"_s));
    EXPECT_EQ(s.selection.highlighted(), s.document.block(1).serial());
    editor.highlightTarget(AiHighlight());
    EXPECT_FALSE(s.selection.highlighted());

    // A preview shows the text before and after but writes nothing; the final document check would
    // show a stray change.
    editor.previewEdit(AiEditPreview{capture->target, u"Third"_s, u"Last"_s});
    ASSERT_TRUE(s.selection.preview());
    EXPECT_EQ(s.selection.preview()->before, u"Third"_s);
    EXPECT_EQ(s.selection.preview()->after, u"Last"_s);
    editor.previewEdit(std::nullopt);
    EXPECT_FALSE(s.selection.preview());

    // The refusal must leave the target usable, as the next call applies to the same one. That
    // call replaces just the captured "Third", giving "Last one here".
    EXPECT_FALSE(editor.applySelection(capture->target, u"  "_s)) << "a blank text is refused";
    EXPECT_TRUE(editor.applySelection(capture->target, u"Last"_s));
    EXPECT_EQ(s.document.rawText(), u"First one here\n\nSecond one here\n\nLast one here"_s);
}

} // namespace
