#include "kestrovale/domain/formatted_text_builder.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

const FormatStyle kBold{FormatStyle::bold};
const FormatStyle kItalic{FormatStyle::italic};

QStringList styledPieces(const FormattedText &built)
{
    QStringList pieces;
    for (const FormatRun &run : built.format.runs())
        pieces.append(QString::number(run.style.bits) + u':'
                      + built.text.sliced(run.start, run.end - run.start));
    return pieces;
}

} // namespace

TEST(FormattedTextBuilder, EmptyParagraphsVanish)
{
    FormattedTextBuilder builder;
    builder.write(QStringLiteral("Hello"));
    builder.paragraph();
    builder.paragraph();
    builder.write(QStringLiteral("  \t\u00A0"));
    builder.paragraph();
    builder.write(QStringLiteral("World"));
    const FormattedText built = builder.build();
    EXPECT_EQ(built.text, QStringLiteral("Hello\n\nWorld"));
    EXPECT_TRUE(built.format.isEmpty());
    EXPECT_TRUE(built.format.matches(built.text));
}

TEST(FormattedTextBuilder, LeadingBulletBecomesSpace)
{
    const struct {
        QString written;
        QString text;
    } cases[] = {
        {QStringLiteral("\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral(" \u25E6\tItem"), QStringLiteral("Item")},
        {QStringLiteral("\uF0B7\u00A0Item"), QStringLiteral("Item")},
        {QStringLiteral("\u00B7 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022Item"), QStringLiteral("\u2022Item")}, // no blank after it
        {QStringLiteral("\u2022"), QStringLiteral("\u2022")},         // a bullet alone stays
        {QStringLiteral("- Item"), QStringLiteral("- Item")},         // not one of the bullets
        {QStringLiteral("a \u2022 b"), QStringLiteral("a \u2022 b")}, // only at the start
    };
    for (const auto &c : cases) {
        FormattedTextBuilder builder;
        builder.write(c.written);
        builder.paragraph();
        builder.write(c.written);
        const FormattedText built = builder.build();
        EXPECT_EQ(built.text, c.text + QStringLiteral("\n\n") + c.text) << c.written.toStdString();
    }
}

TEST(FormattedTextBuilder, RunsFollowTheStylesOnTheProjectedText)
{
    FormattedTextBuilder builder;
    builder.write(QStringLiteral("  bold "), kBold);
    builder.write(QStringLiteral(" rest   "));
    builder.write(QStringLiteral("both"), FormatStyle{FormatStyle::bold | FormatStyle::italic});
    builder.paragraph();
    builder.write(QStringLiteral("\u2022 "), kItalic);
    builder.write(QStringLiteral("item"), kItalic);
    builder.write(QStringLiteral(" odd"), FormatStyle{8});
    const FormattedText built = builder.build();
    EXPECT_EQ(built.text, QStringLiteral("bold rest both\n\nitem odd"));
    EXPECT_EQ(built.format.runs(),
              (QList<FormatRun>{FormatRun{0, 4, kBold}, FormatRun{10, 14, FormatStyle{3}},
                                FormatRun{16, 20, kItalic}}));
    EXPECT_EQ(styledPieces(built),
              (QStringList{QStringLiteral("1:bold"), QStringLiteral("3:both"), QStringLiteral("2:item")}));
}

TEST(FormattedTextBuilder, SectionsStartParagraphsAfterABlankLine)
{
    FormattedTextBuilder builder;
    builder.section(); // before any content: no blank line before it
    builder.write(QStringLiteral("One"));
    builder.section();
    builder.paragraph();
    builder.write(QStringLiteral("   "));
    builder.section();
    builder.write(QStringLiteral("  Two"));
    builder.paragraph();
    builder.write(QStringLiteral("Three"));
    builder.section();
    const FormattedText built = builder.build();
    ASSERT_EQ(built.text, QStringLiteral("One\n\nTwo\n\nThree"));
    EXPECT_EQ(built.format.sections(), (QList<qsizetype>{5}));
}

TEST(FormattedTextBuilder, SeparatorsBreakLinesAndParagraphs)
{
    FormattedTextBuilder builder;
    builder.write(QStringLiteral("a\u2028b\u2029\u2029c\r\nd  e"), kBold);
    const FormattedText built = builder.build();
    EXPECT_EQ(built.text, QStringLiteral("a\nb\n\nc\nd e"));
    // The line feeds the builder puts in carry no style; written ones do.
    EXPECT_EQ(styledPieces(built),
              (QStringList{QStringLiteral("1:a"), QStringLiteral("1:b"), QStringLiteral("1:c\nd e")}));
}
