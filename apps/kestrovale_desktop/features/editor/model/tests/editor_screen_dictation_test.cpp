// The editor screen around dictation, in virtual time with a dictation
// panel the test answers by hand: the save before it opens, where the
// caret is carried into the stored text and back, and what the screen
// takes in afterwards.
#include "kestrovale/editor_model/testing/hand_gate.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/engine/detach.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs EditorScreenModel's text and title dictation from start to finish, with a hand-opened gate
// in place of the panel and a virtual clock in place of timers. Starting a text dictation first
// flushes the unsaved edit through onSave, which takes 20 ms; once that lands, the hook is called
// with the script's id and the caret as a position in the stored text. The hook then waits on the
// gate until the test opens it with an outcome, and the screen takes that in before its own
// coroutine returns. The gate, the recorded calls and the results live in the fixture, so loops
// over rows clear what they count.
Script scriptOf(const QString &text)
{
    return Script(ScriptFields{.id = u"s1"_s, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text});
}

// The source stands in both fields here, double spaces and CRLF included. The screen derives a
// tidier text to show, so positions in the two differ.
Script linkedOf(const QString &source)
{
    return Script(ScriptFields{.id = u"file_a"_s,
                               .title = u"notes.txt"_s,
                               .source = ScriptSource::file,
                               .languageCode = u"en"_s,
                               .text = source,
                               .sourceText = source});
}

