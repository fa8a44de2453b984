/*
 * Checks how the bytes and name of a file become laid-out text, with a stored format for some
 * kinds and a flag for an empty or lossy result. Most tests flatten the FileExtraction with
 * describe and compare it with an expected ExtractionDescription, where kEmpty stands for an
 * unreadable file. The synchronous entry serves as the reference for the asynchronous one, which
 * must give the same for the kinds both can read. PDF text and the previews inside Pages files go
 * through a PdfTextExtractor, which the asynchronous entry alone accepts.
 */
#include "reading_description.h"
#include "stored_zip.h"
#include "task_support.h"

#include "kestrovale/files/file_text_extractor.h"

#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// An extraction in words: text, runs as "bits:text", sections by their
/// first line, the flag, and whether a format was stored.
struct ExtractionDescription {
    QString text;
    // The number before the colon adds 1 for bold and 2 for italic: *lean* gives 2:lean, and 3 has
    // both bits set.
    QStringList runs;
    QStringList sections;
    bool emptyOrLossy = false;
    bool stored = false;
    // Compares all five fields, so a row that names just .text also demands no runs, no sections
    // and both flags false.
    friend bool operator==(const ExtractionDescription &, const ExtractionDescription &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then print words instead of raw bytes.
void PrintTo(const ExtractionDescription &d, std::ostream *out)
{
    *out << "text: \"" << d.text.toStdString() << "\" runs: [" << d.runs.join(u" | ").toStdString()
         << "] sections: [" << d.sections.join(u" | ").toStdString() << "] emptyOrLossy: " << d.emptyOrLossy
         << " stored: " << d.stored;
}

// Wraps the extraction as a DocumentReading so that the shared describe can work out runs and
// sections; the qualified call picks that overload. Whether a format was stored is recorded
// separately, because format() also gives a value when none was. Each call checks as well that the
// format fits the text.
ExtractionDescription describe(const FileExtraction &extraction)
{
    const DocumentReading reading{.lossy = extraction.emptyOrLossy,
                                  .formatted = FormattedText{.format = extraction.format(),
                                                             .text = extraction.text}};
    const ReadingDescription d = kestrovale::testing::describe(reading);
    EXPECT_TRUE(extraction.format().matches(extraction.text)) << "the format belongs to the text";
    return {d.text, d.runs, d.sections, extraction.emptyOrLossy, extraction.storedFormat.has_value()};
}

const ExtractionDescription kEmpty{.emptyOrLossy = true};

// Lets a plain lambda serve as an extractor. The text comes by value, so the coroutine's frame
// owns it and nothing refers back to the lambda.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> text)
{
    co_return text;
}

} // namespace

TEST(FileTextExtractor, ChoosesTheReaderByTheExtensionAlone)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ExtractionDescription expected;
    };
    // The extension is matched without regard to case, and it decides what empty means: a .md or
    // .txt without words is a valid empty text with a format, while an unknown kind without words
    // is flagged. In the first row blanks shrink to one space, line edges are trimmed and four
    // line breaks in a row become one empty line. For dir.v2/notes the extension is "v2/notes",
    // which no reader claims.
    const Case cases[] = {
        {"Report.TXT", "  Hello   world \r\n\n\n\n\tBye ", {.text = u"Hello world\n\nBye"_s, .stored = true}},
        {"notes.text", "one\ttwo", {.text = u"one two"_s, .stored = true}},
        {"talk.md",
         "# Title\n\nSome **bold** words",
         {.text = u"Title\n\nSome bold words"_s, .runs = {u"1:Title"_s, u"1:bold"_s}, .stored = true}},
        {"talk.Markdown", "*lean*", {.text = u"lean"_s, .runs = {u"2:lean"_s}, .stored = true}},
        {"empty.md", "", {.stored = true}},
        {"blank.txt", " \n\t\n ", {.stored = true}},
        // Every other name: decoded, laid out, no format; flagged only when empty.
        {"README", "  loose   text  ", {.text = u"loose text"_s}},
        {"ends with a dot.", "text", {.text = u"text"_s}},
        {"page.html", "<p>Hi <b>there</b></p>", {.text = u"<p>Hi <b>there</b></p>"_s}},
        {"clip.htm", "   \n ", kEmpty},
        {"no name", "", kEmpty},
        {"dir.v2/notes",
         "the last dot counts, even before a slash",
         {.text = u"the last dot counts, even before a slash"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(extractFileText(c.bytes, QString::fromUtf8(c.name))), c.expected) << c.name;
}

TEST(FileTextExtractor, DecodesUtf8StrictlyAndElseLatin1)
{
    EXPECT_EQ(extractFileText("\xef\xbb\xbfHello", u"bom.txt"_s).text, u"Hello"_s);
    EXPECT_EQ(extractFileText("\xef\xbb\xbf# Hi", u"bom.md"_s).format().runs().size(), 1)
        << "without the mark the heading is seen";
    // Windows-1252 is not UTF-8: the whole file is Latin-1, and 0x93 stays a control.
    EXPECT_EQ(extractFileText("caf\xe9 \x93quoted\x94", u"letter.txt"_s).text,
              u"caf\u00e9 \u0093quoted\u0094"_s);
    // One bad byte changes the reading of the good ones too: C3 A9 would be a single letter in
    // UTF-8, but the lone C3 at the end turns each byte into a character of its own.
    EXPECT_EQ(extractFileText("caf\xc3\xa9 \xc3", u"cut.log"_s).text, u"caf\u00c3\u00a9 \u00c3"_s)
        << "a truncated tail makes the whole file Latin-1";
}

TEST(FileTextExtractor, ReadsRealDocumentsWithTheirFormatAndLoss)
{
    const ExtractionDescription docx = describe(extractFileText(fixtureBytes(u"real/libreoffice.docx"_s),
                                                                u"Talk.docx"_s));
    const ExtractionDescription rtf = describe(extractFileText(fixtureBytes(u"real/libreoffice.rtf"_s),
                                                               u"Talk.rtf"_s));
    for (const ExtractionDescription &d : {docx, rtf}) {
        EXPECT_TRUE(d.text.startsWith(u"Welcome\n\nGood evening, and thank you for coming."_s))
            << d.text.toStdString();
        EXPECT_TRUE(d.runs.contains(u"1:three"_s));
        EXPECT_TRUE(d.runs.contains(u"3:learned"_s));
        EXPECT_TRUE(d.sections.contains(u"Why we started"_s));
        // The flag covers two cases. A lossy document keeps its text and its stored format,
        // whereas an empty one has neither.
        EXPECT_TRUE(d.emptyOrLossy) << "the table and the coloured word are lost";
        EXPECT_TRUE(d.stored);
    }
}

// The body goes in as it is, so callers bring their own w:body element; an empty argument gives a
// main part without a body.
QByteArray wordDocument(const QByteArray &body)
{
    return storedZip(
        {{u"word/document.xml"_s,
          R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + body
              + "</w:document>"}});
}

// A Word or RTF document that holds no text, however it comes to hold none,
// is unreadable like every other: no text, flagged, no format stored.
TEST(FileTextExtractor, DocumentsWithoutTextAreUnreadable)
{
    // Blank means more than spaces: the no-break space &#160;, tabs and line breaks count as no
    // text, in Word and in RTF alike. Broken containers and sound documents without words must end
    // in the same result.
    const struct {
        const char *what;
        QByteArray bytes;
        QString name;
    } cases[] = {
        {"no bytes", {}, u"empty.docx"_s},
        {"an empty archive", storedZip({}), u"empty.docx"_s},
        {"no main part", storedZip({{u"word/styles.xml"_s, "<w:styles/>"}}), u"parts.docx"_s},
        {"an empty main part", storedZip({{u"word/document.xml"_s, {}}}), u"part.docx"_s},
        {"no body", wordDocument({}), u"bodiless.docx"_s},
        {"an empty body", wordDocument("<w:body/>"), u"body.docx"_s},
        {"empty paragraphs", wordDocument("<w:body><w:p/><w:p><w:pPr/></w:p></w:body>"),
         u"paragraphs.docx"_s},
        {"blank runs",
         wordDocument(R"(<w:body><w:p><w:r><w:t xml:space="preserve">  </w:t><w:tab/><w:br/></w:r></w:p>)"
                      R"(<w:p><w:r><w:t>&#160;</w:t></w:r></w:p></w:body>)"),
         u"blank.docx"_s},
        {"a real document without text", fixtureBytes(u"real/no_text.docx"_s), u"no_text.docx"_s},
        {"no bytes", {}, u"empty.rtf"_s},
        {"a bare group", R"({\rtf1})", u"bare.rtf"_s},
        {"blanks", " \r\n\t ", u"blank.rtf"_s},
        {"blank paragraphs", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 \par   \par\tab\line })",
         u"blank.rtf"_s},
        {"skipped groups only", R"({\rtf1{\*\generator Writer;}{\info{\title Talk}}})", u"info.rtf"_s},
        {"a real document without text", fixtureBytes(u"real/no_text.rtf"_s), u"no_text.rtf"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(extractFileText(c.bytes, c.name)), kEmpty)
            << c.what << " in " << c.name.toStdString();

    // The same shapes with a word in them are read.
    const ExtractionDescription word{.text = u"Hi"_s, .stored = true};
    // Guards the rows above: if wordDocument built something unreadable, its rows would pass for
    // the wrong reason.
    EXPECT_EQ(describe(extractFileText(wordDocument("<w:body><w:p><w:r><w:t>Hi</w:t></w:r></w:p></w:body>"),
                                       u"hi.docx"_s)),
              word);
    EXPECT_EQ(describe(extractFileText(R"({\rtf1 Hi})", u"hi.rtf"_s)), word);
}

