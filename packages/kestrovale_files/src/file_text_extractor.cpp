#include "kestrovale/files/file_text_extractor.h"

#include "extraction_steps.h"
#include "text_decoding.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/source_projection.h"
#include "kestrovale/files/docx.h"
#include "kestrovale/files/rtf.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>

namespace kestrovale {
namespace {

// A reading without text is the unreadable document, whichever way the
// document came to hold none (no body, blank paragraphs, a bare group), as
// for every other kind of file.
FileExtraction fromReading(const DocumentReading &reading)
{
    if (reading.formatted.text.isEmpty())
        return FileExtraction::empty();
    return FileExtraction{.text = reading.formatted.text,
                          .emptyOrLossy = reading.lossy,
                          .storedFormat = reading.formatted.format};
}

FileExtraction fromProjection(const QByteArray &bytes, SourceTextFormat format)
{
    const SourceProjection projection = SourceProjection::of(decodeDocumentText(bytes), format);
    return FileExtraction{.text = projection.text(),
                          .emptyOrLossy = false,
                          .storedFormat = projection.format()};
}

FileExtraction extractDocx(const QByteArray &bytes)
{
    const std::optional<ZipArchive> archive = openZip(bytes);
    if (!archive)
        return FileExtraction::empty();
    const std::optional<QString> document = zipEntryText(*archive, QStringLiteral("word/document.xml"));
    if (!document)
        return FileExtraction::empty();
    return fromReading(readWordDocument(*document,
                                        zipEntryText(*archive, QStringLiteral("word/styles.xml"))));
}

FileExtraction extractOther(const QByteArray &bytes)
{
    const QString text = normalizeText(decodeDocumentText(bytes));
    return FileExtraction{.text = text, .emptyOrLossy = text.isEmpty()};
}

} // namespace

ScriptFormat FileExtraction::format() const
{
    return storedFormat ? *storedFormat : ScriptFormat::empty(text);
}

const FileExtraction &FileExtraction::empty()
{
    static const FileExtraction nothing{.text = QString(), .emptyOrLossy = true};
    return nothing;
}

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    return fileName.sliced(dot + 1).toLower();
}

QString normalizeText(const QString &text)
{
    return SourceProjection::of(text, SourceTextFormat::plain).text();
}

QCoro::Task<QString> normalizeTextOffThread(QString text)
{
    if (text.size() < kNormalizeOffThreadFrom)
        co_return normalizeText(text);
    const QFuture<QString> job = QtConcurrent::run([text] { return normalizeText(text); });
    co_return co_await job;
}

std::optional<ZipArchive> openZip(const QByteArray &bytes)
{
    return ZipArchive::open(bytes);
}

std::optional<QByteArray> zipEntryBytes(const ZipArchive &archive, const QString &path)
{
    auto entry = archive.fileEntry(path);
    if (!entry)
        return std::nullopt;
    return *std::move(entry);
}

std::optional<QString> zipEntryText(const ZipArchive &archive, const QString &path)
{
    const std::optional<QByteArray> bytes = zipEntryBytes(archive, path);
    if (!bytes)
        return std::nullopt;
    return decodeDocumentText(*bytes);
}

FileExtraction extractFileText(const QByteArray &bytes, const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    if (extension == u"txt" || extension == u"text")
        return fromProjection(bytes, SourceTextFormat::plain);
    if (extension == u"md" || extension == u"markdown")
        return fromProjection(bytes, SourceTextFormat::markdown);
    if (extension == u"rtf")
        return fromReading(readRtf(decodeLatin(bytes))); // the reader applies the document's code pages
    if (extension == u"docx")
        return extractDocx(bytes);
    if (extension == u"pages")
        return extractPages(bytes);
    return extractOther(bytes);
}

QCoro::Task<FileExtraction> extractPdf(QByteArray bytes, PdfTextExtractor pdf)
{
    if (!pdf)
        co_return FileExtraction::empty();
    std::optional<QString> found;
    try {
        const QCoro::Task<std::optional<QString>> reading = pdf(std::move(bytes));
        found = co_await reading;
    } catch (const std::exception &) {
        found.reset(); // the extractor's own failure is no text
    } catch (...) {
        found.reset();
    }
    const QCoro::Task<QString> laying = normalizeTextOffThread(found.value_or(QString()));
    const QString text = co_await laying;
    co_return FileExtraction{.text = text, .emptyOrLossy = text.isEmpty()};
}

QCoro::Task<FileExtraction> extractFileTextAsync(QByteArray bytes, QString fileName, PdfTextExtractor pdf)
{
    const QString extension = extensionOf(fileName);
    if (extension == u"pdf") {
        const QCoro::Task<FileExtraction> reading = extractPdf(std::move(bytes), std::move(pdf));
        co_return co_await reading;
    }
    if (extension == u"pages") {
        const QCoro::Task<FileExtraction> reading = extractPagesAsync(std::move(bytes), std::move(pdf));
        co_return co_await reading;
    }
    const QFuture<FileExtraction> job = QtConcurrent::run([bytes, fileName] {
        return extractFileText(bytes, fileName);
    });
    co_return co_await job;
}

std::optional<SourceTextFormat> sourceTextFormatOf(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    if (extension == u"txt" || extension == u"text")
        return SourceTextFormat::plain;
    if (extension == u"md" || extension == u"markdown")
        return SourceTextFormat::markdown;
    return std::nullopt;
}

QString fileTitleFromName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QStringView stem = dot > 0 ? QStringView(fileName).first(dot) : QStringView(fileName);
    const QStringView title = trimTextView(stem);
    return title.isEmpty() ? fileName : title.toString();
}

} // namespace kestrovale
