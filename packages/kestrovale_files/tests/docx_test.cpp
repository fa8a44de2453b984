#include "docx_styles.h"
#include "reading_description.h"

#include "kestrovale/files/docx.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

ReadingDescription readFixture(const QString &name, bool withStyles)
{
    const QString document = QString::fromUtf8(fixtureBytes(u"docx/"_s + name + u".document.xml"_s));
    if (!withStyles)
        return describe(readWordDocument(document));
    const QString styles = QString::fromUtf8(fixtureBytes(u"docx/"_s + name + u".styles.xml"_s));
    return describe(readWordDocument(document, styles));
}

// A body of paragraphs, each given as its inner markup.
QString body(const QStringList &paragraphs)
{
    QString xml = u"<w:document><w:body>"_s;
    for (const QString &p : paragraphs)
        xml += u"<w:p>"_s + p + u"</w:p>"_s;
    return xml + u"</w:body></w:document>"_s;
}

QString styles(const QString &inner)
{
    return u"<w:styles>"_s + inner + u"</w:styles>"_s;
}

} // namespace

TEST(DocxReader, ReadsTheFixtures)
{
    const struct {
        QString name;
        bool withStyles;
        ReadingDescription expected;
    } cases[] = {
        {u"headings"_s,
         true,
         {.text
          = u"Intro\n\nChapter one\n\nBody one\n\nQuiet title\n\nCustom head\n\nOwn level\n\nLevel nine\n\n"
            u"Not bold"_s,
          .runs = {u"1:Chapter one"_s, u"1:Custom head"_s, u"1:Own level"_s},
          .sections = {u"Chapter one"_s, u"Custom head"_s, u"Own level"_s, u"Not bold"_s}}},
        {u"layering"_s,
         true,
         {.text = u"loud default\n\nloud upright\n\nrun wins\n\nall off\n\nunderlined\n\nno underline\n\n"
                  u"highlighted\n\nlink\n\nlink style\n\nstrong\n\ncomplex bold"_s,
          .runs = {u"3:loud default"_s, u"1:loud upright"_s, u"3:run wins"_s, u"3:underlined"_s,
                   u"2:no underline"_s, u"3:highlighted"_s, u"2:link"_s, u"2:link style"_s, u"3:strong"_s,
                   u"3:complex bold"_s}}},
        {u"table"_s,
         false,
         {.text = u"Before\n\nA1\n\nB1\n\nB2\n\nB2 again\n\nAfter"_s,
          .sections = {u"B2"_s}, // the empty cell's paragraph marks a boundary
          .lossy = true}},
        {u"fields"_s,
         false,
         {.text
          = u"Page 7\n\n1 May 2024\n\nVisit us\n\nControl text\n\nKept inserted\n\nOslo tabbed\nnext line-x"_s}},
        {u"breaks"_s,
         false,
         {.text = u"One\n\nTwo\n\nThree\n\nFour\n\nFive\n\nSix\n\nSeven"_s,
          .sections = {u"Two"_s, u"Three"_s, u"Five"_s, u"Six"_s}}},
        {u"notes"_s, false, {.text = u"Claim stands."_s, .lossy = true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readFixture(c.name, c.withStyles), c.expected) << c.name.toStdString();
}

TEST(DocxReader, HeadingsWithoutAStylePartGoByTheirIds)
{
    const QString document = body(
        {u"<w:r><w:t>Lead</w:t></w:r>"_s,
         u"<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Head</w:t></w:r>"_s,
         u"<w:pPr><w:pStyle w:val=\"heading1\"/></w:pPr><w:r><w:t>Lower</w:t></w:r>"_s,
         u"<w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>Title</w:t></w:r>"_s});
    EXPECT_EQ(describe(readWordDocument(document)),
              (ReadingDescription{.text = u"Lead\n\nHead\n\nLower\n\nTitle"_s,
                                  .runs = {u"1:Head"_s, u"1:Title"_s},
                                  .sections = {u"Head"_s, u"Title"_s}}));
}

TEST(DocxReader, LostTextSetsTheFlag)
{
    const struct {
        const char *why;
        QString runProperties;
        QString wrapperStart;
        QString wrapperEnd;
        QString text;
        bool lossy;
    } cases[] = {
        {"red", u"<w:color w:val=\"FF0000\"/>"_s, {}, {}, u"x"_s, true},
        {"red in a link", u"<w:color w:val=\"FF0000\"/>"_s, u"<w:hyperlink>"_s, u"</w:hyperlink>"_s, u"x"_s,
         false},
        {"automatic", u"<w:color w:val=\"AUTO\"/>"_s, {}, {}, u"x"_s, false},
        {"black", u"<w:color w:val=\"000000\"/>"_s, {}, {}, u"x"_s, false},
        {"struck", u"<w:strike/>"_s, {}, {}, u"x"_s, true},
        {"struck in a link", u"<w:strike/>"_s, u"<w:hyperlink>"_s, u"</w:hyperlink>"_s, u"x"_s, true},
        {"struck off", u"<w:strike w:val=\"0\"/><w:dstrike/>"_s, {}, {}, u"x"_s, false},
        {"double struck", u"<w:dstrike/>"_s, {}, {}, u"x"_s, true},
        {"struck blank", u"<w:strike/>"_s, {}, {}, u" \u00A0 "_s, false},
        {"comment range", {}, u"<w:commentRangeStart w:id=\"0\"/>"_s, {}, u"x"_s, true},
        {"alternate content", {}, u"<mc:AlternateContent/>"_s, {}, u"x"_s, true},
    };
    for (const auto &c : cases) {
        const QString run = u"<w:r><w:rPr>"_s + c.runProperties + u"</w:rPr><w:t>"_s + c.text
            + u"</w:t></w:r>"_s;
        const QString document = body({c.wrapperStart + run + c.wrapperEnd});
        EXPECT_EQ(readWordDocument(document).lossy, c.lossy) << c.why;
    }
}

TEST(DocxReader, DroppedContentSetsTheFlagAndAddsNothing)
{
    const struct {
        const char *why;
        QString document;
        QString text;
        bool lossy;
    } cases[] = {
        {"drawing", body({u"<w:r><w:t>a</w:t><w:drawing><w:t>in drawing</w:t></w:drawing></w:r>"_s}), u"a"_s,
         true},
        {"endnote", body({u"<w:r><w:t>a</w:t><w:endnoteReference w:id=\"2\"/></w:r>"_s}), u"a"_s, true},
        {"alt chunk", u"<w:body><w:altChunk r:id=\"x\"/><w:p><w:r><w:t>a</w:t></w:r></w:p></w:body>"_s,
         u"a"_s, true},
        {"table inside skipped content", body({u"<w:r><w:t>a</w:t></w:r><w:del><w:tbl/></w:del>"_s}), u"a"_s,
         true},
        {"picture blip", body({u"<w:r><w:t>a</w:t></w:r><w:bookmarkStart><a:blip/></w:bookmarkStart>"_s}),
         u"a"_s, true},
        {"deleted block", u"<w:body><w:del><w:p><w:r><w:t>gone</w:t></w:r></w:p></w:del></w:body>"_s, u""_s,
         false},
        {"moved",
         u"<w:body><w:moveFrom><w:p><w:r><w:t>from</w:t></w:r></w:p></w:moveFrom>"
         u"<w:moveTo><w:p><w:r><w:t>to</w:t></w:r></w:p></w:moveTo></w:body>"_s,
         u"to"_s, false},
        {"no body", u"<w:p><w:r><w:t>loose</w:t></w:r></w:p>"_s, u"loose"_s, false},
    };
    for (const auto &c : cases) {
        const DocumentReading reading = readWordDocument(c.document);
        EXPECT_EQ(reading.formatted.text, c.text) << c.why;
        EXPECT_EQ(reading.lossy, c.lossy) << c.why;
    }
}

TEST(DocxReader, UnknownCharacterStylesFallBackToStrongAndEmphasis)
{
    const QString document = body({u"<w:r><w:rPr><w:rStyle w:val=\"Strong\"/></w:rPr><w:t>s</w:t></w:r>"_s,
                                   u"<w:r><w:rPr><w:rStyle w:val=\"Emphasis\"/></w:rPr><w:t>e</w:t></w:r>"_s,
                                   u"<w:r><w:rPr><w:rStyle w:val=\"strong\"/></w:rPr><w:t>n</w:t></w:r>"_s});
    EXPECT_EQ(describe(readWordDocument(document)).runs, QStringList({u"1:s"_s, u"2:e"_s}));
    // Defined, "Strong" is whatever its definition says.
    const QString defined = styles(u"<w:style w:type=\"character\" w:styleId=\"Strong\"><w:rPr><w:i/></w:rPr>"
                                   u"</w:style>"_s);
    EXPECT_EQ(describe(readWordDocument(document, defined)).runs, QStringList({u"2:s"_s, u"2:e"_s}));
}

TEST(DocxReader, DefaultParagraphStyleAppliesToUnstyledParagraphs)
{
    const QString part = styles(
        u"<w:style w:styleId=\"Body\" w:default=\"true\"><w:rPr><w:i/></w:rPr></w:style>"
        u"<w:style w:type=\"character\" w:styleId=\"Other\" w:default=\"1\"/>"_s);
    EXPECT_EQ(describe(readWordDocument(body({u"<w:r><w:t>text</w:t></w:r>"_s}), part)).runs,
              QStringList({u"2:text"_s}));
}

// A style chain is cut at a cycle and after 32 styles, so a hostile style
// part can neither loop the reader nor make it walk without end.
TEST(DocxStyles, ChainsStopAtCyclesAndAfterThirtyTwoStyles)
{
    WordStyles cyclic = WordStyles::parse(
        styles(u"<w:style w:styleId=\"A\"><w:basedOn w:val=\"B\"/><w:rPr><w:b/></w:rPr></w:style>"
               u"<w:style w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr><w:i/></w:rPr></w:style>"_s));
    QStringList ids;
    for (const WordStyles::Style *style : cyclic.chain(u"A"_s))
        ids.append(style->id);
    EXPECT_EQ(ids, QStringList({u"B"_s, u"A"_s}));
    EXPECT_EQ(cyclic.paragraphProps(u"A"_s).styleBits(), FormatStyle::bold | FormatStyle::italic);
    EXPECT_FALSE(cyclic.isHeading(u"A"_s));

    // S0 based on S1 ... based on S39; only S39 is a heading by name.
    QString chainPart;
    for (int i = 0; i < 40; ++i) {
        chainPart += u"<w:style w:styleId=\"S"_s + QString::number(i) + u"\"><w:name w:val=\""_s
            + (i == 39 ? u"heading 1"_s : u"s"_s + QString::number(i)) + u"\"/>"_s;
        if (i < 39)
            chainPart += u"<w:basedOn w:val=\"S"_s + QString::number(i + 1) + u"\"/>"_s;
        if (i == 31)
            chainPart += u"<w:rPr><w:i/></w:rPr>"_s;
        if (i == 32)
            chainPart += u"<w:rPr><w:b/></w:rPr>"_s;
        chainPart += u"</w:style>"_s;
    }
    WordStyles deep = WordStyles::parse(styles(chainPart));
    const QList<const WordStyles::Style *> chain = deep.chain(u"S0"_s);
    ASSERT_EQ(chain.size(), WordStyles::maxChainLength);
    EXPECT_EQ(chain.front()->id, u"S31"_s);
    EXPECT_EQ(chain.back()->id, u"S0"_s);
    EXPECT_FALSE(deep.isHeading(u"S0"_s));
    EXPECT_TRUE(deep.isHeading(u"S8"_s));
    EXPECT_EQ(deep.paragraphProps(u"S0"_s).styleBits(), FormatStyle::italic);
}

TEST(DocxStyles, OutlineLevelsAndNamesDecideHeadings)
{
    WordStyles part = WordStyles::parse(styles(
        u"<w:style w:styleId=\"Big\"><w:name w:val=\"Heading 2\"/></w:style>"
        u"<w:style w:styleId=\"Derived\"><w:basedOn w:val=\"Big\"/></w:style>"
        u"<w:style w:styleId=\"Muted\"><w:basedOn w:val=\"Big\"/><w:pPr><w:outlineLvl w:val=\"9\"/></w:pPr></w:style>"
        u"<w:style w:styleId=\"Odd\"><w:pPr><w:outlineLvl w:val=\"x\"/></w:pPr><w:basedOn w:val=\"Big\"/></w:style>"
        u"<w:style w:styleId=\"Plain\"><w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr></w:style>"
        u"<w:style w:styleId=\"Heading3\"><w:pPr><w:outlineLvl w:val=\"12\"/></w:pPr></w:style>"_s));
    const struct {
        QString id;
        bool heading;
    } cases[] = {
        {u"Big"_s, true},   {u"Derived"_s, true},   {u"Muted"_s, false},   {u"Odd"_s, true},
        {u"Plain"_s, true}, {u"Heading3"_s, false}, {u"Heading4"_s, true}, {u"Heading"_s, false},
        {u"Title"_s, true}, {u"Subtitle"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(part.isHeading(c.id), c.heading) << c.id.toStdString();
    EXPECT_FALSE(part.isHeading(std::nullopt));
}

// Containers nested beyond any real document are dropped as lost instead of
// being followed level by level on the call stack.
TEST(DocxReader, NestingAHundredThousandDeepIsCutAndLossy)
{
    constexpr int depth = 100'000;
    QString document = u"<w:body><w:p><w:r><w:t>top</w:t></w:r></w:p>"_s;
    for (int i = 0; i < depth; ++i)
        document += u"<w:sdt><w:sdtContent>"_s;
    document += u"<w:p><w:r><w:t>deep</w:t></w:r></w:p>"_s;
    for (int i = 0; i < depth; ++i)
        document += u"</w:sdtContent></w:sdt>"_s;
    document += u"<w:p>"_s;
    for (int i = 0; i < depth; ++i)
        document += u"<w:hyperlink>"_s;
    document += u"<w:r><w:t>link</w:t></w:r></w:p><w:p><w:r><w:t>end</w:t></w:r></w:p></w:body>"_s;
    const DocumentReading reading = readWordDocument(document);
    EXPECT_TRUE(reading.lossy);
    EXPECT_EQ(reading.formatted.text, u"top\n\nend"_s);

    // Shallow nesting is read in full and loses nothing.
    QString shallow = u"<w:body>"_s;
    for (int i = 0; i < 20; ++i)
        shallow += u"<w:sdt><w:sdtContent>"_s;
    shallow += u"<w:p><w:r><w:t>deep</w:t></w:r></w:p></w:body>"_s;
    const DocumentReading shallowReading = readWordDocument(shallow);
    EXPECT_FALSE(shallowReading.lossy);
    EXPECT_EQ(shallowReading.formatted.text, u"deep"_s);
}