// The extension decides; bytes of another kind give the empty extraction, or
// their text when read as text.
TEST(FileTextExtractor, FilesWhoseExtensionLies)
{
    const QByteArray docx = fixtureBytes(u"real/libreoffice.docx"_s);
    const QByteArray rtf = fixtureBytes(u"real/libreoffice.rtf"_s);
    const QByteArray pdf = fixtureBytes(u"real/two_pages.pdf"_s);
    const QByteArray pages = fixtureBytes(u"pages/new_layout.pages"_s);
    EXPECT_EQ(describe(extractFileText("just words", u"fake.docx"_s)), kEmpty);
    EXPECT_EQ(describe(extractFileText(pdf, u"fake.docx"_s)), kEmpty);
    EXPECT_EQ(describe(extractFileText(pages, u"fake.docx"_s)), kEmpty) << "a zip without a Word part";
    EXPECT_EQ(describe(extractFileText(docx, u"fake.pages"_s)), kEmpty) << "a zip without Pages parts";
    EXPECT_EQ(describe(extractFileText(rtf, u"fake.pages"_s)), kEmpty);

    // A zip archive begins with the letters PK, which survive because Latin-1 maps each byte to
    // one character.
    const FileExtraction zipAsText = extractFileText(docx, u"fake.txt"_s);
    EXPECT_FALSE(zipAsText.emptyOrLossy);
    EXPECT_TRUE(zipAsText.text.startsWith(u"PK"_s)) << "decoded as Latin-1 text";
    const FileExtraction rtfAsMarkdown = extractFileText(rtf, u"fake.md"_s);
    EXPECT_TRUE(rtfAsMarkdown.text.startsWith(u"{\\rtf1"_s));
    // What text comes out is left open here; the check is that the format still fits it.
    const FileExtraction docxAsRtf = extractFileText(docx, u"fake.rtf"_s);
    EXPECT_TRUE(docxAsRtf.format().matches(docxAsRtf.text));

    // The synchronous entry has no PDF reader: the bytes are text by the last row.
    const FileExtraction pdfAsText = extractFileText(pdf, u"Two.pdf"_s);
    EXPECT_TRUE(pdfAsText.text.startsWith(u"%PDF-"_s));
    EXPECT_FALSE(pdfAsText.storedFormat);
}

