#include "kestrovale/media_pool/media_names.h"

#include "media_names_fixture.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using CaptureTimeTest = MediaNamesTest;

struct CaptureCase {
    QString name;
    std::optional<QString> local; ///< The local time's ISO form; none for no stamp.
};

void expectCaptures(std::initializer_list<CaptureCase> cases)
{
    for (const CaptureCase &c : cases) {
        const std::optional<DateTime> captured = captureTimeOf(c.name);
        EXPECT_EQ(captured.has_value(), c.local.has_value()) << c.name.toStdString();
        if (captured && c.local) {
            EXPECT_FALSE(captured->isUtc()) << c.name.toStdString();
            EXPECT_EQ(captured->toIsoString(), *c.local) << c.name.toStdString();
        }
    }
}

TEST_F(CaptureTimeTest, AStampedNameGivesItsLocalTimeAndAnyOtherNameNone)
{
    expectCaptures({
        {u"2024-03-05_14-07-09.mov"_s, u"2024-03-05T14:07:09.000"_s},
        {u"2024-03-05_14-07-09-123.mp4"_s, u"2024-03-05T14:07:09.000"_s},
        {u"2024-03-05_14-07-09-7.m4a"_s, u"2024-03-05T14:07:09.000"_s},
        {u"2024-03-05_14-07-09"_s, u"2024-03-05T14:07:09.000"_s},
        {u"2024-03-05_14-07-09.tar.gz"_s, std::nullopt},
        {u"2024-03-05_14-07-09-1234.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-09-.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-09_123.mov"_s, std::nullopt},
        {u"IMG_2024-03-05_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-09 copy.mov"_s, std::nullopt},
        {u"2024-03-05 14-07-09.mov"_s, std::nullopt},
        {u"2024-3-5_14-07-09.mov"_s, std::nullopt},
        {u"24-03-05_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-0x.mov"_s, std::nullopt},
        // Digits of other scripts and a line break before the end are no stamp.
        {u"2024-03-05_14-07-\u0660\u0669.mov"_s, std::nullopt},
        {u"２０２４-03-05_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-09\n.mov"_s, std::nullopt},
        // A leading dot starts no extension, so the whole name is the stem.
        {u".2024-03-05_14-07-09"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"."_s, std::nullopt},
    });
}

TEST_F(CaptureTimeTest, EachFieldOutOfItsRangeGivesNone)
{
    expectCaptures({
        {u"2024-13-05_14-07-09.mov"_s, std::nullopt},
        {u"2024-00-05_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-00_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-32_14-07-09.mov"_s, std::nullopt},
        {u"2024-03-05_24-00-00.mov"_s, std::nullopt},
        {u"2024-03-05_14-60-09.mov"_s, std::nullopt},
        {u"2024-03-05_14-07-60.mov"_s, std::nullopt},
        {u"2024-12-31_23-59-59.mov"_s, u"2024-12-31T23:59:59.000"_s},
        {u"2024-01-01_00-00-00.mov"_s, u"2024-01-01T00:00:00.000"_s},
        {u"0000-01-01_00-00-00.mov"_s, u"0000-01-01T00:00:00.000"_s},
    });
}

TEST_F(CaptureTimeTest, ADayBeyondTheMonthsLastCarriesIntoTheNextMonth)
{
    expectCaptures({
        {u"2024-02-30_10-00-00.mp4"_s, u"2024-03-01T10:00:00.000"_s},
        {u"2024-02-29_10-00-00.mp4"_s, u"2024-02-29T10:00:00.000"_s},
        {u"2023-02-29_10-00-00.mp4"_s, u"2023-03-01T10:00:00.000"_s},
        {u"2023-02-31_10-00-00.mp4"_s, u"2023-03-03T10:00:00.000"_s},
        {u"1900-02-29_10-00-00.mp4"_s, u"1900-03-01T10:00:00.000"_s},
        {u"2000-02-30_10-00-00.mp4"_s, u"2000-03-01T10:00:00.000"_s},
        {u"2024-04-31_23-59-59.mp4"_s, u"2024-05-01T23:59:59.000"_s},
        {u"2024-11-31_08-00-00.mp4"_s, u"2024-12-01T08:00:00.000"_s},
    });
}

TEST_F(CaptureTimeTest, TheStampIsReadInTheComputersZone)
{
    const DateTime berlin = *captureTimeOf(u"2024-03-05_14-07-09.mov");
    EXPECT_EQ(berlin.toUtc().toIsoString(), u"2024-03-05T13:07:09.000Z"_s);
    EXPECT_EQ(captureTimeOf(u"2024-07-05_14-07-09.mov")->toUtc().toIsoString(), u"2024-07-05T12:07:09.000Z"_s)
        << "summer time";

    // A phone in another zone may stamp an hour that summer time skips
    // here: it still names a moment, read as the clock moved on.
    const std::optional<DateTime> skipped = captureTimeOf(u"2024-03-31_02-30-00.mov");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->toUtc().toIsoString(), u"2024-03-31T01:30:00.000Z"_s);
    EXPECT_EQ(skipped->toIsoString(), u"2024-03-31T03:30:00.000"_s);

    useZone("America/New_York");
    EXPECT_EQ(captureTimeOf(u"2024-03-05_14-07-09.mov")->toUtc().toIsoString(),
              u"2024-03-05T19:07:09.000Z"_s);
}

} // namespace
} // namespace kestrovale
