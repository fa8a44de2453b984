// Seeded random editing of a formatted, marked document, then undo to the
// first state and redo to the last: the texts and formats must be exactly
// those of the two ends.
#include "doc_fixture.h"

#include "kestrovale/editor_model/editor_ai_edits.h"
#include "kestrovale/editor_model/marker_edits.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Five paragraphs, the second with two marker lines above its body and the fourth with one, so
// marked and unmarked blocks are both there from the first step. Counted in this raw text, markers
// included, they start at 0, 29, 78, 94 and 115.
const QString firstText
    = u"Opening words of the script\n\n##>1\n##>\"Breathe\"\nA marked paragraph with a cue"
      u"\n\nThird one here\n\n##>@0:30\nTimed line\n\nLast words"_s;

// What one end of the history is compared by. The block texts are kept beside the raw text because
// different blocks can be written as the same raw text: "A" and "B" are written alike with or
// without an empty block after them.
struct End {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    QStringList blocks;
    friend bool operator==(const End &, const End &) = default;
};

void PrintTo(const End &end, std::ostream *out)
{
    *out << "\n  text: " << end.text.toStdString() << "\n  runs:";
    for (const FormatRun &r : end.runs)
        *out << " " << r.start << "-" << r.end << ":" << r.style.bits;
    *out << "\n  sections:";
    for (const qsizetype s : end.sections)
        *out << " " << s;
    *out << "\n  blocks: " << end.blocks.join(u'|').toStdString();
}

End endOf(const RecordingModel &m)
{
    // Text, runs and sections come from the model's last write, the block texts from the live
    // blocks. A step that changed the blocks but did not write would therefore show up as a
    // mismatch.
    return {m.model.lastText(), m.model.lastFormat().runs(), m.model.lastFormat().sections(), m.blockTexts()};
}

/// An editor that is never read-only and whose focus is the current block.
struct PlainSurface : SelectionSurface {
    explicit PlainSurface(DocModel &document) : model(document) {}
    DocModel &document() override { return model; }
    bool readOnly() const override { return false; }
    std::optional<quint64> focusedBlock() const override { return model.currentSerial(); }
    void showHighlight(std::optional<quint64>) override {}
    void showPreview(const std::optional<EditPreview> &) override {}
    void revealBlock(quint64) override {}
    DocModel &model;
};

/// A chip's change, typed or pressed as the user does it.
void randomMarkerChange(RecordingModel &m, quint64 serial, QRandomGenerator &random)
{
    static const QStringList typed = {u"1:5"_s, u"abc"_s, u"0:30"_s, u"  Look up "_s, u""_s, u"12:"_s};
    const QString &text = typed[random.bounded(int(typed.size()))];
    switch (random.bounded(8)) {
    case 0:
        MarkerEdits::addCue(m.model, serial);
        // A field hands over its whole value at each key, so "abc" arrives as "a", "ab" and "abc".
        // The empty string skips the loop.
        for (qsizetype i = 1; i <= text.size(); ++i)
            MarkerEdits::typeCue(m.model, serial, text.left(i));
        break;
    case 1:
        MarkerEdits::leaveCue(m.model, serial, text);
        break;
    case 2:
        MarkerEdits::addTime(m.model, serial);
        break;
    case 3:
        for (qsizetype i = 1; i <= text.size(); ++i)
            MarkerEdits::typeTime(m.model, serial, text.left(i));
        break;
    case 4:
        MarkerEdits::leaveTime(m.model, serial, text);
        break;
    case 5:
        MarkerEdits::toggleOptional(m.model, serial);
        break;
    case 6:
        MarkerEdits::removeReader(m.model, serial);
        break;
    case 7:
        MarkerEdits::removeTime(m.model, serial);
        break;
    }
}