// A small archive that would inflate to 40 MiB is cut off at the readers'
// limit and reads as nothing, flagged.
TEST(FileTextExtractor, ZipBombByRatioGivesTheEmptyExtraction)
{
    for (const QString &fixture : {u"zip/ratio_bomb.docx"_s, u"zip/lying_bomb.docx"_s}) {
        const QByteArray bomb = fixtureBytes(fixture);
        // The fixture must stay small for the test to mean anything: 40 MiB out of less than 64
        // KiB is a ratio above 640 to 1.
        ASSERT_LT(bomb.size(), 64 * 1024);
        EXPECT_EQ(describe(extractFileText(bomb, u"bomb.docx"_s)), kEmpty) << fixture.toStdString();
        EXPECT_EQ(describe(awaitTask(extractFileTextAsync(bomb, u"bomb.docx"_s))), kEmpty)
            << fixture.toStdString();
    }
}

TEST(FileTextExtractor, TitleFromTheFileName)
{
    // The last dot and what follows it are cut, then blanks are trimmed, among them U+3000, U+00A0
    // and a leading U+FEFF. Where nothing but blanks stands before the dot, the whole name is kept
    // untouched, so "  .md" stays with its spaces instead of becoming an empty title.
    const std::pair<QString, QString> cases[] = {
        {u"Talk.final.md"_s, u"Talk.final"_s},
        {u" Speech .txt"_s, u"Speech"_s},
        {u".notes"_s, u".notes"_s},
        {u"  .md"_s, u"  .md"_s},
        {u"README"_s, u"README"_s},
        {u"Report.TXT"_s, u"Report"_s},
        {u"\u3000Keynote\u00a0.docx"_s, u"Keynote"_s},
        {u"\ufeffHidden mark.rtf"_s, u"Hidden mark"_s},
        {u"ends.with.dot."_s, u"ends.with.dot"_s},
        {u""_s, u""_s},
    };
    for (const auto &[name, title] : cases)
        EXPECT_EQ(fileTitleFromName(name), title) << name.toStdString();
}

