// Whatever the input, the readers come back with a reading: empty, partial
// or marked lossy, always with a format that fits its text, never a crash or
// a hang.
#include "reading_description.h"

#include "kestrovale/files/docx.h"
#include "kestrovale/files/rtf.h"
#include "kestrovale/files/xml_lite.h"
#include "kestrovale/files/zip_archive.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

enum class Outcome {
    empty, ///< no text at all
    lossy, ///< marked as having lost something
    kept,  ///< keeps the expected text (as a prefix of what was read)
};

struct MalformedCase {
    const char *name;
    QString input;
    Outcome outcome;
    QString kept = {};
};

QByteArray randomBytes(unsigned seed, qsizetype size)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random());
    return bytes;
}

QString hugeAttributeTag()
{
    QString tag = u"<w:body><w:p><w:r><w:t"_s;
    for (int i = 0; i < 200'000; ++i)
        tag += u" a"_s + QString::number(i % 1000) + u"=\"v\""_s;
    return tag + u">text</w:t></w:r></w:p></w:body>"_s;
}

void expectOutcome(const MalformedCase &c, const DocumentReading &reading)
{
    const FormattedText &built = reading.formatted;
    EXPECT_TRUE(built.format.matches(built.text)) << c.name;
    switch (c.outcome) {
    case Outcome::empty:
        EXPECT_EQ(built.text, QString()) << c.name;
        break;
    case Outcome::lossy:
        EXPECT_TRUE(reading.lossy) << c.name;
        break;
    case Outcome::kept:
        EXPECT_TRUE(built.text.startsWith(c.kept)) << c.name << ": " << built.text.toStdString();
        break;
    }
}

} // namespace

