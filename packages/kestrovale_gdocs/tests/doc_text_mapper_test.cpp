/*
 * Checks how exported document text becomes script paragraphs, as a table of input and expected
 * output run through one parameterized test.
 */
#include "kestrovale/gdocs/doc_text_mapper.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct MappingCase {
    const char *name;
    QString exported;
    QString script;
};

class DocTextMapperTest : public ::testing::TestWithParam<MappingCase>
{};

TEST_P(DocTextMapperTest, MapsExportToParagraphs)
{
    // Compares the whole text, so a stray blank line at the end also fails.
    EXPECT_EQ(DocTextMapper::toScriptText(GetParam().exported), GetParam().script);
}

// Each non-blank line becomes a paragraph of its own, parted by one empty line however many stood
// there before. Trailing no-break spaces are dropped, a line of em spaces counts as blank, and a
// second byte order mark stays as text.
INSTANTIATE_TEST_SUITE_P(
    Exports, DocTextMapperTest,
    ::testing::Values(
        MappingCase{"TitleBlankLinesAndSpaces", u"Title\n\nFirst line\nSecond line\n\n\n\n   \n"_s,
                    u"Title\n\nFirst line\n\nSecond line"_s},
        MappingCase{"CarriageReturnsEndLines", u"one\r\ntwo\rthree\r\n\r\nfour"_s,
                    u"one\n\ntwo\n\nthree\n\nfour"_s},
        MappingCase{"LeadingSpaceKeptTrailingDropped", u"  indented \t\nnext\u00A0"_s,
                    u"  indented\n\nnext"_s},
        MappingCase{"OneByteOrderMarkRemoved", u"\uFEFF\uFEFFtext"_s, u"\uFEFFtext"_s},
        MappingCase{"OnlyBlankLines", u"\n \t\n\u2003\n"_s, u""_s}, MappingCase{"Empty", u""_s, u""_s}),
    [](const ::testing::TestParamInfo<MappingCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace kestrovale
