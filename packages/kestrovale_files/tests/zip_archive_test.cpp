#include "reading_description.h"

#include "kestrovale/files/zip_archive.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

TEST(ZipArchive, ReadsFileEntriesByTheirExactPath)
{
    const std::optional<ZipArchive> archive = ZipArchive::open(fixtureBytes(u"zip/folders.zip"_s));
    ASSERT_TRUE(archive);
    const auto document = archive->fileEntry(u"word/document.xml"_s);
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, "the document");
    EXPECT_EQ(*archive->fileEntry(u"word/stored.xml"_s), "stored");
    EXPECT_EQ(archive->fileEntry(u"word/"_s).error(), ZipEntryFault::missing); // a folder is no file
    EXPECT_EQ(archive->fileEntry(u"word/styles.xml"_s).error(), ZipEntryFault::missing);
    EXPECT_EQ(*archive->fileEntry(u"Word/document.xml"_s), "wrong case");
}

TEST(ZipArchive, RefusesWhatIsNoArchive)
{
    const QByteArray docx = fixtureBytes(u"real/libreoffice.docx"_s);
    const QByteArray cases[] = {
        {},
        "plain text, not a zip",
        "PK\x03\x04",
        docx.first(docx.size() / 2), // the central directory is cut off
        docx.sliced(docx.size() / 2),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(ZipArchive::open(bytes)) << bytes.size();
}

// An entry inflates only up to the limit, whatever it would grow to.
TEST(ZipArchive, StopsInflatingAtTheLimit)
{
    const QByteArray bomb = fixtureBytes(u"zip/bomb.docx"_s);
    ASSERT_LT(bomb.size(), 16 * 1024);
    const std::optional<ZipArchive> limited = ZipArchive::open(bomb, {.maxEntryBytes = 1024 * 1024});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->fileEntry(u"word/document.xml"_s).error(), ZipEntryFault::tooLarge);

    const std::optional<ZipArchive> roomy = ZipArchive::open(bomb, {.maxEntryBytes = 4 * 1024 * 1024});
    ASSERT_TRUE(roomy);
    const auto entry = roomy->fileEntry(u"word/document.xml"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size(), 2 * 1024 * 1024 + 17);
}

// Headers that understate the size change nothing: inflation itself stops.
TEST(ZipArchive, StatedSizesAreNotTrusted)
{
    const QByteArray lying = fixtureBytes(u"zip/lying_bomb.docx"_s);
    ASSERT_LT(lying.size(), 64 * 1024);
    const std::optional<ZipArchive> archive = ZipArchive::open(lying, {.maxEntryBytes = 1024 * 1024});
    ASSERT_TRUE(archive);
    const auto entry = archive->fileEntry(u"word/document.xml"_s);
    ASSERT_FALSE(entry);
    EXPECT_NE(entry.error(), ZipEntryFault::missing);
}

// A damaged stream fails the entry, not the process.
TEST(ZipArchive, DamagedEntriesAreUnreadable)
{
    QByteArray docx = fixtureBytes(u"real/libreoffice.docx"_s);
    const qsizetype at = docx.indexOf("word/document.xml");
    ASSERT_GT(at, 0);
    // The local header's file name is followed by the deflated data.
    for (qsizetype i = at + 17 + 40; i < at + 17 + 400 && i < docx.size(); ++i)
        docx[i] = char(docx[i] ^ 0x5A);
    const std::optional<ZipArchive> archive = ZipArchive::open(docx);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->fileEntry(u"word/document.xml"_s).error(), ZipEntryFault::unreadable);
}