/// An assistant's edit of a selection, sometimes taken back at once.
void randomAppliedTarget(RecordingModel &m, qsizetype index, QRandomGenerator &random)
{
    FormattedTextController &c = m.controller(index);
    const qsizetype length = c.text().size();
    if (length == 0)
        return;
    // The start stays below the length and the end lies one to five units further, cut at the
    // length, so at least one unit is selected. With length 8, start 6 and a draw of 4, the end 11
    // becomes 8.
    const qsizetype at = random.bounded(int(length));
    c.setValue({.text = c.text(), .selection = {at, std::min(length, at + 1 + random.bounded(5))}});
    // The surface reports the current block as the focused one, so this has to come before the
    // capture for the target to be taken from the block just selected in.
    m.model.setCurrent(m.serial(index));
    PlainSurface surface(m.model);
    ScriptSelectionController controller;
    controller.attach(&surface);
    static const QStringList answers = {u" better "_s, u"four five"_s, u"x"_s};
    if (const ScriptEditTargetHandle target = controller.captureTarget()) {
        controller.applyTarget(*target, answers[random.bounded(int(answers.size()))]);
        // Typing after the take-back ends its redo, which would otherwise
        // carry a redo past the last state.
        if (random.bounded(3) == 0 && controller.undoTarget(*target))
            m.type(index, 0, u"x"_s);
    }
    controller.detach(&surface);
}

/// An assistant's rewrite of every paragraph at once, sometimes taken back
/// at once (last to first).
void randomParagraphsRewrite(RecordingModel &m, QRandomGenerator &random)
{
    PlainSurface surface(m.model);
    ScriptSelectionController controller;
    controller.attach(&surface);
    const QList<ScriptEditTargetHandle> paragraphs = controller.captureParagraphs();
    QStringList pieces;
    // About half of the paragraphs keep their text and the others get one numbered by position.
    // Three paragraphs may give "piece 0", the second one's own text and "piece 2", joined by
    // blank lines into a single answer.
    for (qsizetype i = 0; i < paragraphs.size(); ++i)
        pieces.append(random.bounded(2) == 0 ? paragraphs[i]->text() : u"piece %1"_s.arg(i));
    const EditorAiEdits::ParagraphsRewrite rewrite = EditorAiEdits::rewriteParagraphs(controller, paragraphs,
                                                                                      pieces.join(u"\n\n"_s));
    if (rewrite.outcome == EditorAiEdits::RewriteOutcome::applied && random.bounded(3) == 0
        && EditorAiEdits::undoParagraphs(controller, rewrite.applied) > 0) {
        // Looked up by serial, since an index may not outlast the rewrite and its undo; a negative
        // result means the block is not there. The unit typed next ends the redo, as after a
        // single target's take-back.
        const qsizetype first = m.model.indexOf(rewrite.applied.front()->serial());
        if (first >= 0)
            m.type(first, 0, u"x"_s);
    }
    controller.detach(&surface);
}

/// The assistant's answer for the whole text, sometimes taken back at once.
void randomWholeTextAnswer(RecordingModel &m, QRandomGenerator &random)
{
    static const QStringList answers = {u"A whole new text"_s, u"Two parts\n\nof an answer"_s,
                                        u"##>2\nMarked answer\n\nand more"_s};
    const std::optional<quint64> id = m.model.replaceText(answers[random.bounded(int(answers.size()))],
                                                          std::nullopt);
    // Without an id there is nothing to take back. After a take-back the typed unit again keeps
    // redoAll() from running past the last state.
    if (id && random.bounded(3) == 0 && m.model.takeBack(*id))
        m.type(0, 0, u"x"_s);
}

