/*
 * Pins the exact text of the subtitle script written for burned captions, from single pieces up to
 * the whole file. captionEventText escapes the words, captionTimeText writes the times,
 * captionEventLine builds one Dialogue line and captionFileText puts a header before the lines.
 * The helpers start from one standard caption and change a single aspect, so each row shows the
 * effect of that aspect alone. Captions without visible text or without a positive length give no
 * line.
 */
#include "kestrovale/editor/caption_file.h"

#include "kestrovale/core/testing/row_name.h"
#include "text_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

// The joiner that keeps a typed backslash from starting an override.
const QString joiner = QStringLiteral("\u2060");

// The standard caption lasts one second at anchor 0.5, 0.86. On the 1080 by 1920 picture most rows
// use, that is 540 and 1651.2, hence the "540,1651" in the expected lines.
BurnCaption caption(QString text, CaptionStyleKind kind = CaptionStyleKind::classic)
{
    return BurnCaption{std::move(text), 0ms, 1000ms, kind, 1.0, 0.5, 0.86};
}

struct EventRow {
    std::string name;
    BurnCaption caption;
    int width = 1080;
    int height = 1920;
    // Holds nullopt where the caption must give no line at all, which is different from an empty
    // line.
    std::optional<QString> expected;
};

void PrintTo(const EventRow &row, std::ostream *out)
{
    *out << row.name;
}

class EventLines : public ::testing::TestWithParam<EventRow>
{};

BurnCaption withKind(CaptionStyleKind kind)
{
    return caption(QStringLiteral("hi"), kind);
}

// Anchors are fractions of the picture, so the same values give other pixel places when a row
// changes width or height.
BurnCaption withPlace(double x, double y, double sizeScale = 1.0)
{
    BurnCaption value = caption(QStringLiteral("hi"));
    value.anchorX = x;
    value.anchorY = y;
    value.sizeScale = sizeScale;
    return value;
}

// Takes the times as they come, including equal or reversed ones, which rows use to get no line.
BurnCaption withTimes(std::chrono::microseconds start, std::chrono::microseconds end)
{
    BurnCaption value = caption(QStringLiteral("hi"));
    value.start = start;
    value.end = end;
    return value;
}

// Stops right after \fs, so the text argument has to begin with the font size and the closing
// brace, as in "61}hi". That keeps the size visible in each row. The text is appended instead of
// going through arg, so a percent sign in it could not be taken for a placeholder. The \an5 tag
// makes \pos name the middle of the text.
QString line(const char *times, const char *style, const char *place, const QString &text)
{
    return QStringLiteral("Dialogue: 0,%1,%2,,0,0,0,,{\\an5\\pos(%3)\\fs")
               .arg(QString::fromUtf8(times), QString::fromUtf8(style), QString::fromUtf8(place))
        + text;
}

// The start and end fields of the standard caption's 0ms..1000ms.
const char *const firstSecond = "0:00:00.00,0:00:01.00";

} // namespace

TEST_P(EventLines, AreWrittenForThePicture)
{
    const EventRow &row = GetParam();
    EXPECT_EQ(captionEventLine(row.caption, row.width, row.height), row.expected);
}

