// Pages documents: the old layout's "index.xml" and the new layout's
// "Index/Document.iwa", text only (paragraphs and sections, no styles).

#include "extraction_steps.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/formatted_text_builder.h"
#include "kestrovale/files/iwa.h"
#include "kestrovale/files/xml_lite.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <vector>

namespace kestrovale {
namespace {

const QString kIndexXml = QStringLiteral("index.xml");
const QString kDocumentIwa = QStringLiteral("Index/Document.iwa");
const QString kPreviewPdf = QStringLiteral("QuickLook/Preview.pdf");

// Every match of "<[^>]+>" replaced by one space.
QString stripXmlTags(const QString &xml)
{
    QString out;
    out.reserve(xml.size());
    qsizetype at = 0;
    while (at < xml.size()) {
        const qsizetype open = xml.indexOf(u'<', at);
        if (open < 0)
            break;
        const qsizetype close = xml.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        out.append(QStringView(xml).sliced(at, open - at));
        if (close == open + 1) { // "<>" is no tag
            out.append(u'<');
            at = open + 1;
            continue;
        }
        out.append(u' ');
        at = close + 1;
    }
    out.append(QStringView(xml).sliced(at));
    return out;
}

QString unescapeXml(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The walk over the old layout's tree, with its own stack: a document's
// nesting costs no recursion.
void walkPagesXml(const XmlElement &root, FormattedTextBuilder &builder)
{
    struct Frame {
        const XmlElement *element;
        qsizetype next;
        bool inParagraph;
        bool isParagraph;
    };
    std::vector<Frame> stack{{&root, 0, false, false}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const auto &children = frame.element->children();
        if (frame.next >= qsizetype(children.size())) {
            if (frame.isParagraph) {
                if (builder.hasContent())
                    builder.paragraph();
                else
                    builder.section(); // an empty paragraph marks a section break
            }
            stack.pop_back();
            continue;
        }
        const XmlItem &item = children[size_t(frame.next++)];
        const bool inParagraph = frame.inParagraph;
        if (!item.isElement()) {
            if (inParagraph)
                builder.write(item.text);
            continue;
        }
        const QStringView name = item.element->name();
        if (name == u"sf:p") {
            stack.push_back({item.element, 0, true, true});
        } else if (name == u"sf:br" || name == u"sf:lnbr") {
            if (inParagraph)
                builder.write(u"\u2028");
        } else if (name == u"sf:tab") {
            if (inParagraph)
                builder.write(u"\t");
        } else if (name == u"sf:pgbr" || name == u"sf:sectbr" || name == u"sf:contbr") {
            builder.section();
        } else {
            stack.push_back({item.element, 0, inParagraph, false});
        }
    }
}

FormattedText pagesXml(const QString &xml)
{
    const XmlDocument document = parseXml(xml);
    if (!document.root().find(u"sf:p")) {
        const QString text = normalizeText(unescapeXml(stripXmlTags(xml)));
        return FormattedText{.format = ScriptFormat::empty(text), .text = text};
    }
    FormattedTextBuilder builder;
    walkPagesXml(document.root(), builder);
    return builder.build();
}

// Every line of a text storage is a paragraph; a blank line starts a section.
FormattedText iwaParagraphs(const QStringList &strings)
{
    FormattedTextBuilder builder;
    for (const QString &string : strings) {
        for (const QStringView piece : QStringView(string).split(u'\n')) {
            if (isBlankText(piece)) {
                builder.section();
            } else {
                builder.write(piece);
                builder.paragraph();
            }
        }
        builder.paragraph();
    }
    return builder.build();
}

struct PagesStep {
    FileExtraction extraction;
    std::optional<QByteArray> preview;
};

PagesStep pagesStep(const QByteArray &bytes)
{
    PagesStep step{.extraction = extractPages(bytes)};
    if (step.extraction.text.isEmpty()) {
        if (const std::optional<ZipArchive> archive = openZip(bytes))
            step.preview = zipEntryBytes(*archive, kPreviewPdf);
    }
    return step;
}

} // namespace

FileExtraction extractPages(const QByteArray &bytes)
{
    const std::optional<ZipArchive> archive = openZip(bytes);
    if (!archive)
        return FileExtraction::empty();
    if (const std::optional<QString> xml = zipEntryText(*archive, kIndexXml)) {
        const FormattedText read = pagesXml(*xml);
        return FileExtraction{.text = read.text,
                              .emptyOrLossy = read.text.isEmpty(),
                              .storedFormat = read.format};
    }
    const std::optional<QByteArray> iwa = zipEntryBytes(*archive, kDocumentIwa);
    if (!iwa)
        return FileExtraction::empty();
    const std::optional<IwaText> strings = iwaToText(*iwa);
    if (!strings)
        return FileExtraction::empty();
    const FormattedText read = iwaParagraphs(strings->paragraphs);
    return FileExtraction{.text = read.text, .emptyOrLossy = strings->lossy, .storedFormat = read.format};
}

QCoro::Task<FileExtraction> extractPagesAsync(QByteArray bytes, PdfTextExtractor pdf)
{
    const QFuture<PagesStep> job = QtConcurrent::run([bytes] { return pagesStep(bytes); });
    PagesStep step = co_await job;
    if (step.extraction.text.isEmpty() && step.preview) {
        const QCoro::Task<FileExtraction> reading = extractPdf(*std::move(step.preview), std::move(pdf));
        const FileExtraction preview = co_await reading;
        if (!preview.text.isEmpty())
            co_return FileExtraction{.text = preview.text, .emptyOrLossy = false};
    }
    co_return step.extraction;
}

} // namespace kestrovale