/// One random change, made as the user makes it.
void randomChange(RecordingModel &m, QRandomGenerator &random)
{
    const qsizetype index = random.bounded(int(m.model.blockCount()));
    FormattedTextController &c = m.controller(index);
    const qsizetype length = c.text().size();
    // One more than the length lets the caret stand at the end too, and leaves 0 as the only
    // choice in an empty block.
    const qsizetype at = random.bounded(int(length) + 1);
    static const QStringList words = {u" one"_s, u" two"_s, u" three"_s, u" x"_s};
    // Typing has three of the fourteen cases, splits and marker changes two each, and the other
    // kinds one each.
    switch (random.bounded(14)) {
    case 0:
    case 1:
    case 2:
        m.type(index, at, words[random.bounded(int(words.size()))]);
        break;
    case 3:
        if (length > 0) {
            const qsizetype to = std::min(length, at + 1 + random.bounded(4));
            // With length 5 and `at` 5, the start falls back to 4 and the end is cut to 5, so the
            // last unit is deleted. Without the first limit the range would start behind the text.
            m.replace(index, std::min(at, length - 1), to, QString());
        }
        break;
    case 4: {
        const qsizetype to = std::min(length, at + random.bounded(6));
        c.setValue({.text = c.text(), .selection = {at, to}});
        // The shift gives 1, 2 or 4, so one style bit is toggled at a time.
        c.toggle(1 << random.bounded(3));
        break;
    }
    case 5:
    case 6:
        // The end is zero to two units after the start, which covers a split at a caret as well as
        // one over a short selection.
        m.model.split(m.serial(index), at, std::min(length, at + random.bounded(3)));
        break;
    case 7:
        m.model.joinWithPrevious(m.serial(index));
        break;
    case 8:
        if (random.bounded(2) == 0)
            m.model.addParagraph();
        else
            m.model.removeParagraph(m.serial(index));
        break;
    case 9:
    case 10:
        randomMarkerChange(m, m.serial(index), random);
        break;
    case 11:
        randomAppliedTarget(m, index, random);
        break;
    case 12:
        randomParagraphsRewrite(m, random);
        break;
    case 13:
        randomWholeTextAnswer(m, random);
        break;
    }
}

/// Every block's own steps, then the latest structural change, until none is left.
void undoAll(DocModel &model)
{
    // A structural undo can bring back blocks that have steps of their own, so the blocks are gone
    // through again after each one. The block count is read anew on every turn because it changes
    // with the structure.
    do {
        for (qsizetype i = 0; i < model.blockCount(); ++i) {
            while (model.block(i).controller().undo()) {}
        }
    } while (model.undo());
}

void redoAll(DocModel &model)
{
    // The blocks come first here too, not in reverse: what a block can redo now was done before
    // the next structural change, and has to be back before that change is redone.
    do {
        for (qsizetype i = 0; i < model.blockCount(); ++i) {
            while (model.block(i).controller().redo()) {}
        }
    } while (model.redo());
}

// The parameter is the seed. The same seed draws the same numbers, so a failing case can be run
// again by its seed alone.
class HistoryProperty : public ::testing::TestWithParam<quint32>
{};

TEST_P(HistoryProperty, UndoReachesTheFirstStateAndRedoTheLast)
{
    RecordingModel m;
    // The runs cover "Opening", "marked" and "Timed". The section offsets 29 and 94 point at the
    // first marker line of their paragraphs, not at the bodies, which start at 47 and 103.
    const ScriptFormat format({run(0, 7, FormatStyle::bold), run(49, 55, FormatStyle::italic),
                               run(103, 108, FormatStyle::note)},
                              {29, 94}, firstText);
    ASSERT_EQ(format.sections(), (QList<qsizetype>{29, 94}));
    m.model.load(firstText, format);
    // endOf() reads the last write, so the loaded state is written once, before any edit, to have
    // a first end to compare with.
    m.model.emitChange();
    const End first = endOf(m);
    ASSERT_EQ(first.text, firstText);
    ASSERT_EQ(first.runs, format.runs());

    QRandomGenerator random(GetParam());
    for (int step = 0; step < 300; ++step) {
        randomChange(m, random);
        // The fingerprint resumed from the first changed block is that of
        // the whole text scanned afresh (a copy, which the cache does not know).
        const QString &text = m.model.lastText();
        ASSERT_TRUE(m.model.lastFormat().matches(QString(text.constData(), text.size()))) << "step " << step;
    }
    // Taken before the undo, which replaces the model's last text and format.
    const End last = endOf(m);

    undoAll(m.model);
    EXPECT_EQ(endOf(m), first);
    redoAll(m.model);
    EXPECT_EQ(endOf(m), last);
    // Equal states after the redo do not yet show that the redone steps can be undone again; this
    // second pass does.
    undoAll(m.model);
    EXPECT_EQ(endOf(m), first) << "a second round trip";
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryProperty,
                         ::testing::Values(1u, 2u, 3u, 7u, 42u, 1234u, 99991u, 31337u));

} // namespace