// Places are anchor times size, with halves rounded away from zero: on a 2 by 2 picture 0.25 gives
// 0.5 and so 1, 0.75 gives 1.5 and so 2. Anchors are first limited to 0..1, so 1.7 lands on 1080
// and -0.3 on 0. Size 8 is the floor, and a NaN scale ends there too. For the word kind,
// upper-casing comes before escaping: \h becomes a backslash, the joiner and H. Karaoke shares the
// plain style; only clean has its own.
INSTANTIATE_TEST_SUITE_P(
    CaptionFile, EventLines,
    ::testing::Values(
        EventRow{"spaces_at_both_ends_stay", caption(QStringLiteral(" hi ")), 1080, 1920,
                 line(firstSecond, "plain", "540,1651", QStringLiteral("61} hi "))},
        EventRow{"clean_uses_its_own_style", caption(QStringLiteral(" hi "), CaptionStyleKind::clean), 1080,
                 1920, line(firstSecond, "clean", "540,1651", QStringLiteral("61} hi "))},
        EventRow{"karaoke_draws_plain", withKind(CaptionStyleKind::karaoke), 1080, 1920,
                 line(firstSecond, "plain", "540,1651", QStringLiteral("61}hi"))},
        EventRow{"a_word_is_upper_case_escaped_and_large",
                 caption(QStringLiteral("hi {there}"), CaptionStyleKind::word), 1080, 1920,
                 line(firstSecond, "plain", "540,1651", QStringLiteral("144}HI \\{THERE\\}"))},
        EventRow{"a_word_is_upper_cased_before_its_backslash_is_kept",
                 caption(QStringLiteral("\\h"), CaptionStyleKind::word), 1080, 1920,
                 line(firstSecond, "plain", "540,1651", QStringLiteral("144}\\") + joiner + u'H')},
        EventRow{"a_low_picture_still_gets_size_8", withKind(CaptionStyleKind::classic), 100, 100,
                 line(firstSecond, "plain", "50,86", QStringLiteral("8}hi"))},
        EventRow{"the_size_scale_multiplies", withPlace(0.5, 0.5, 1.5), 1000, 1000,
                 line(firstSecond, "plain", "500,500", QStringLiteral("48}hi"))},
        EventRow{"a_scale_that_is_no_number_gives_size_8", withPlace(0.5, 0.5, std::nan("")), 1000, 1000,
                 line(firstSecond, "plain", "500,500", QStringLiteral("8}hi"))},
        EventRow{"places_round_halves_away_from_zero", withPlace(0.25, 0.75), 2, 2,
                 line(firstSecond, "plain", "1,2", QStringLiteral("8}hi"))},
        EventRow{"anchors_outside_the_picture_are_limited", withPlace(1.7, -0.3), 1080, 1920,
                 line(firstSecond, "plain", "1080,0", QStringLiteral("61}hi"))},
        EventRow{"a_two_line_caption_is_one_event", caption(QStringLiteral("one\r\ntwo")), 1080, 1920,
                 line(firstSecond, "plain", "540,1651", QStringLiteral("61}one\\Ntwo"))},
        EventRow{"times_in_hundredths", withTimes(1005ms, 3723456ms), 1080, 1920,
                 line("0:00:01.01,1:02:03.46", "plain", "540,1651", QStringLiteral("61}hi"))},
        EventRow{"an_empty_text_gives_no_line", caption(QString()), 1080, 1920, std::nullopt},
        EventRow{"white_space_alone_gives_no_line", caption(QStringLiteral(" \t\r\n ")), 1080, 1920,
                 std::nullopt},
        EventRow{"no_length_gives_no_line", withTimes(2s, 2s), 1080, 1920, std::nullopt},
        EventRow{"a_reversed_caption_gives_no_line", withTimes(3s, 2s), 1080, 1920, std::nullopt}),
    kestrovale::testing::RowName());

