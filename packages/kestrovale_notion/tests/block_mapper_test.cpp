/*
 * Checks how blocks become script text with bold and italic runs, and how the JSON of blocks,
 * pages and databases is read. The mapping cases are rows of a table that one parameterised test
 * goes through. Their blocks are built as JSON and read with NotionBlock::fromJson, so a mapping
 * case also depends on that parser. The tests after the table give the parsers stray elements,
 * absent keys and values of the wrong type.
 */
#include "kestrovale/notion/block_mapper.h"
#include "kestrovale/notion/testing/fake_notion.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::block;
using testing::richText;

/// The "fmt" string without the fingerprint that opens it.
QString runsOf(const ScriptFormat &format)
{
    // The fingerprint ends at the first space. Without a space there are no runs, and the result
    // is empty.
    const QString fmt = format.encode();
    const qsizetype space = fmt.indexOf(u' ');
    return space < 0 ? QString() : fmt.sliced(space + 1);
}

// JSON that is refused gives a block with the id "unreadable", so a case goes on to its
// comparisons instead of reading an empty optional.
NotionBlock parsed(const OrderedJson &json)
{
    return NotionBlock::fromJson(json).value_or(NotionBlock{.id = u"unreadable"_s});
}

// NotionBlock::fromJson reads only the has_children flag, so the nested blocks are attached by
// hand.
NotionBlock withChildren(NotionBlock parent, QList<NotionBlock> children)
{
    parent.hasChildren = true;
    parent.children = std::move(children);
    return parent;
}

// Replaces the one plain element that block() can make, which allows mixed styles or stray
// elements.
OrderedJson withRichText(const QString &type, OrderedJson elements)
{
    OrderedJson json = block(u"b1"_s, type);
    json[toJsonString(type)]["rich_text"] = std::move(elements);
    return json;
}

struct MappingCase {
    const char *name;
    QList<NotionBlock> blocks;
    QString text;
    // Written as style, start and length: "b0.5 i6.5" is bold from 0 for 5 characters and italic
    // from 6 for 5. "bi" is both, and "s6" marks a section that starts at 6.
    QString runs;
    // Expected when a block's content could not be carried over, such as an image.
    bool unsupported = false;
};

class BlockMapperTest : public testing::TestFixture, public ::testing::WithParamInterface<MappingCase>
{};

TEST_P(BlockMapperTest, MapsTheBlocksToTextAndFormat)
{
    const MappingCase &c = GetParam();
    const NotionMappedContent mapped = BlockMapper::toScriptContent(c.blocks);
    EXPECT_EQ(mapped.text, c.text);
    EXPECT_EQ(runsOf(mapped.format), c.runs) << mapped.format.encode().toStdString();
    // runsOf drops the fingerprint, so this line checks that the format belongs to the text.
    EXPECT_TRUE(mapped.format.matches(mapped.text));
    EXPECT_EQ(mapped.hasUnsupportedContent, c.unsupported);
}

// Blocks shared by several cases; `image` is the one of a type that the mapper doesn't support.
const NotionBlock heading = parsed(block(u"h"_s, u"heading_1"_s, u"Title"_s));
const NotionBlock body = parsed(block(u"p"_s, u"paragraph"_s, u"Body"_s));
const NotionBlock one = parsed(block(u"l1"_s, u"bulleted_list_item"_s, u"One"_s));
const NotionBlock two = parsed(block(u"l2"_s, u"bulleted_list_item"_s, u"Two"_s));
const NotionBlock image = parsed(block(u"i"_s, u"image"_s));

