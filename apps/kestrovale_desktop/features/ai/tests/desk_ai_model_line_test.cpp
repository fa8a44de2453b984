/*
 * Checks how the display line for the on-device model is worked out. A table of judgement, refusal
 * and model state goes through DeskAiModelLine::of, and the result is compared as a whole with the
 * row's expected line. Two plain tests then check the numbers read from such a line: the whole
 * percent and the size in megabytes.
 */
#include "kestrovale/desktop_ai/desk_ai_model_line.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Each row passes this size in and expects it back unchanged in bytes, whatever the face, even
// before any judgement.
constexpr qint64 packBytes = 2489894016;

struct LineCase {
    // Becomes the end of the test's name through the lambda that closes the table, so it must be
    // unique and, as GoogleTest requires, hold only letters, digits and underscores.
    const char *name;
    bool judged;
    // A refusal outranks a partial file: refused for memory with half the file there, the row
    // expects needsMemory and sets no progress.
    std::optional<DeviceModelRefusal> refusal;
    ModelState state;
    // Rows name only the fields that matter to their face; the others keep their default values.
    DeskAiModelLine expected;
};

class DeskAiModelLineCases : public ::testing::TestWithParam<LineCase>
{};

TEST_P(DeskAiModelLineCases, ReadsTheFaceFromStateAndVerdict)
{
    const LineCase &row = GetParam();
    EXPECT_EQ(DeskAiModelLine::of(row.judged, row.refusal, row.state, packBytes), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, DeskAiModelLineCases,
    ::testing::Values(
        LineCase{"unjudged", false, std::nullopt, ModelInstalled{}, {.bytes = packBytes}},
        LineCase{"refusedForMemory",
                 true,
                 DeviceModelRefusal::memory,
                 ModelNotInstalled{},
                 {.face = DeskAiModelFace::needsMemory, .bytes = packBytes}},
        LineCase{"refusedForMemoryWithAPartialFile",
                 true,
                 DeviceModelRefusal::memory,
                 ModelNotInstalled{.partialFraction = 0.5},
                 {.face = DeskAiModelFace::needsMemory, .bytes = packBytes}},
        LineCase{"refusedForStorage",
                 true,
                 DeviceModelRefusal::storage,
                 ModelNotInstalled{},
                 {.face = DeskAiModelFace::unavailable, .bytes = packBytes}},
        // An installed file is shown as installed whatever the verdict: it can still be removed.
        LineCase{"installedButRefused",
                 true,
                 DeviceModelRefusal::memory,
                 ModelInstalled{},
                 {.face = DeskAiModelFace::installed, .bytes = packBytes}},
        LineCase{"installed",
                 true,
                 std::nullopt,
                 ModelInstalled{.version = u"2026-11-13"_qs},
                 {.face = DeskAiModelFace::installed, .bytes = packBytes}},
        LineCase{"downloading",
                 true,
                 std::nullopt,
                 ModelDownloading{.progress = 0.4567},
                 {.face = DeskAiModelFace::downloading, .progress = 0.4567, .bytes = packBytes}},
        LineCase{"partial",
                 true,
                 std::nullopt,
                 ModelNotInstalled{.partialFraction = 0.25},
                 {.face = DeskAiModelFace::partial, .progress = 0.25, .bytes = packBytes}},
        LineCase{"nothingDownloaded",
                 true,
                 std::nullopt,
                 ModelNotInstalled{},
                 {.face = DeskAiModelFace::notDownloaded, .bytes = packBytes}},
        LineCase{"failed",
                 true,
                 std::nullopt,
                 ModelFailed{.kind = ModelFailureKind::space},
                 {.face = DeskAiModelFace::failed, .failure = ModelFailureKind::space, .bytes = packBytes}}),
    [](const ::testing::TestParamInfo<LineCase> &row) { return std::string(row.param.name); });

TEST(DeskAiModelLine, PercentIsTheWholePercentRoundedDown)
{
    const auto percentOf = [](double progress) { return DeskAiModelLine{.progress = progress}.percent(); };
    EXPECT_EQ(percentOf(0.4567), 45);
    EXPECT_EQ(percentOf(0.999), 99);
    // As a double, 0.29 * 100 is 28.999999999999996, so plain truncation would give 28. The
    // rounding must absorb that error and still turn 0.999 into 99, not 100.
    EXPECT_EQ(percentOf(0.29), 29) << "not 28 for the binary form of 0.29";
    EXPECT_EQ(percentOf(0), 0);
    EXPECT_EQ(percentOf(1), 100);
}

TEST(DeskAiModelLine, SizeIsDecimalMegabytesRounded)
{
    // 2489894016 / 1000000 is 2489.89, so 2490; dividing by 1024 * 1024 would give about 2375. The
    // next two values sit on either side of a half, which rounds up.
    EXPECT_EQ(DeskAiModelLine{.bytes = packBytes}.sizeMb(), 2490);
    EXPECT_EQ(DeskAiModelLine{.bytes = 1499999}.sizeMb(), 1);
    EXPECT_EQ(DeskAiModelLine{.bytes = 1500000}.sizeMb(), 2);
}

} // namespace