TEST(MalformedInput, DocxReaderKeepsWhatItCanRead)
{
    const QString full = QString::fromUtf8(fixtureBytes(u"docx/headings.document.xml"_s));
    const QString styles = QString::fromUtf8(fixtureBytes(u"docx/headings.styles.xml"_s));
    const MalformedCase cases[] = {
        {"empty", u""_s, Outcome::empty},
        {"truncated in a tag", full.first(full.indexOf(u"Body one"_s) + 4), Outcome::kept,
         u"Intro\n\nChapter one\n\nBody"_s},
        {"truncated in an attribute", full.first(full.indexOf(u"w:val=\"Quiet\""_s) + 8), Outcome::kept,
         u"Intro\n\nChapter one\n\nBody one"_s},
        {"unbalanced", u"<w:body><w:p><w:r><w:t>one</w:p></w:r></w:t><w:p><w:r><w:t>two"_s, Outcome::kept,
         u"one\n\ntwo"_s},
        {"bad entities", u"<w:body><w:p><w:r><w:t>&bogus; &#xZZ; &#99999999999; &amp</w:t></w:r></w:p>"_s,
         Outcome::kept, u"&bogus; &#xZZ; &#99999999999; &amp"_s},
        {"binary junk", QString::fromLatin1(randomBytes(1, 64 * 1024)), Outcome::kept, {}},
        {"junk as UTF-8", QString::fromUtf8(randomBytes(2, 64 * 1024)), Outcome::kept, {}},
        {"huge attribute count", hugeAttributeTag(), Outcome::kept, u"text"_s},
        {"unterminated comment", u"<w:body><w:p><w:r><w:t>a</w:t><!-- <w:t>b</w:t>"_s, Outcome::kept, u"a"_s},
        {"tag never closed", u"<w:body><w:p><w:r><w:t>a</w:t></w:r><w:r x=\"unclosed quote>"_s, Outcome::kept,
         u"a"_s},
        {"markup only", QString(50'000, u'<'), Outcome::empty},
        {"table without rows", u"<w:body><w:tbl><w:p/></w:tbl>"_s, Outcome::lossy},
    };
    const QString fullText = readWordDocument(full, styles).formatted.text;
    for (const MalformedCase &c : cases) {
        expectOutcome(c, readWordDocument(c.input));
        expectOutcome(c, readWordDocument(c.input, styles));
        // The same input as a broken style part changes the formatting at most.
        const DocumentReading brokenStyles = readWordDocument(full, c.input);
        EXPECT_EQ(brokenStyles.formatted.text, fullText) << c.name;
        EXPECT_TRUE(brokenStyles.formatted.format.matches(fullText)) << c.name;
    }
}

TEST(MalformedInput, RtfReaderKeepsWhatItCanRead)
{
    const QString full = QString::fromLatin1(fixtureBytes(u"rtf/headings.rtf"_s));
    const MalformedCase cases[] = {
        {"empty", u""_s, Outcome::empty},
        {"truncated in a word", full.first(full.indexOf(u"\\pard Plain"_s) + 3), Outcome::kept,
         u"Preface.\n\nOpening"_s},
        {"truncated in an escape", u"{\\rtf1 caf\\'e"_s, Outcome::kept, u"cafe"_s},
        {"truncated in the font table", u"{\\rtf1{\\fonttbl{\\f0\\fcharset"_s, Outcome::empty},
        {"unbalanced", u"}}{\\b a}}}{{{b"_s, Outcome::kept, u"ab"_s},
        {"binary junk", QString::fromLatin1(randomBytes(3, 64 * 1024)), Outcome::kept, {}},
        {"deep groups", QString(200'000, u'{') + u"x"_s, Outcome::kept, u"x"_s},
        {"many closing", QString(200'000, u'}') + u"x"_s, Outcome::kept, u"x"_s},
        {"endless skip count", u"{\\rtf1 \\uc9999999999\\u65 never shown}after"_s, Outcome::kept,
         u"Aafter"_s},
        // Parameters are cut after ten digits; the rest is text.
        {"huge parameters", u"{\\rtf1\\f99999999999\\ansicpg-99999999999\\'e9}"_s, Outcome::kept,
         u"99\u00E9"_s},
        {"backslashes only", QString(100'001, u'\\'), Outcome::kept, u"\\\\"_s},
        {"a picture never closed", u"{\\rtf1 a{\\pict 0102"_s, Outcome::lossy},
        {"wide characters", u"{\\rtf1 \u4E2D\u6587 \\'e9}"_s, Outcome::kept, u"\u4E2D\u6587 \u00E9"_s},
    };
    for (const MalformedCase &c : cases)
        expectOutcome(c, readRtf(c.input));
}

TEST(MalformedInput, XmlReaderBuildsATreeOfAnything)
{
    const QString inputs[] = {
        QString::fromLatin1(randomBytes(4, 64 * 1024)),
        QString(100'000, u'<') + QString(100'000, u'>'),
        u"<a "_s + QString(100'000, u'"'),
        u"<![CDATA["_s,
        u"<!--"_s,
        u"<?"_s,
        u"</"_s,
        u"&#x"_s + QString(100'000, u'F') + u';',
    };
    for (const QString &input : inputs) {
        const XmlDocument document = parseXml(input);
        EXPECT_EQ(document.root().name(), u"#document"_s);
        // Every text of the input is somewhere in the tree, or dropped.
        EXPECT_LE(document.root().text().size(), input.size());
    }
}

TEST(MalformedInput, DocxArchivesThatAreNotWhatTheyClaim)
{
    const QByteArray docx = fixtureBytes(u"real/libreoffice.docx"_s);
    const QByteArray cases[] = {
        randomBytes(5, 64 * 1024),
        QByteArray("PK\x05\x06") + QByteArray(18, '\0'), // an empty archive
        docx.first(docx.size() - 10),
        QByteArray("PK\x03\x04") + randomBytes(6, 4096),
    };
    for (const QByteArray &bytes : cases) {
        const std::optional<ZipArchive> archive = ZipArchive::open(bytes);
        if (archive) {
            EXPECT_FALSE(archive->fileEntry(u"word/document.xml"_s)) << bytes.size();
        }
    }
}