// Escaping must go over the typed text once. In {\an8} the braces gain a backslash and the typed
// backslash gains the joiner, but the added backslashes get no joiner, or the braces would no
// longer be escaped.
TEST(CaptionFile, TextIsDrawnLetterForLetter)
{
    // A carriage return followed by a line feed is one break, and each other break character
    // counts alone. So \n\r gives two breaks, and \r\r\n also gives two: the lone \r, then the
    // pair. The joiner follows a backslash even at the end of the text.
    const struct {
        QString typed;
        QString written;
    } rows[] = {
        {QStringLiteral("plain words"), QStringLiteral("plain words")},
        {QStringLiteral("Grüße 😀"), QStringLiteral("Grüße 😀")},
        // A typed line break, hard space or override stays text.
        {QStringLiteral("a\\Nb"), QStringLiteral("a\\") + joiner + QStringLiteral("Nb")},
        {QStringLiteral("a\\hb"), QStringLiteral("a\\") + joiner + QStringLiteral("hb")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\") + joiner + QStringLiteral("b")},
        {QStringLiteral("\\\\"), QStringLiteral("\\") + joiner + QStringLiteral("\\") + joiner},
        {QStringLiteral("{\\an8}"), QStringLiteral("\\{\\") + joiner + QStringLiteral("an8\\}")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\\Nb")},
        {QStringLiteral("a\nb"), QStringLiteral("a\\Nb")},
        {QStringLiteral("a\rb"), QStringLiteral("a\\Nb")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a\\N\\Nb")},
        {QStringLiteral("a\r\r\nb"), QStringLiteral("a\\N\\Nb")},
        {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\Nb\\Nc")},
        {QStringLiteral("end\\"), QStringLiteral("end\\") + joiner},
    };
    for (const auto &row : rows)
        EXPECT_EQ(captionEventText(row.typed), row.written) << row.typed.toStdString();
}

// Rounding has to happen before the split into hours, minutes and seconds so that it carries:
// 59995ms is 5999.5 hundredths, rounds to 6000 and reads 0:01:00.00, not 0:00:60.00.
TEST(CaptionFile, TimesAreWholeMillisecondsInHundredths)
{
    // 1004999us is cut to 1004ms and gives 1.00; rounding it to 1005ms first would give 1.01.
    // Negative times are written as zero, and the hours grow to two digits when needed.
    const struct {
        std::chrono::microseconds time;
        const char *text;
    } rows[] = {
        {0us, "0:00:00.00"},
        {1005ms, "0:00:01.01"},
        {3723456ms, "1:02:03.46"},
        // The microseconds are cut before the hundredths are rounded.
        {1004999us, "0:00:01.00"},
        {59995ms, "0:01:00.00"},
        {3599995ms, "1:00:00.00"},
        {36000s, "10:00:00.00"},
        {-5s, "0:00:00.00"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(captionTimeText(row.time), QString::fromUtf8(row.text)) << row.time.count();
}

// The blank caption sits between two real ones, to show that it is skipped without ending the list
// or leaving an empty line behind.
TEST(CaptionFile, HoldsTheStylesAndOneLineForEveryCaptionWithText)
{
    BurnCaption second = caption(QStringLiteral("two\nlines"), CaptionStyleKind::clean);
    second.start = 1500ms;
    second.end = 2500ms;
    const QByteArray file = captionFileText(
        {caption(QStringLiteral("héllo")), caption(QStringLiteral("  ")), second}, 1080, 1920);
    // The bytes \xc3\xa9 are the UTF-8 form of é, so this also fixes the encoding of the file.
    // PlayResX and PlayResY repeat the picture size, which is what makes the numbers in \pos count
    // in picture pixels.
    const QByteArray expected
        = "[Script Info]\n"
          "ScriptType: v4.00+\n"
          "PlayResX: 1080\n"
          "PlayResY: 1920\n"
          "WrapStyle: 0\n"
          "ScaledBorderAndShadow: yes\n"
          "\n"
          "[V4+ Styles]\n"
          "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
          "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
          "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
          "Style: plain,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&HE6000000,-1,0,0,0,100,100,"
          "0,0,1,3,1,5,10,10,10,1\n"
          "Style: clean,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,100,100,"
          "0,0,3,0,0,5,10,10,10,1\n"
          "\n"
          "[Events]\n"
          "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
          "Dialogue: 0,0:00:00.00,0:00:01.00,plain,,0,0,0,,{\\an5\\pos(540,1651)\\fs61}h\xc3\xa9llo\n"
          "Dialogue: 0,0:00:01.50,0:00:02.50,clean,,0,0,0,,{\\an5\\pos(540,1651)\\fs61}two\\Nlines\n";
    // Compared as std::string so that a mismatch is printed as text.
    EXPECT_EQ(file.toStdString(), expected.toStdString());
}

// The file must end with the Format line of the events section, so nothing can follow it, not even
// a blank line.
TEST(CaptionFile, WithoutCaptionsHoldsOnlyTheHeader)
{
    const QByteArray file = captionFileText({}, 640, 360);
    EXPECT_TRUE(
        file.endsWith("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"));
    EXPECT_TRUE(file.contains("PlayResX: 640\nPlayResY: 360\n"));
}