// List items in a run are joined by one line break, other paragraphs by a blank line. A nonblank
// child, a divider or a blank paragraph ends a run; an image or a blank item doesn't. In the
// section case "Body" and two line breaks fill 0 to 5, so the heading starts at 6 (s6), and its
// bold skips the leading blank and covers the 8 characters from 7 (b7.8). A heading that opens the
// script gets no section mark. The case names become test names, so they must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockMapperTest,
    ::testing::Values(
        MappingCase{"HeadingParagraphListAndImage",
                    {heading, body, one, two, image},
                    u"Title\n\nBody\n\nOne\nTwo"_s,
                    u"b0.5"_s,
                    true},
        MappingCase{"LaterHeadingStartsASectionAndIsBoldWithoutItsBlanks",
                    {body, parsed(block(u"h"_s, u"heading_2"_s, u" Part two "_s))},
                    u"Body\n\n Part two "_s,
                    u"b7.8 s6"_s},
        MappingCase{"NumberedItemsAroundAnImageStayOneParagraph",
                    {parsed(block(u"n1"_s, u"numbered_list_item"_s, u"A"_s)), image,
                     parsed(block(u"n2"_s, u"numbered_list_item"_s, u"B"_s))},
                    u"A\nB"_s,
                    QString(),
                    true},
        MappingCase{"ListItemChildFollowsTheRun",
                    {withChildren(one, {parsed(block(u"c"_s, u"paragraph"_s, u"Child"_s))}), two},
                    u"One\n\nChild\n\nTwo"_s,
                    QString()},
        MappingCase{"BoldEndingInASpaceThenItalic",
                    {parsed(withRichText(u"paragraph"_s,
                                         OrderedJson::array({richText(u"Hello "_s, true),
                                                             richText(u"world"_s, false, true)})))},
                    u"Hello world"_s,
                    u"b0.5 i6.5"_s},
        MappingCase{"UnderlineIsBold",
                    {parsed(withRichText(u"quote"_s,
                                         OrderedJson::array({richText(u"Say "_s),
                                                             richText(u"this"_s, false, false, true)})))},
                    u"Say this"_s,
                    u"b4.4"_s},
        MappingCase{"HeadingWithItalicWordsSplitsIntoBoldAndBoldItalic",
                    {parsed(withRichText(u"heading_3"_s,
                                         OrderedJson::array({richText(u"Big "_s),
                                                             richText(u"idea"_s, false, true)})))},
                    u"Big idea"_s,
                    u"b0.3 bi4.4"_s},
        MappingCase{"OnlyBlankParagraphsGiveNothing",
                    {parsed(block(u"p1"_s, u"paragraph"_s, u"  \u00a0"_s)),
                     parsed(block(u"p2"_s, u"paragraph"_s, u"\ufeff"_s)),
                     parsed(block(u"p3"_s, u"paragraph"_s))},
                    QString(),
                    QString()},
        MappingCase{"EveryTextTypeIsAParagraph",
                    {parsed(block(u"q"_s, u"quote"_s, u"Q"_s)), parsed(block(u"c"_s, u"callout"_s, u"C"_s)),
                     parsed(block(u"t"_s, u"toggle"_s, u"T"_s)),
                     parsed(block(u"k"_s, u"code"_s, u"x = 1\ny = 2"_s)),
                     parsed(block(u"d"_s, u"to_do"_s, u"Do"_s))},
                    u"Q\n\nC\n\nT\n\nx = 1\ny = 2\n\nDo"_s,
                    QString()},
        MappingCase{"AnOtherTypeEndsTheListRun",
                    {one, parsed(block(u"d"_s, u"divider"_s)), two},
                    u"One\n\nTwo"_s,
                    QString()},
        MappingCase{"ABlankParagraphEndsTheRunButABlankItemDoesNot",
                    {one, parsed(block(u"p"_s, u"paragraph"_s, u" "_s)), two,
                     parsed(block(u"l3"_s, u"to_do"_s, u" "_s)),
                     parsed(block(u"l4"_s, u"to_do"_s, u"Three"_s))},
                    u"One\n\nTwo\nThree"_s,
                    QString()},
        MappingCase{"ChildrenOfAnUnsupportedBlockInsideARunComeFirst",
                    {one, withChildren(parsed(block(u"t"_s, u"table"_s)), {body}), two},
                    u"Body\n\nOne\nTwo"_s,
                    QString(),
                    true},
        MappingCase{"EveryUnsupportedKindMarksThePage",
                    {parsed(block(u"e"_s, u"equation"_s)), parsed(block(u"c"_s, u"column_list"_s)),
                     parsed(block(u"b"_s, u"bookmark"_s))},
                    QString(),
                    QString(),
                    true},
        MappingCase{"ABlockWithoutATypeIsLeftOutWithoutLoss",
                    {parsed(OrderedJson{{"id", "x"}}), body},
                    u"Body"_s,
                    QString()}),
    [](const ::testing::TestParamInfo<MappingCase> &param) { return std::string(param.param.name); });