TEST(FileTextExtractor, SourceTextFormatOfTheName)
{
    EXPECT_EQ(sourceTextFormatOf(u"a.TXT"_s), SourceTextFormat::plain);
    EXPECT_EQ(sourceTextFormatOf(u"a.text"_s), SourceTextFormat::plain);
    EXPECT_EQ(sourceTextFormatOf(u"a.md"_s), SourceTextFormat::markdown);
    EXPECT_EQ(sourceTextFormatOf(u"a.MarkDown"_s), SourceTextFormat::markdown);
    // "a." has an empty extension, and "md" has no dot, so it is a bare name and not Markdown.
    for (const QString &name : {u"a.rtf"_s, u"a.docx"_s, u"a.pdf"_s, u"a"_s, u"a."_s, u"md"_s})
        EXPECT_FALSE(sourceTextFormatOf(name)) << name.toStdString();
}

TEST(FileTextExtractor, AsyncGivesWhatTheSynchronousEntryGives)
{
    const QByteArray docx = fixtureBytes(u"real/libreoffice.docx"_s);
    // PDF is left out because the entries differ there: the synchronous one reads the bytes as
    // text, the asynchronous one without an extractor gives the empty result.
    const std::pair<QByteArray, QString> cases[] = {
        {docx, u"Talk.docx"_s},
        {fixtureBytes(u"real/libreoffice.rtf"_s), u"Talk.rtf"_s},
        {"# Heading\n\ntext", u"a.md"_s},
        {"caf\xe9", u"a.csv"_s},
        {fixtureBytes(u"pages/new_layout.pages"_s), u"Story.pages"_s},
    };
    for (const auto &[bytes, name] : cases)
        EXPECT_EQ(describe(awaitTask(extractFileTextAsync(bytes, name))),
                  describe(extractFileText(bytes, name)))
            << name.toStdString();
}

// Every kind but PDF is read in a background job: nothing is done before
// the event loop runs again.
TEST(FileTextExtractor, AsyncReadsOffTheCallingThread)
{
    // The bytes are no valid docx or Pages file, so even a reading that fails must not finish
    // within the call.
    for (const char *name : {"a.txt", "a.md", "a.rtf", "a.docx", "a.pages", "a.html", "a"})
        EXPECT_FALSE(finishesAtOnce([name] {
            return extractFileTextAsync("text", QString::fromLatin1(name));
        })) << name;
}

