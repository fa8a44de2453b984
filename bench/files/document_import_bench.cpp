// Document import as the library runs it: extractFileTextAsync on the event
// loop, the work in background jobs. A 300-page PDF through poppler (budget
// 2 s) and a Word document of about 1 MB. Wall time, since the work is off
// the calling thread; "loop_stall_ms" is the longest the event loop went
// without running a 1 ms timer during an import.
#include "synthetic_docx.h"

#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/library/pdf_text_extractor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace kestrovale;
using namespace kestrovale::bench;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_files_import_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A PDF string literal: backslash and parentheses escaped.
QByteArray pdfString(const QByteArray &text)
{
    QByteArray out = "(";
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out + ')';
}

// A script of `pages` pages in Helvetica, 46 lines each, every line a
// kerned TJ array as word processors write them.
QByteArray pdfOfPages(int pages)
{
    std::mt19937 random(3);
    const char *const latinWords[] = {"the",    "reader",  "follows", "voice", "script", "line",
                                      "slowly", "camera",  "studio",  "light", "moment", "question",
                                      "answer", "tonight", "welcome", "story", "begins", "with",
                                      "small",  "kitchen", "and",     "of"};
    std::uniform_int_distribution<size_t> pick(0, std::size(latinWords) - 1);
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append(QByteArray()); // the page tree, once the pages are known
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        QByteArray content = "BT /F1 11 Tf 14 TL 56 790 Td\n";
        for (int line = 0; line < 46; ++line) {
            QByteArray array = "[";
            for (int word = 0; word < 11; ++word) {
                array += pdfString(QByteArray(latinWords[pick(random)]) + (word < 10 ? " " : ""));
                if (word % 3 == 1)
                    array += " -15 ";
            }
            content += array + "] TJ T*\n";
        }
        content += "ET";
        const int contentNumber = int(objects.size()) + 1;
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                       + "\nendstream");
        const int pageNumber = int(objects.size()) + 1;
        objects.append(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
            "/Contents "
            + QByteArray::number(contentNumber) + " 0 R >>");
        kids += QByteArray::number(pageNumber) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";

    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// KESTROVALE_BENCH_PDF names a real PDF to import instead (one written by
// a word processor, with embedded fonts).
const QByteArray &pdf300()
{
    static const QByteArray bytes = [] {
        const QString path = qEnvironmentVariable("KESTROVALE_BENCH_PDF");
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
            return file.readAll();
        return pdfOfPages(300);
    }();
    return bytes;
}

QCoro::Task<> importInto(QByteArray bytes, QString name, PdfTextExtractor pdf,
                         std::shared_ptr<FileExtraction> out, std::shared_ptr<bool> done)
{
    const QCoro::Task<FileExtraction> importing = extractFileTextAsync(std::move(bytes), std::move(name),
                                                                       std::move(pdf));
    *out = co_await importing;
    *done = true;
}

struct Imported {
    FileExtraction extraction;
    qint64 longestStallMs = 0;
};

// One import on the event loop, with a 1 ms timer measuring how long the
// loop is kept from running.
Imported importOnLoop(const QByteArray &bytes, const QString &name, const PdfTextExtractor &pdf)
{
    application();
    auto out = std::make_shared<FileExtraction>();
    auto done = std::make_shared<bool>(false);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
    sinceTick.start();
    ticks.start();
    importInto(bytes, name, pdf, out, done);
    while (!*done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ticks.stop();
    longest = qMax(longest, sinceTick.elapsed());
    return {*out, longest};
}

void BM_ImportPdf300Pages(benchmark::State &state)
{
    const QByteArray &bytes = pdf300();
    qint64 longestStall = 0;
    qsizetype units = 0;
    for (auto _ : state) {
        const Imported imported = importOnLoop(bytes, QStringLiteral("Keynote.pdf"), extractPdfText);
        longestStall = qMax(longestStall, imported.longestStallMs);
        units = imported.extraction.text.size();
        if (units == 0)
            state.SkipWithError("the PDF gave no text");
    }
    state.counters["pdf_bytes"] = double(bytes.size());
    state.counters["text_units"] = double(units);
    state.counters["loop_stall_ms"] = double(longestStall);
}

void BM_ReadPdfText300Pages(benchmark::State &state)
{
    const QByteArray &bytes = pdf300();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPdfText(bytes)->size());
}

void BM_ImportDocx1MB(benchmark::State &state)
{
    const Docx &file = docx();
    qint64 longestStall = 0;
    for (auto _ : state) {
        const Imported imported = importOnLoop(file.bytes, QStringLiteral("Keynote.docx"), {});
        longestStall = qMax(longestStall, imported.longestStallMs);
        if (imported.extraction.text.isEmpty())
            state.SkipWithError("the DOCX gave no text");
    }
    state.counters["archive_bytes"] = double(file.bytes.size());
    state.counters["loop_stall_ms"] = double(longestStall);
}

// The same reading on the calling thread: what the job itself costs.
void BM_ExtractDocx1MB(benchmark::State &state)
{
    const Docx &file = docx();
    for (auto _ : state)
        benchmark::DoNotOptimize(extractFileText(file.bytes, QStringLiteral("Keynote.docx")).text.size());
}

} // namespace

BENCHMARK(BM_ImportPdf300Pages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPdfText300Pages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportDocx1MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractDocx1MB)->Unit(benchmark::kMillisecond);
