/*
 * Fixes the texts of `mediaClock` and `mediaSize` at the edges of their ranges, where the layout,
 * unit or rounding changes. Tables pair an input with its full text, and some neighbouring rows
 * differ by a single byte to pin a threshold from both sides. The last test changes the
 * process-wide default locale to show that sizes do not follow it.
 */
#include "kestrovale/media_pool/media_names.h"

#include "media_names_fixture.h"

#include <chrono>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using MediaMeasuresTest = MediaNamesTest;

TEST_F(MediaMeasuresTest, AClockShowsMinutesBelowAnHourAndHoursFromOneOn)
{
    // Part seconds are cut off, so 59.9 s stays 0:59, and negative durations count as zero.
    // Minutes are padded only behind an hour: 61 s gives 1:01, 3725 s gives 1:02:05.
    const struct {
        std::chrono::microseconds duration;
        QString text;
    } cases[] = {
        {0s, u"0:00"_s},
        {999ms, u"0:00"_s},
        {59'900ms, u"0:59"_s},
        {61s, u"1:01"_s},
        {600s, u"10:00"_s},
        {3599s, u"59:59"_s},
        {3'599'999'999us, u"59:59"_s},
        {3600s, u"1:00:00"_s},
        {3725s, u"1:02:05"_s},
        {36'000s, u"10:00:00"_s},
        {100h + 1min, u"100:01:00"_s},
        {-5s, u"0:00"_s},
        {-1us, u"0:00"_s},
        {std::chrono::microseconds::min(), u"0:00"_s},
        // The largest duration: 9223372036854 s.
        {std::chrono::microseconds::max(), u"2562047788:00:54"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaClock(c.duration), c.text) << c.duration.count() << " us";
}

TEST_F(MediaMeasuresTest, ASizeTakesTheUnitOfItsRangeWithThatUnitsDecimals)
{
    constexpr qint64 mebibyte = 1'048'576;
    constexpr qint64 gibibyte = 1'073'741'824;
    // KB has no decimals, MB has one below 100 MB and none from there, GB has two. Halves round
    // up: 1536 bytes are 1.5 KB and give 2 KB, while 1535 give 1 KB.
    const struct {
        qint64 bytes;
        QString text;
    } cases[] = {
        {0, u"0 B"_s},
        {1, u"1 B"_s},
        {1023, u"1023 B"_s},
        {1024, u"1 KB"_s},
        {1535, u"1 KB"_s},
        {1536, u"2 KB"_s},
        // Rounded up to the next unit's number, yet still in the smaller unit.
        {mebibyte - 1, u"1024 KB"_s},
        {mebibyte, u"1.0 MB"_s},
        {5'767'168, u"5.5 MB"_s},
        // 1.25 MB exactly: the half goes up.
        {1'310'720, u"1.3 MB"_s},
        {1'310'719, u"1.2 MB"_s},
        {100 * mebibyte - 1, u"100.0 MB"_s},
        {100 * mebibyte, u"100 MB"_s},
        {100 * mebibyte + mebibyte / 2, u"101 MB"_s},
        {100 * mebibyte + mebibyte / 2 - 1, u"100 MB"_s},
        {gibibyte - 1, u"1024 MB"_s},
        {gibibyte, u"1.00 GB"_s},
        // 1.005 GB lies between these two.
        {1'079'110'534, u"1.01 GB"_s},
        {1'079'110'533, u"1.00 GB"_s},
        {5 * gibibyte + gibibyte / 4, u"5.25 GB"_s},
        {1024 * gibibyte, u"1024.00 GB"_s},
        // No product overflows at the top of the range.
        {std::numeric_limits<qint64>::max(), u"8589934592.00 GB"_s},
        {-1, u"0 B"_s},
        {std::numeric_limits<qint64>::min(), u"0 B"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaSize(c.bytes), c.text) << c.bytes;
}

TEST_F(MediaMeasuresTest, TheDecimalPointIsAFullStopInEveryLocale)
{
    // German writes a decimal comma, so a size formatted by the default locale would read 5,5 MB
    // here.
    QLocale::setDefault(QLocale(u"de"_s));
    EXPECT_EQ(mediaSize(5'767'168), u"5.5 MB"_s);
    EXPECT_EQ(mediaSize(1'073'741'824), u"1.00 GB"_s);
    EXPECT_EQ(mediaSize(123'456'789'012), u"114.98 GB"_s) << "no group separators";
}

} // namespace
} // namespace kestrovale