TEST(FileTextExtractor, PdfThroughTheExtractor)
{
    const QByteArray pdf = fixtureBytes(u"real/two_pages.pdf"_s);
    EXPECT_EQ(describe(awaitTask(extractFileTextAsync(pdf, u"Two.pdf"_s))), kEmpty) << "no extractor";

    QByteArray given;
    QThread *calledOn = nullptr;
    const PdfTextExtractor extractor = [&](QByteArray bytes) {
        given = bytes;
        calledOn = QThread::currentThread();
        return answer(u"  A  \n\n\n\n  B   b \n"_s);
    };
    EXPECT_EQ(describe(awaitTask(extractFileTextAsync(pdf, u"Two.PDF"_s, extractor))),
              (ExtractionDescription{.text = u"A\n\nB b"_s}));
    EXPECT_EQ(given, pdf);
    // Unlike the background readers, the extractor is called on the caller's thread.
    EXPECT_EQ(calledOn, QThread::currentThread());

    const PdfTextExtractor nothing = [](QByteArray) { return answer(std::nullopt); };
    const PdfTextExtractor blank = [](QByteArray) { return answer(u" \n "_s); };
    // Without a co_return this lambda is no coroutine: the exception leaves the call itself,
    // before a task exists. The extraction has to catch it there as well as while awaiting.
    const PdfTextExtractor raising = [](QByteArray) -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("damaged");
    };
    for (const PdfTextExtractor &failing : {nothing, blank, raising})
        EXPECT_EQ(describe(awaitTask(extractFileTextAsync(pdf, u"Two.pdf"_s, failing))), kEmpty);
}

// A long PDF text is laid out in a background job; the result is the same.
TEST(FileTextExtractor, LongPdfTextIsNormalised)
{
    QString page;
    // Each line adds 13 characters, so the page ends at 40'001 and the extractor's answer, two
    // pages and three line breaks, at 80'005.
    while (page.size() < 40000)
        page += u"word   word\t\n"_s;
    const PdfTextExtractor extractor = [page](QByteArray) { return answer(page + u"\n\n\n"_s + page); };
    const FileExtraction extraction = awaitTask(extractFileTextAsync("%PDF", u"long.pdf"_s, extractor));
    // A .txt stores a format and a PDF does not, so the texts alone are compared.
    EXPECT_EQ(extraction.text, extractFileText((page + u"\n\n\n"_s + page).toUtf8(), u"long.txt"_s).text);
    EXPECT_FALSE(extraction.emptyOrLossy);
    EXPECT_FALSE(extraction.storedFormat);
}

TEST(FileTextExtractor, PagesWithoutTextFallBackToThePreview)
{
    QList<QByteArray> previews;
    const PdfTextExtractor extractor = [&](QByteArray bytes) {
        previews.append(bytes);
        return answer(u"Preview text"_s);
    };
    const QByteArray preview = fixtureBytes(u"real/two_pages.pdf"_s);
    for (const QString &fixture :
         {u"pages/truncated_with_preview.pages"_s, u"pages/no_text_with_preview.pages"_s}) {
        // Cleared for each fixture, so the comparison below proves one call with exactly the
        // embedded preview.
        previews.clear();
        const QByteArray bytes = fixtureBytes(fixture);
        EXPECT_EQ(describe(extractFileText(bytes, u"Story.pages"_s)), kEmpty) << "never the preview";
        EXPECT_EQ(describe(awaitTask(extractFileTextAsync(bytes, u"Story.pages"_s, extractor))),
                  (ExtractionDescription{.text = u"Preview text"_s}))
            << fixture.toStdString();
        EXPECT_EQ(previews, QList<QByteArray>{preview});
        EXPECT_EQ(describe(awaitTask(extractFileTextAsync(bytes, u"Story.pages"_s))), kEmpty)
            << "no extractor";
    }

    // A document with text never asks for its preview; one without a preview has nothing to ask.
    previews.clear();
    // The extracted text does not matter in these two calls, just whether the extractor was asked.
    awaitTask(extractFileTextAsync(fixtureBytes(u"pages/new_layout.pages"_s), u"Story.pages"_s, extractor));
    awaitTask(extractFileTextAsync(fixtureBytes(u"pages/truncated.pages"_s), u"Story.pages"_s, extractor));
    EXPECT_TRUE(previews.isEmpty());

    const PdfTextExtractor nothing = [](QByteArray) { return answer(std::nullopt); };
    EXPECT_EQ(describe(awaitTask(extractFileTextAsync(fixtureBytes(u"pages/truncated_with_preview.pages"_s),
                                                      u"Story.pages"_s, nothing))),
              kEmpty);
}