TEST(NotionBlockTest, ReadsTheRichTextAndToleratesStrayElements)
{
    // The number 7 and the element whose plain_text is 3 have to be skipped by the text and by the
    // styles alike, which leaves "a" and "b".
    OrderedJson json = withRichText(u"paragraph"_s,
                                    OrderedJson::array({richText(u"a"_s, true), 7,
                                                        OrderedJson{{"plain_text", 3}}, richText(u"b"_s)}));
    // Not a boolean, so it doesn't count as italic, and the run expected below is bold alone.
    json["paragraph"]["rich_text"][0]["annotations"]["italic"] = "yes";
    const auto parsedBlock = NotionBlock::fromJson(json);
    ASSERT_TRUE(parsedBlock);
    EXPECT_EQ(parsedBlock->text, u"ab"_s);
    // The run covers only "a", from 0 to 1; the "b" has no style and gets no run.
    EXPECT_EQ(parsedBlock->styles, (QList<FormatRun>{{.start = 0, .end = 1, .style = FormatStyle{1}}}));
    EXPECT_EQ(parsedBlock->type, u"paragraph"_s);
}

// A key of the wrong type refuses the block, while an absent key does not.
TEST(NotionBlockTest, RefusesKeysOfTheWrongType)
{
    EXPECT_FALSE(NotionBlock::fromJson(OrderedJson{{"id", 1}}));
    EXPECT_FALSE(NotionBlock::fromJson(OrderedJson{{"type", true}}));
    EXPECT_FALSE(NotionBlock::fromJson(OrderedJson{{"has_children", "yes"}}));
    const auto empty = NotionBlock::fromJson(OrderedJson::object());
    ASSERT_TRUE(empty);
    // The default type, which stays when the JSON names none.
    EXPECT_EQ(empty->type, u"unsupported"_s);
    EXPECT_FALSE(empty->hasChildren);
}

TEST(NotionObjectRefTest, TitlesOfPagesAndDatabases)
{
    const OrderedJson database = OrderedJson::parse(
        R"({"object":"database","id":"d1","title":[{"plain_text":"Shows"}],"last_edited_time":"2026-01-02T03:04:05+02:00"})");
    const auto ofDatabase = NotionObjectRef::fromJson(database);
    ASSERT_TRUE(ofDatabase);
    EXPECT_EQ(ofDatabase->title, u"Shows"_s);
    // The offset of +02:00 is taken off, so 03:04:05 becomes 01:04:05 UTC.
    EXPECT_EQ(ofDatabase->lastEditedTime, *DateTime::parseIso(u"2026-01-02T01:04:05Z"));

    // "Tags" has another type and "Odd" is no object; both stand before "Name" and must be passed
    // over to reach the title. The title's two elements are joined, and the unreadable time gives
    // the epoch.
    const OrderedJson page = OrderedJson::parse(
        R"({"object":"page","id":"p1","properties":{"Tags":{"type":"multi_select"},"Odd":3,
            "Name":{"type":"title","title":[{"plain_text":"Opening "},{"plain_text":"night"}]}},
            "last_edited_time":"not a time"})");
    const auto ofPage = NotionObjectRef::fromJson(page);
    ASSERT_TRUE(ofPage);
    EXPECT_EQ(ofPage->title, u"Opening night"_s);
    EXPECT_EQ(ofPage->lastEditedTime, DateTime::fromMicrosecondsSinceEpoch(0, true));

    // A page without properties is still read, with an empty title; a time that is a number
    // refuses it.
    EXPECT_EQ(NotionObjectRef::fromJson(OrderedJson{{"id", "p"}})->title, QString());
    EXPECT_FALSE(NotionObjectRef::fromJson(OrderedJson{{"last_edited_time", 5}}));
}

} // namespace
} // namespace kestrovale
