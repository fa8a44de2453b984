// What the marker chips do to the document: each marker written alone and
// together, untouched paragraphs kept byte for byte, and the typed cue and
// time fields, with their focus-loss rules.
#include "doc_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor_model/marker_edits.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs marker edits on a loaded document and compares three things: the last text written back,
// the markers of the first paragraph and the number of writes. The edits find their paragraph by
// serial, and RecordingModel gathers each written text in order, so a needless write is caught as
// well as a wrong one. Some rows also check return values inside their edit. Separate tests cover
// how times are read, how typing groups into undo steps and what happens once a paragraph is gone.
struct MarkerRow {
    std::string name;
    QString text;
    std::function<void(RecordingModel &)> edit;
    /// The last text written; none when nothing was written.
    std::optional<QString> written;
    // The markers expected on the first paragraph, even when the edit works on the second.
    BlockMarkers markers;
    /// How many times the document was written back.
    int writes = 0;
};

quint64 first(RecordingModel &m)
{
    return m.serial(0);
}

// Types like a person does: the callback gets the whole field text so far, so "Go" arrives as "G"
// and then "Go".
void typeEach(RecordingModel &m, void (*typeOne)(RecordingModel &, const QString &), const QString &text)
{
    for (qsizetype i = 1; i <= text.size(); ++i)
        typeOne(m, text.left(i));
}

void typeCue(RecordingModel &m, const QString &text)
{
    MarkerEdits::typeCue(m.model, first(m), text);
}

void typeTime(RecordingModel &m, const QString &text)
{
    MarkerEdits::typeTime(m.model, first(m), text);
}

