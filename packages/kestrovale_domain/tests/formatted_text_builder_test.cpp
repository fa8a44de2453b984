#include "kestrovale/domain/formatted_text_builder.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;

namespace {

const FormatStyle kBold{FormatStyle::bold};
const FormatStyle kItalic{FormatStyle::italic};

FormattedText builtFrom(const QString &written)
{
    FormattedTextBuilder builder;
    builder.write(written);
    return builder.build();
}

// The built text read again as a document would give it back: one written
// paragraph per paragraph of the text.
FormattedText readAgain(const FormattedText &built)
{
    QString paragraphs = built.text;
    return builtFrom(paragraphs.replace(QStringLiteral("\n\n"), QStringLiteral("\u2029")));
}

// The units written out, so that invisible ones show in a failure.
std::string unitsOf(const QString &text)
{
    std::string units;
    for (const QChar unit : text)
        units += unit.unicode() >= 0x21 && unit.unicode() < 0x7F
            ? std::string(1, char(unit.unicode()))
            : QStringLiteral(" U+%1 ").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toStdString();
    return units;
}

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

// Characters that show nothing (a byte order mark, zero-width spaces and
// joiners, bidi marks and isolates, soft hyphens, variation selectors, tags)
// and wide blanks neither hide a bullet nor stand in for the blank after it;
// a bullet behind a bullet goes too.
TEST(FormattedTextBuilder, BulletsBehindInvisibleCharactersGoToo)
{
    const struct {
        QString written;
        QString text;
    } cases[] = {
        {QStringLiteral("\uFEFF\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u200B\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u200C\u200D\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u200F\u2022 \u05E4\u05E8\u05D9\u05D8"), QStringLiteral("\u05E4\u05E8\u05D9\u05D8")},
        {QStringLiteral("\u202B\u2067\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u00AD\u2060\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\U000E0001\uFE0F\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2003\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022\u200B Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022\u2003Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022 \u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\uFEFF\u2022 \u200B\u25E6\tItem"), QStringLiteral("Item")},
        {QStringLiteral("\uFEFF\uFEFF\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022 \uFEFF\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\uFEFF\u2022 \uFEFF\u2022 \uFEFF\u2022 Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022\uFEFF \uFEFF\u2022\uFEFF Item"), QStringLiteral("Item")},
        {QStringLiteral("\u2022 \uFEFF\u2022Item"), QStringLiteral("\u2022Item")}, // the last is glued
        {QStringLiteral("a\u2029\uFEFF\uFEFF\u2022 b"), QStringLiteral("a\n\nb")},
        {QStringLiteral("\u200B\u2022Item"), QStringLiteral("\u200B\u2022Item")}, // glued to its text
        {QStringLiteral("\u2022\u200BItem"), QStringLiteral("\u2022\u200BItem")},
        {QStringLiteral("\uFEFF\u2022"), QStringLiteral("\u2022")}, // alone
        {QStringLiteral("\u2022\u200B"), QStringLiteral("\u2022\u200B")},
        {QStringLiteral("\u200B- Item"), QStringLiteral("\u200B- Item")}, // not one of the bullets
        // A blank line inside what was written starts another paragraph.
        {QStringLiteral("a\n\n\u2022 b"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\r\n \r\n\u200B\u2022 b"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\n\u2022 b"), QStringLiteral("a\n\u2022 b")},
    };
    for (const auto &c : cases) {
        const FormattedText once = builtFrom(c.written);
        EXPECT_EQ(unitsOf(once.text), unitsOf(c.text)) << unitsOf(c.written);
        // Building from the built text changes nothing: no bullet was left
        // behind for a second reading to drop.
        EXPECT_EQ(unitsOf(readAgain(once).text), unitsOf(once.text)) << "read again: " << unitsOf(c.written);
    }
}

// Dropping bullets is done once for all: the text of a built text, read
// again, comes out as it went in.
TEST(FormattedTextBuilder, ReadingTheBuiltTextAgainDropsNothingMore)
{
    static const QString alphabet = QStringLiteral(
        "ab-  \t\n\r\u00A0\u2003\u2028\u2029\u2022\u25E6\u00B7\uF0B7\uFEFF\u200B\u200D\u200E\u200F"
        "\u202A\u202C\u2066\u2069\u00AD\u2060\uFE0F\U000E0041");
    std::mt19937 random(20250612);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 4000; ++round) {
        QString written;
        for (int i = length(random); i > 0; --i)
            written += alphabet[pick(random)]; // a lone half of the tag is a unit like any other
        const FormattedText once = builtFrom(written);
        const FormattedText twice = readAgain(once);
        ASSERT_EQ(unitsOf(twice.text), unitsOf(once.text)) << "written: " << unitsOf(written);
        ASSERT_TRUE(once.format.matches(once.text));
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
