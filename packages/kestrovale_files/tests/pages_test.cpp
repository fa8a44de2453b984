// Pages documents of both layouts (fixtures/make_pages_documents.py writes them).
#include "reading_description.h"

#include "kestrovale/files/file_text_extractor.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

ReadingDescription readPages(const QString &fixture)
{
    const FileExtraction extraction = extractFileText(fixtureBytes(fixture), u"Document.pages"_s);
    EXPECT_TRUE(extraction.format().matches(extraction.text));
    return describe(DocumentReading{.lossy = extraction.emptyOrLossy,
                                    .formatted = {.format = extraction.format(), .text = extraction.text}});
}

const QString kStory = u"Welcome\n\nGood evening, and thank you for coming.\n\nWhy we started\n\n"
                       u"It began in a small kitchen in Z\u00fcrich."_s;

QString second()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += u"The rest is history. "_s;
    return text.trimmed() + u"\n\nThank you."_s;
}

} // namespace

TEST(PagesDocuments, OldLayoutKeepsParagraphsBreaksAndSections)
{
    EXPECT_EQ(
        readPages(u"pages/old_layout.pages"_s),
        (ReadingDescription{
            .text
            = u"Welcome\n\nGood evening, and thank you.\n\nOne line\nand the next after a tab.\n\n"
              u"After an empty paragraph.\n\nBefore a page break\n\nCaf\u00e9 cr\u00e8me & questions."_s,
            .sections = {u"After an empty paragraph."_s, u"Caf\u00e9 cr\u00e8me & questions."_s}}))
        << "no bold, nothing outside paragraphs";
}

TEST(PagesDocuments, OldLayoutWithoutParagraphsGivesTheBareText)
{
    EXPECT_EQ(readPages(u"pages/old_layout_no_paragraphs.pages"_s),
              (ReadingDescription{.text = u"Only&#160;loose text <kept> & \"stripped\" of tags"_s}));
    EXPECT_EQ(readPages(u"pages/old_layout_empty.pages"_s), (ReadingDescription{.lossy = true}));
}

TEST(PagesDocuments, NewLayoutMakesEveryLineAParagraph)
{
    EXPECT_EQ(readPages(u"pages/new_layout.pages"_s),
              (ReadingDescription{.text = kStory + u"\n\n"_s + second(), .sections = {u"Why we started"_s}}))
        << "placeholders of attachments dropped";
}

TEST(PagesDocuments, OldLayoutWinsWhenBothArePresent)
{
    EXPECT_EQ(readPages(u"pages/both_layouts.pages"_s).text, readPages(u"pages/old_layout.pages"_s).text);
}

TEST(PagesDocuments, DamagedDocuments)
{
    const ReadingDescription empty{.lossy = true};
    EXPECT_EQ(readPages(u"pages/truncated.pages"_s), empty) << "a chunk cut off in a block";
    EXPECT_EQ(readPages(u"pages/truncated_with_preview.pages"_s), empty)
        << "the synchronous path never reads it";
    EXPECT_EQ(readPages(u"pages/oversized_length.pages"_s), empty) << "a block claiming a terabyte";
    EXPECT_EQ(readPages(u"pages/no_text_with_preview.pages"_s), empty);
    EXPECT_EQ(readPages(u"pages/damaged_second_segment.pages"_s),
              (ReadingDescription{.text = u"Kept from the first segment"_s, .lossy = true}));
    const FileExtraction notAZip = extractFileText("not a zip", u"x.pages"_s);
    EXPECT_TRUE(notAZip.text.isEmpty() && notAZip.emptyOrLossy);
}