const MarkerRow markerRows[] = {
    // Each marker alone.
    {.name = "a time added to an untouched paragraph writes 0:00 on its own line",
     .text = u"Hello"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::addTime(m.model, first(m)); },
     .written = u"##>@0:00\nHello"_s,
     .markers = {.anchor = 0s},
     .writes = 1},
    {.name = "a cue typed with spaces around it is written trimmed between quotes",
     .text = u"Hello"_s,
     .edit =
         [](RecordingModel &m) {
             // Adding the cue writes nothing, each of the 11 typed characters writes once, blanks
             // included, and leaving the field adds no write. Only the document gets the trimmed
             // cue; the marker keeps the blanks, so the field does not change under the typing.
             MarkerEdits::addCue(m.model, first(m));
             typeEach(m, typeCue, u"  Look up  "_s);
             MarkerEdits::leaveCue(m.model, first(m), u"  Look up  "_s);
         },
     .written = u"##>\"Look up\"\nHello"_s,
     .markers = {.hint = u"  Look up  "_s},
     .writes = 11},
    {.name = "the optional mark is one line",
     .text = u"Hello"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::toggleOptional(m.model, first(m)); },
     .written = u"##>?\nHello"_s,
     .markers = {.optional = true},
     .writes = 1},
    {.name = "a reader removed drops its line",
     .text = u"##>2\nHello"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::removeReader(m.model, first(m)); },
     .written = u"Hello"_s,
     .markers = {},
     .writes = 1},
    {.name = "a reader on the text's line removed leaves the text alone",
     .text = u"##>2 Hello\n\nNext"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::removeReader(m.model, first(m)); },
     .written = u"Hello\n\nNext"_s,
     .markers = {},
     .writes = 1},
    // Together, in their order.
    {.name = "all four markers are written reader, cue, time, optional",
     .text = u"##>3\nHello"_s,
     .edit =
         [](RecordingModel &m) {
             // The markers are set in another order than the one they are written in, which shows
             // that the order of lines does not depend on the order of edits.
             MarkerEdits::toggleOptional(m.model, first(m));
             MarkerEdits::addTime(m.model, first(m));
             typeEach(m, typeTime, u"1:30"_s);
             MarkerEdits::leaveTime(m.model, first(m), u"1:30"_s);
             MarkerEdits::addCue(m.model, first(m));
             typeEach(m, typeCue, u"Breathe"_s);
         },
     .written = u"##>3\n##>\"Breathe\"\n##>@1:30\n##>?\nHello"_s,
     .markers = {.reader = 3, .hint = u"Breathe"_s, .optional = true, .anchor = 90s},
     // optional, time, "1:3" and "1:30" ("1" and "1:" do not read), seven letters
     .writes = 11},
    {.name = "an untouched marked paragraph is written back byte for byte",
     .text = u"##>?\n##>@1:30  \n##>2\n##>\"Look up\"\nHello\n\nSecond"_s,
     .edit =
         [](RecordingModel &m) {
             // Switched on and off again on the second paragraph, which forces two writes of the
             // whole document. The first paragraph's unusual marker order and its trailing blanks
             // must come through both.
             MarkerEdits::toggleOptional(m.model, m.serial(1));
             MarkerEdits::toggleOptional(m.model, m.serial(1));
         },
     .written = u"##>?\n##>@1:30  \n##>2\n##>\"Look up\"\nHello\n\nSecond"_s,
     .markers = {.reader = 2, .hint = u"Look up"_s, .optional = true, .anchor = 90s},
     .writes = 2},
    {.name = "the same paragraph after a marker change is written in the fixed order",
     .text = u"##>?\n##>@1:30  \n##>2\n##>\"Look up\"\nHello\n\nSecond"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::toggleOptional(m.model, first(m)); },
     .written = u"##>2\n##>\"Look up\"\n##>@1:30\nHello\n\nSecond"_s,
     .markers = {.reader = 2, .hint = u"Look up"_s, .anchor = 90s},
     .writes = 1},
    // The fields.
    {.name = "a pasted 1:5 reads as 1:05 and stays so when the field is left",
     .text = u"Hello"_s,
     .edit =
         [](RecordingModel &m) {
             MarkerEdits::addTime(m.model, first(m));
             typeTime(m, u"1:5"_s);
             // The time was already stored while typing, so leaving only returns the tidy form for
             // the field. The two writes are 0:00 from adding and 1:05 from typing.
             EXPECT_EQ(MarkerEdits::leaveTime(m.model, first(m), u"1:5"_s), u"1:05"_s);
         },
     .written = u"##>@1:05\nHello"_s,
     .markers = {.anchor = 65s},
     .writes = 2},
    {.name = "blanks around a time are read",
     .text = u"Hello"_s,
     .edit =
         [](RecordingModel &m) {
             MarkerEdits::addTime(m.model, first(m));
             typeTime(m, u" 12:07 "_s);
             EXPECT_EQ(MarkerEdits::leaveTime(m.model, first(m), u" 12:07 "_s), u"12:07"_s);
         },
     .written = u"##>@12:07\nHello"_s,
     .markers = {.anchor = 727s},
     .writes = 2},
    {.name = "a time that does not read keeps the last time and the marker while typed",
     .text = u"##>@1:30\nHello"_s,
     .edit =
         [](RecordingModel &m) {
             // Half-typed input is normal on the way to a valid time, so the 1:30 stays in force
             // and the document is not written.
             typeTime(m, u"1:"_s);
             typeTime(m, u"1:60"_s);
             typeTime(m, u"abc"_s);
         },
     .written = std::nullopt,
     .markers = {.anchor = 90s},
     .writes = 0},
    {.name = "leaving a time that does not read removes the marker and its line",
     .text = u"##>@1:30\nHello"_s,
     .edit =
         [](RecordingModel &m) {
             typeTime(m, u"abc"_s);
             // Leaving is the point where unreadable input counts: the marker goes, nothing is
             // returned for the field, and this makes the single write.
             EXPECT_EQ(MarkerEdits::leaveTime(m.model, first(m), u"abc"_s), std::nullopt);
         },
     .written = u"Hello"_s,
     .markers = {},
     .writes = 1},
    {.name = "three digits of minutes do not read",
     .text = u"##>@1:30\nHello"_s,
     .edit = [](RecordingModel &m) { MarkerEdits::leaveTime(m.model, first(m), u"100:00"_s); },
     .written = u"Hello"_s,
     .markers = {},
     .writes = 1},
    {.name = "an empty cue writes nothing and goes when its field is left",
     .text = u"Hello"_s,
     .edit =
         [](RecordingModel &m) {
             MarkerEdits::addCue(m.model, first(m));
             EXPECT_TRUE(m.texts.isEmpty());
             // An added cue is present but empty, which differs from having no cue at all. That
             // difference keeps its field open while the document has no line for it.
             EXPECT_EQ(m.model.block(0).markers().hint, QString());
             // Blanks alone count as empty, so the marker is removed and true is returned. This
             // writes once even though the text is the same as at the start.
             EXPECT_TRUE(MarkerEdits::leaveCue(m.model, first(m), u"   "_s));
         },
     .written = u"Hello"_s,
     .markers = {},
     .writes = 1},
    {.name = "a cue left with text stays",
     .text = u"##>\"Go\"\nHello"_s,
     .edit = [](RecordingModel &m) { EXPECT_FALSE(MarkerEdits::leaveCue(m.model, first(m), u"Go"_s)); },
     .written = std::nullopt,
     .markers = {.hint = u"Go"_s},
     .writes = 0},
    {.name = "a marker is added only once",
     .text = u"##>\"Go\"\n##>@0:10\nHello"_s,
     .edit =
         [](RecordingModel &m) {
             // A present marker is refused with false and keeps its value; adding a time again
             // must not reset 0:10 to 0:00.
             EXPECT_FALSE(MarkerEdits::addCue(m.model, first(m)));
             EXPECT_FALSE(MarkerEdits::addTime(m.model, first(m)));
         },
     .written = std::nullopt,
     .markers = {.hint = u"Go"_s, .anchor = 10s},
     .writes = 0},
    {.name = "a marked blank block writes only its marker lines",
     .text = u"A"_s,
     .edit =
         [](RecordingModel &m) {
             // The three writes are the new paragraph, the optional mark and the time. The
             // expected markers are empty because they belong to "A", the first paragraph.
             m.model.addParagraph();
             MarkerEdits::toggleOptional(m.model, m.serial(1));
             MarkerEdits::addTime(m.model, m.serial(1));
         },
     .written = u"A\n\n##>@0:00\n##>?"_s,
     .markers = {},
     .writes = 3},
};

