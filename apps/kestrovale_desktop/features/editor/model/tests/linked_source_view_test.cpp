// A linked file's own text as the editor shows it, and an edit of the
// shown text written back into it.
#include "kestrovale/domain/script.h"
#include "kestrovale/editor_model/linked_source_view.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Checks both directions of LinkedSourceView: shown() turns a file's source into tidied text, and
// edited() takes that same source with the changed shown text and returns a new source. The rows
// cover the first direction; the tests after them cover writing back, mapping offsets, reusing a
// projection and handing the result to a Script.
struct ShownRow {
    const char *name;
    QString source;
    QString shown;
};

const ShownRow shownRows[] = {
    {"line breaks and trailing blanks", u"a\r\n\r\n\r\nb  "_s, u"a\n\nb"_s},
    {"two spaces and a tab between words", u"one  \ttwo"_s, u"one two"_s},
    {"a lone carriage return", u"one\rtwo"_s, u"one\ntwo"_s},
    {"Markdown markup stays visible", u"# Heading\n\nSome **bold** words"_s,
     u"# Heading\n\nSome **bold** words"_s},
};

TEST(LinkedSourceView, ShowsTheSourceTidiedAsPlainText)
{
    for (const ShownRow &row : shownRows) {
        LinkedSourceView view;
        EXPECT_EQ(view.shown(row.source), row.shown) << row.name;
    }
}

TEST(LinkedSourceView, OneTypedLetterChangesTheSourceOnlyThereAndKeepsItsLineEnds)
{
    LinkedSourceView view;
    const QString source = u"First  line\r\n\r\nSecond line\r\n"_s;
    const QString shown = view.shown(source);
    ASSERT_EQ(shown, u"First line\n\nSecond line"_s);
    QString edited = shown;
    // The shown offset 12 is not the source offset: the extra blank and the two carriage returns
    // before "Second" put the letter at 15 in the source. The double space and the final line end,
    // which the shown text lacks, must survive the edit.
    edited.insert(shown.indexOf(u"Second"_s), u'X');
    EXPECT_EQ(view.edited(source, edited), u"First  line\r\n\r\nXSecond line\r\n"_s);
}

TEST(LinkedSourceView, OffsetsMapBothWaysAndClampOutside)
{
    LinkedSourceView view;
    const QString source = u"ab  cd"_s;
    EXPECT_EQ(view.sourceOffsetOf(source, 3), 4) << "c sits after the two spaces";
    EXPECT_EQ(view.shownOffsetOf(source, 4), 3);
    EXPECT_EQ(view.sourceOffsetOf(source, -5), 0);
    // Out-of-range offsets clamp to the ends of the text they map into, so 99 gives 6 in the
    // source but 5 in the shown "ab cd".
    EXPECT_EQ(view.sourceOffsetOf(source, 99), source.size());
    EXPECT_EQ(view.shownOffsetOf(source, 99), view.shown(source).size());
}

TEST(LinkedSourceView, ProjectsATextOnceUntilItChanges)
{
    LinkedSourceView view;
    const QString source = u"one  two"_s;
    view.shown(source);
    view.shown(source);
    EXPECT_EQ(view.projectionsBuilt(), 1) << "the very same text";
    // Built from a pointer and a length, this string has its own buffer, so the view has to
    // compare contents and not just recognise shared data.
    const QString equal = QString(u"one  two"_s.data(), 8);
    view.shown(equal);
    EXPECT_EQ(view.projectionsBuilt(), 1) << "an equal text";
    view.shown(u"one  three"_s);
    EXPECT_EQ(view.projectionsBuilt(), 2) << "a changed text";
}

TEST(LinkedSourceView, TheSavedScriptOfAMarkdownFileSpeaksWithoutMarkup)
{
    LinkedSourceView view;
    const QString source = u"# Heading\n\nSome words"_s;
    QString edited = view.shown(source);
    edited += u" more"_s;
    const Script linked(ScriptFields{.id = u"file_1"_s,
                                     .title = u"Notes"_s,
                                     .source = ScriptSource::file,
                                     .languageCode = u"en"_s,
                                     .text = u"Heading\n\nSome words"_s,
                                     .sourceText = source,
                                     .sourceFormat = SourceTextFormat::markdown});
    // The edit goes into the source, which keeps its "# ", while the script's spoken text is
    // derived again from the Markdown and must not pick the mark up.
    const Script saved = linked.withSourceText(view.edited(source, edited));
    EXPECT_EQ(saved.sourceText(), u"# Heading\n\nSome words more"_s);
    EXPECT_FALSE(saved.text().contains(u'#'));
}

} // namespace
