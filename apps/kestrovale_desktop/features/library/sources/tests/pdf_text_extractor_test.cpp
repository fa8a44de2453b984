// PDFs written by LibreOffice (packages/kestrovale_files/tests/fixtures/
// make_real_documents.sh), read through poppler.
#include "kestrovale/library/pdf_text_extractor.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/files/file_text_extractor.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened is recorded as a failure but does not stop the test; the caller
// goes on with empty bytes.
QByteArray fixture(const QString &path)
{
    QFile file(QStringLiteral(KESTROVALE_FILES_FIXTURES "/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << path.toStdString();
        return {};
    }
    return file.readAll();
}

// Runs the task on its own and stores its value. Both parameters are taken by value, so the
// coroutine owns them and can still finish after its caller has stopped waiting.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    T value = co_await task;
    result->emplace(std::move(value));
}

// Waits for a task from plain test code. A timeout is recorded as a failure and yields T(), so T
// must be default-constructible.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    keep(std::move(task), result);
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << "the task never finished";
    return result->has_value() ? **result : T();
}

} // namespace

TEST(PdfTextExtractor, JoinsPagesWithABlankLine)
{
    EXPECT_EQ(readPdfText(fixture(u"real/two_pages.pdf"_s)), u"A\n\nB"_s);
    EXPECT_EQ(awaitTask(extractPdfText(fixture(u"real/two_pages.pdf"_s))), u"A\n\nB"_s);
}

// Poppler runs in a background job: nothing is read before the event loop
// runs again.
TEST(PdfTextExtractor, NeverReadsOnTheEventLoop)
{
    // The outer optional says whether the task has ended, the inner one whether it found text.
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    keep(extractPdfText(fixture(u"real/two_pages.pdf"_s)), result);
    // keep has already run up to its first suspension, and no events were processed since, so a
    // value here would mean that the PDF was read inside the call.
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(result->value_or(std::nullopt), u"A\n\nB"_s);
}

TEST(PdfTextExtractor, ReadsARealDocument)
{
    const std::optional<QString> text = readPdfText(fixture(u"real/libreoffice.pdf"_s));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(u"Welcome"_s)) << text->toStdString();
    // The accented letters show that the text is decoded to Unicode, not just copied as bytes.
    EXPECT_TRUE(text->contains(u"Z\u00fcrich, with a caf\u00e9 cr\u00e8me"_s)) << text->toStdString();
    EXPECT_TRUE(text->endsWith(u"Thank you."_s)) << text->toStdString();
}

TEST(PdfTextExtractor, NothingFromWhatHasNoText)
{
    const QByteArray pdf = fixture(u"real/two_pages.pdf"_s);
    // The last case keeps the first third of a valid file: of 9000 bytes, 3000 would remain, with
    // the header but without the end, where a PDF keeps its trailer.
    const QByteArray cases[] = {
        fixture(u"real/no_text.pdf"_s), // a page without a text layer
        {},
        "%PDF-1.4 and then nothing",
        "not a PDF at all",
        pdf.first(pdf.size() / 3),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(readPdfText(bytes)) << bytes.size();
}

// Document import with the desktop's extractor: PDF files, and Pages
// documents that fall back to their preview.
TEST(PdfTextExtractor, ServesDocumentImport)
{
    const FileExtraction pdf = awaitTask(extractFileTextAsync(fixture(u"real/two_pages.pdf"_s), u"Two.pdf"_s,
                                                              extractPdfText));
    EXPECT_EQ(pdf.text, u"A\n\nB"_s);
    EXPECT_FALSE(pdf.emptyOrLossy);
    EXPECT_FALSE(pdf.storedFormat);

    const FileExtraction scanned = awaitTask(extractFileTextAsync(fixture(u"real/no_text.pdf"_s),
                                                                  u"Scan.pdf"_s, extractPdfText));
    // A PDF without text still gives an extraction; emptyOrLossy is what tells the caller that
    // nothing usable came out.
    EXPECT_EQ(scanned.text, QString());
    EXPECT_TRUE(scanned.emptyOrLossy);

    const FileExtraction preview = awaitTask(extractFileTextAsync(
        fixture(u"pages/truncated_with_preview.pages"_s), u"Story.pages"_s, extractPdfText));
    EXPECT_EQ(preview.text, u"A\n\nB"_s);
    EXPECT_FALSE(preview.emptyOrLossy);
}