class MarkerEditing : public ::testing::TestWithParam<MarkerRow>
{};

TEST_P(MarkerEditing, WritesTheMarkers)
{
    const MarkerRow &row = GetParam();
    RecordingModel m;
    // Loading is not recorded as a write, so a row whose edit changes nothing ends with no texts
    // at all.
    m.model.load(row.text, std::nullopt);
    row.edit(m);
    EXPECT_EQ(m.texts.isEmpty() ? std::nullopt : std::optional<QString>(m.texts.back()), row.written);
    EXPECT_EQ(m.model.block(0).markers(), row.markers);
    EXPECT_EQ(m.texts.size(), row.writes);
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkerEditing, ::testing::ValuesIn(markerRows),
                         kestrovale::testing::RowName());

struct TimeReading {
    QString typed;
    std::optional<std::chrono::seconds> time;
};

TEST(CueTime, ReadsMinutesAndSeconds)
{
    // Minutes and seconds take one or two digits each and seconds stay below 60, so the largest
    // time is 99:59, or 99 * 60 + 59 = 5999 s. Surrounding blanks, tabs and line breaks are
    // skipped.
    const TimeReading readings[] = {
        {u"0:00"_s, 0s},
        {u"1:5"_s, 65s},
        {u"01:05"_s, 65s},
        {u"99:59"_s, 5999s},
        {u"\t2:07 "_s, 127s},
        {u"1:"_s, std::nullopt},
        {u"1:60"_s, std::nullopt},
        {u":30"_s, std::nullopt},
        {u"100:00"_s, std::nullopt},
        {u"1:005"_s, std::nullopt},
        {u"1:30\n"_s, 90s},
        {u"1.30"_s, std::nullopt},
    };
    for (const TimeReading &reading : readings)
        EXPECT_EQ(CueTime::read(reading.typed), reading.time) << reading.typed.toStdString();
    EXPECT_EQ(CueTime::written(65s), u"1:05"_s);
    // Minutes are not carried into hours: 3725 s is 62 * 60 + 5 and is written 62:05.
    EXPECT_EQ(CueTime::written(3725s), u"62:05"_s);
}

TEST(MarkerEdits, ATypedCueIsOneUndoStepUntilItsFieldIsLeft)
{
    RecordingModel m;
    m.model.load(u"Hello"_s, std::nullopt);
    const quint64 serial = first(m);
    MarkerEdits::addCue(m.model, serial);
    typeEach(m, typeCue, u"Go"_s);
    // Leaving the field closes the running undo step. Without it "Go on" would join the first
    // typing and one undo would take both away.
    MarkerEdits::leaveCue(m.model, serial, u"Go"_s);
    typeCue(m, u"Go on"_s);
    ASSERT_EQ(m.model.block(0).markers().hint, u"Go on"_s);

    ASSERT_TRUE(m.model.undo());
    EXPECT_EQ(m.model.block(0).markers().hint, u"Go"_s) << "a new typing after the field was left";
    ASSERT_TRUE(m.model.undo());
    EXPECT_EQ(m.model.block(0).markers().hint, QString()) << "the whole first typing at once";
    // Adding the cue is a step of its own although it wrote nothing, so it takes a third undo to
    // get from an empty cue to none.
    ASSERT_TRUE(m.model.undo());
    EXPECT_EQ(m.model.block(0).markers().hint, std::nullopt);
    EXPECT_EQ(m.texts.back(), u"Hello"_s);
    // The first redo brings back the empty cue and the second the whole of "Go", so the line
    // appears in the text again.
    ASSERT_TRUE(m.model.redo());
    ASSERT_TRUE(m.model.redo());
    EXPECT_EQ(m.texts.back(), u"##>\"Go\"\nHello"_s);
}

TEST(MarkerEdits, DoNothingForABlockThatLeft)
{
    RecordingModel m;
    m.model.load(u"A\n\n##>@0:10\nB"_s, std::nullopt);
    const quint64 gone = m.serial(1);
    m.model.removeParagraph(gone);
    // Counted after the removal, which may write by itself, so that only the calls below are
    // measured.
    const qsizetype writes = m.texts.size();
    // A field can still send its last edits after its paragraph was removed. The serial then finds
    // no block, and each call returns its empty result without writing.
    EXPECT_FALSE(MarkerEdits::addCue(m.model, gone));
    EXPECT_EQ(MarkerEdits::typeTime(m.model, gone, u"1:00"_s), std::nullopt);
    EXPECT_EQ(MarkerEdits::leaveTime(m.model, gone, u"x"_s), std::nullopt);
    EXPECT_FALSE(MarkerEdits::toggleOptional(m.model, gone));
    EXPECT_EQ(m.texts.size(), writes);
}

} // namespace
