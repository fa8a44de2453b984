#pragma once

// A Word document of about 1 MB as word processors write it, shared by the
// benchmarks of the readers and of document import.

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <random>

namespace kestrovale::bench {

inline constexpr qsizetype kTargetBytes = 1024 * 1024;

inline const char *const kWords[] = {
    "the",
    "reader",
    "follows",
    "voice",
    "script",
    "line",
    "slowly",
    "camera",
    "studio",
    "light",
    "moment",
    "question",
    "answer",
    "tonight",
    "welcome",
    "story",
    "begins",
    "with",
    "small",
    "kitchen",
    "caf\xc3\xa9",
    "Z\xc3\xbcrich",
    "na\xc3\xafve",
    "\xc5\x81\xc3\xb3"
    "d\xc5\xba",
    "\xd0\xbc\xd0\xb8\xd1\x80",
    "and",
    "of",
};

inline QString words(std::mt19937 &random, int count)
{
    std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += u' ';
        text += QString::fromUtf8(kWords[pick(random)]);
    }
    return text;
}

// WordprocessingML as word processors write it: runs with properties,
// headings, hyperlinks, bookmarks and proofing marks, a table now and then.
inline QString documentXml(qsizetype units)
{
    std::mt19937 random(1);
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    for (int p = 0; xml.size() < units; ++p) {
        if (p % 40 == 0) {
            xml += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>")
                + words(random, 4) + QStringLiteral("</w:t></w:r></w:p>");
            continue;
        }
        if (p % 97 == 0) {
            xml += QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>") + words(random, 3)
                + QStringLiteral("</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>") + words(random, 3)
                + QStringLiteral("</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
        }
        xml += QStringLiteral("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:spacing "
                              "w:after=\"120\"/></w:pPr><w:bookmarkStart w:id=\"%1\" w:name=\"_p%1\"/>")
                   .arg(p);
        for (int r = 0; r < 6; ++r) {
            QString properties;
            if (r == 1)
                properties = QStringLiteral("<w:b/><w:bCs/>");
            else if (r == 3)
                properties = QStringLiteral("<w:i/><w:iCs/><w:lang w:val=\"en-GB\"/>");
            xml += QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>")
                + properties + QStringLiteral("<w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">")
                + words(random, 5) + QStringLiteral(" </w:t></w:r>");
            if (r == 4) {
                xml += QStringLiteral(
                    "<w:proofErr w:type=\"spellStart\"/><w:hyperlink r:id=\"rId9\"><w:r><w:rPr>"
                    "<w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>link &amp; more</w:t></w:r>"
                    "</w:hyperlink><w:proofErr w:type=\"spellEnd\"/>");
            }
        }
        xml += QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/></w:p>").arg(p);
    }
    return xml + QStringLiteral("<w:sectPr/></w:body></w:document>");
}

inline QString stylesXml()
{
    return QStringLiteral(
        "<w:styles><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
        "<w:rPr><w:u w:val=\"single\"/></w:rPr></w:style></w:styles>");
}

// A zip in memory holding the two parts, deflated as word processors do.
inline QByteArray zipOf(const QByteArray &document, const QByteArray &styles)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_file_add(archive, "word/document.xml",
                 zip_source_buffer(archive, document.constData(), document.size(), 0), ZIP_FL_ENC_UTF_8);
    zip_file_add(archive, "word/styles.xml", zip_source_buffer(archive, styles.constData(), styles.size(), 0),
                 ZIP_FL_ENC_UTF_8);
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

struct Docx {
    QByteArray bytes;
    qsizetype documentBytes = 0;
};

// Grows the document until its archive is about 1 MB.
inline const Docx &docx()
{
    static const Docx file = [] {
        const QByteArray styles = stylesXml().toUtf8();
        qsizetype units = 4 * kTargetBytes;
        for (;;) {
            const QByteArray document = documentXml(units).toUtf8();
            QByteArray bytes = zipOf(document, styles);
            if (bytes.size() >= kTargetBytes)
                return Docx{bytes, document.size()};
            units = units * kTargetBytes / bytes.size() + kTargetBytes / 8;
        }
    }();
    return file;
}

} // namespace kestrovale::bench