class EditorScreenDictationTest : public ::testing::Test
{
protected:
    EditorScreenParams params(const Script &script)
    {
        return {.script = script,
                .onSave = [this](Script draft) -> QCoro::Task<SaveOutcome> {
                    // The refusal is taken when the save starts and not when it ends, so queued
                    // refusals go to saves in the order they were called. A draft joins stored
                    // only after the 20 ms and only if it was not refused.
                    std::optional<QString> refusal;
                    if (!refusals.empty()) {
                        refusal = refusals.front();
                        refusals.pop_front();
                    }
                    co_await delay(*clock, 20ms);
                    if (refusal)
                        co_return SaveFailure{*refusal};
                    stored.append(draft);
                    co_return SaveOutcome{};
                },
                .onUnsavedChanged = [this](bool unsaved) { lastUnsaved = unsaved; }};
    }
    void open(const Script &script)
    {
        model = std::make_unique<EditorScreenModel>(params(script), EditorScreenClocks{clock, clock});
    }
    // Both hooks note their arguments before they wait, so a test can check the call while the
    // panel is still open. They wait on the same gate, so one panel.open answers whichever hook is
    // waiting.
    EditorDictation dictation()
    {
        return {.dictateText = [this](QWidget *, QString id, std::optional<qsizetype> offset)
                    -> QCoro::Task<EditorDictationOutcome> {
                    textCalls.append({id, offset});
                    co_return co_await panel.wait();
                },
                .dictateTitle = [this](QWidget *, QString id) -> QCoro::Task<EditorDictationOutcome> {
                    titleCalls.append(id);
                    co_return co_await panel.wait();
                }};
    }
    void dictateText(std::optional<RawCaret> caret)
    {
        // The lambda captures nothing and takes everything as parameters. It is a temporary that
        // is gone after this statement, while the coroutine runs on; parameters are kept in the
        // coroutine's frame, captures would not be.
        detach(
            [](EditorScreenDictationTest *test, EditorScreenModel *screen, EditorDictation hooks,
               std::optional<RawCaret> at) -> QCoro::Task<void> {
                test->textResult = co_await screen->dictateText(std::move(hooks), nullptr, std::move(at));
                // Set after the result, so finished also tells a dictation that returned without a
                // value from one still waiting.
                test->finished = true;
            }(this, model.get(), dictation(), std::move(caret)),
            u"a dictation"_s);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(1'000'000);
    HandGate<EditorDictationOutcome> panel;
    QList<std::pair<QString, std::optional<qsizetype>>> textCalls;
    QStringList titleCalls;
    std::deque<QString> refusals;
    QList<Script> stored;
    std::optional<bool> lastUnsaved;
    std::optional<qsizetype> textResult;
    bool finished = false;
    std::unique_ptr<EditorScreenModel> model;

    void TearDown() override
    {
        // A dictation still waiting is answered first, while the screen it will return into
        // exists. The screen goes next, and the minute on the clock then lets a final write end.
        if (panel.waiting())
            panel.open({});
        model.reset();
        clock->advance(60s);
    }
};

TEST_F(EditorScreenDictationTest, TheCaretTravelsIntoTheStoredTextAndTheSaveLandsFirst)
{
    struct Row {
        const char *name;
        Script script;
        std::optional<RawCaret> caret;
        std::optional<qsizetype> start;
    };
    const QString source = u"First  line\r\n\r\nSecond  line\r\n"_s;
    // In the linked row the last "line" starts at 19 of the shown text: 10 letters and spaces, two
    // line breaks, then "Second ". In the source the first line has 11 characters, the two CRLF
    // pairs take 4, and "Second" with two spaces takes 8, which makes 23.
    const Row rows[] = {
        {"no caret: the panel chooses", scriptOf(u"One two."_s), std::nullopt, std::nullopt},
        {"plain text: the same offset", scriptOf(u"One two."_s), RawCaret{4, u"One two."_s}, 4},
        // The document shows «First line\n\nSecond line»; the caret before
        // the last «line» stands after the two spaces of the source.
        {"linked file: the source position", linkedOf(source), RawCaret{19, u"First line\n\nSecond line"_s},
         23},
        // The caret's text is older than the screen's: the edit before it
        // moves it along.
        {"a caret of an older text", scriptOf(u"One two."_s), RawCaret{3, u"One two"_s}, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        textCalls.clear();
        stored.clear();
        open(row.script);
        // An edit at the end, still waiting for its timer.
        model->documentChanged(model->shownText() + u"!"_s);
        dictateText(row.caret);
        EXPECT_TRUE(model->dictating());
        EXPECT_TRUE(textCalls.isEmpty()) << "the panel waits for the save";
        // One write's time, far less than the typing pause that would save by itself, so the save
        // seen here is the one the dictation asked for.
        clock->advance(20ms);
        ASSERT_EQ(stored.size(), 1);
        // A linked script carries its edit in the source, a plain one in its text, hence the
        // fallback.
        EXPECT_TRUE(stored.front().sourceText().value_or(stored.front().text()).contains(u'!'));
        ASSERT_EQ(textCalls.size(), 1);
        EXPECT_EQ(textCalls.front().first, row.script.id());
        EXPECT_EQ(textCalls.front().second, row.start);
        panel.open({});
        EXPECT_FALSE(model->dictating());
        EXPECT_FALSE(textResult) << "another outcome changes nothing";
        model.reset();
    }
}

TEST_F(EditorScreenDictationTest, ALinkedFilesDictatedWordsArriveAtTheCaretAndTheCaretStandsAfterThem)
{
    const QString source = u"First  line\r\n\r\nSecond  line\r\n"_s;
    open(linkedOf(source));
    const int revision = model->revision();
    // Nothing was typed, so there is no edit to flush and the stored text is the source as opened.
    dictateText(RawCaret{19, model->shownText()});
    clock->advance(20ms);
    ASSERT_EQ(textCalls.size(), 1);
    const qsizetype start = *textCalls.front().second;
    QString dictated = source;
    dictated.insert(start, u"big "_s);
    // The panel answers in positions of the stored text: "big " goes in at 23 and the caret comes
    // back as 27. The screen returns it as a position in the shown text, 23, just after "Second
    // big ".
    panel.open({.kind = EditorDictationOutcome::Kind::edited,
                .script = linkedOf(source).withSourceText(dictated),
                .caret = start + 4});
    ASSERT_TRUE(finished);
    ASSERT_TRUE(textResult);
    EXPECT_EQ(model->rawText(), dictated);
    EXPECT_EQ(model->shownText(), u"First line\n\nSecond big line"_s);
    EXPECT_EQ(model->shownText().left(*textResult), u"First line\n\nSecond big "_s);
    EXPECT_GT(model->revision(), revision) << "the document reloads";
    EXPECT_EQ(lastUnsaved, false);
    const qsizetype before = stored.size();
    clock->advance(5s);
    EXPECT_EQ(stored.size(), before) << "the panel stored the text; the screen does not store it again";
}

TEST_F(EditorScreenDictationTest, ARefusedLastSaveStopsTheDictationWithAnError)
{
    open(scriptOf(u"One."_s));
    // Queued before any edit, so it meets the flush that the dictation makes. With the latest
    // words not stored, the panel would work on an older text, so it must not open.
    refusals.push_back(u"disk full"_s);
    model->documentChanged(u"One two."_s);
    dictateText(RawCaret{0, u"One two."_s});
    clock->advance(20ms);
    EXPECT_TRUE(textCalls.isEmpty());
    EXPECT_TRUE(finished);
    EXPECT_FALSE(model->dictating());
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->kind, EditorNoticeKind::error);
}

TEST_F(EditorScreenDictationTest, NothingStartsReadOnlyOrWhileDictating)
{
    EditorScreenParams remote = params(scriptOf(u"One."_s));
    // A remote editor's name is what makes this screen read-only. The start has to come back at
    // once instead of waiting, which finished shows.
    remote.remoteEditor = u"Phone"_s;
    model = std::make_unique<EditorScreenModel>(std::move(remote), EditorScreenClocks{clock, clock});
    dictateText(std::nullopt);
    clock->advance(1s);
    EXPECT_TRUE(textCalls.isEmpty());
    EXPECT_TRUE(finished);

    open(scriptOf(u"One."_s));
    finished = false;
    dictateText(std::nullopt);
    // With nothing unsaved there is no save to wait for, so the panel is asked without the clock
    // moving.
    ASSERT_EQ(textCalls.size(), 1);
    finished = false;
    dictateText(std::nullopt);
    EXPECT_TRUE(finished) << "a second start returns at once";
    EXPECT_EQ(textCalls.size(), 1);
    // Ends the first dictation, which the refused second start left waiting.
    panel.open({});
}

TEST_F(EditorScreenDictationTest, TitleWordsGoIntoTheFieldAndOtherOutcomesLeaveIt)
{
    struct Row {
        const char *name;
        EditorDictationOutcome outcome;
        std::optional<qsizetype> insertAt;
        std::optional<QString> title;
    };
    // Without a position the words go to the end, and a space is put between them and the title on
    // either side: "Talk again", "short Talk".
    const Row rows[] = {
        {"words at the end",
         {.kind = EditorDictationOutcome::Kind::titleWords, .words = u"again"_s},
         std::nullopt,
         u"Talk again"_s},
        {"words at the start",
         {.kind = EditorDictationOutcome::Kind::titleWords, .words = u"short"_s},
         0,
         u"short Talk"_s},
        {"no words", {.kind = EditorDictationOutcome::Kind::other}, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        stored.clear();
        open(scriptOf(u"One."_s));
        std::optional<std::pair<QString, qsizetype>> result;
        // The result is written through a reference to a local of this loop. That holds because
        // the panel is answered further down in the same round, before the local goes away.
        detach(
            [](EditorScreenModel *screen, EditorDictation hooks, std::optional<qsizetype> at,
               std::optional<std::pair<QString, qsizetype>> &out) -> QCoro::Task<void> {
                out = co_await screen->dictateTitle(std::move(hooks), nullptr, u"Talk"_s, at);
            }(model.get(), dictation(), row.insertAt, result),
            u"a title dictation"_s);
        EXPECT_TRUE(model->dictating());
        panel.open(row.outcome);
        EXPECT_FALSE(model->dictating());
        EXPECT_EQ(result ? std::optional(result->first) : std::nullopt, row.title);
        EXPECT_EQ(model->titleText(), row.title.value_or(u"Talk"_s));
        // A second covers the typing pause and the write, so a changed title has landed by now and
        // an unchanged one has had its chance to be saved wrongly.
        clock->advance(1s);
        EXPECT_EQ(stored.size(), row.title ? 1 : 0) << "a new title is saved as typing it would be";
        model.reset();
    }
}

} // namespace
