// Documents as a word processor writes them (made with LibreOffice from
// fixtures/real/talk.html; fixtures/make_real_documents.sh remakes them).
#include "reading_description.h"

#include "kestrovale/files/docx.h"
#include "kestrovale/files/rtf.h"
#include "kestrovale/files/zip_archive.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Feeds the main document part and, if present, the styles part to readWordDocument. A broken
// archive or missing main part is read as an empty document, so the optional is never dereferenced
// while empty.
DocumentReading readDocx(const QByteArray &bytes)
{
    const std::optional<ZipArchive> archive = ZipArchive::open(bytes);
    if (!archive)
        return readWordDocument(QString());
    const auto document = archive->fileEntry(u"word/document.xml"_s);
    if (!document)
        return readWordDocument(QString());
    const auto styles = archive->fileEntry(u"word/styles.xml"_s);
    return readWordDocument(QString::fromUtf8(*document),
                            styles ? std::optional<QString>(QString::fromUtf8(*styles)) : std::nullopt);
}

// Shared by the DOCX and RTF tests, so both formats must give identical text. Table cells appear
// as paragraphs of their own: Year, Readers, 2024, 12.
const QString kTalk
    = u"Welcome\n\n"
      u"Good evening, and thank you for coming. Tonight is about three things.\n\n"
      u"First, why we started; second, what we learned; third, where we go next.\n\n"
      u"Why we started\n\n"
      u"It began in a small kitchen in Z\u00FCrich, with a caf\u00E9 cr\u00E8me and a question.\n\n"
      u"Listen first.\n\nRead aloud.\n\n"
      u"The rest is history.\n\n"
      u"Year\n\nReaders\n\n2024\n\n12\n\n"
      u"Thank you."_s;

} // namespace

TEST(RealDocuments, LibreOfficeDocx)
{
    const ReadingDescription reading = describe(readDocx(fixtureBytes(u"real/libreoffice.docx"_s)));
    EXPECT_EQ(reading.text, kTalk);
    EXPECT_TRUE(reading.lossy); // the table and the red word
    EXPECT_EQ(reading.sections, QStringList({u"Why we started"_s}));
    // Looks for single runs instead of comparing the whole list, so extra runs don't fail the
    // test, but each named run must match exactly in bits and extent. Bits 3 on "learned" is bold
    // (1) plus italic (2).
    EXPECT_TRUE(reading.runs.contains(u"1:Welcome"_s)) << reading.runs.join(u" | ").toStdString();
    EXPECT_TRUE(reading.runs.contains(u"1:three"_s));
    EXPECT_TRUE(reading.runs.contains(u"2:why"_s));
    EXPECT_TRUE(reading.runs.contains(u"3:learned"_s));
}

TEST(RealDocuments, LibreOfficeRtf)
{
    // Latin-1 turns each byte into one code unit of the same value, leaving high bytes for the
    // reader to decode by code page; decoding as UTF-8 here would damage them.
    const ReadingDescription reading = describe(
        readRtf(QString::fromLatin1(fixtureBytes(u"real/libreoffice.rtf"_s))));
    EXPECT_EQ(reading.text, kTalk);
    EXPECT_TRUE(reading.lossy);
    EXPECT_EQ(reading.sections, QStringList({u"Why we started"_s}));
    EXPECT_TRUE(reading.runs.contains(u"1:Welcome"_s)) << reading.runs.join(u" | ").toStdString();
    EXPECT_TRUE(reading.runs.contains(u"1:three"_s));
    EXPECT_TRUE(reading.runs.contains(u"2:why"_s));
    EXPECT_TRUE(reading.runs.contains(u"3:learned"_s));
}
