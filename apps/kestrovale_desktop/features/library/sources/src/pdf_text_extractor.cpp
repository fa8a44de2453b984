#include "kestrovale/library/pdf_text_extractor.h"

#include "kestrovale/core/white_space.h"

#include <QFuture>
#include <QRectF>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <poppler-qt6.h>

#include <memory>
#include <mutex>

namespace kestrovale {
namespace {

// Poppler reports every oddity of a damaged file through qDebug; an import
// has nothing to say about them.
void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, {}); });
}

} // namespace

std::optional<QString> readPdfText(const QByteArray &bytes)
{
    silencePoppler();
    // The document is closed when it goes out of scope, whatever happens.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document || document->isLocked())
        return std::nullopt;
    QString joined;
    const int pages = document->numPages();
    for (int index = 0; index < pages; ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page)
            continue;
        const QString text = page->text(QRectF());
        if (text.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += QStringLiteral("\n\n");
        joined += text;
    }
    QString trimmed = trimText(joined);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QCoro::Task<std::optional<QString>> extractPdfText(QByteArray bytes)
{
    const QFuture<std::optional<QString>> job = QtConcurrent::run([bytes] { return readPdfText(bytes); });
    co_return co_await job;
}

} // namespace kestrovale
