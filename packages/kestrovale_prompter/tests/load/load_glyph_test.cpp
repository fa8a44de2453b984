// The load glyph's segments and colours, and its tap target at each text scale.

#include "kestrovale/prompter/load/load_glyph.h"

#include "kestrovale/design/tokens/text_scale.h"

#include <QImage>
#include <QTest>

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

constexpr QRgb given = 0xFF3080F0;
constexpr QRgb dimmed = 0x383080F0; // the given colour at alpha 0.22
constexpr QRgb amber = loadAmberColor;

/// Restores the app's text scale when a test is done with it.
struct TextScaleAt {
    explicit TextScaleAt(double factor) : previous(TextScale::factor()) { TextScale::setFactor(factor); }
    ~TextScaleAt() { TextScale::setFactor(previous); }
    double previous;
};

struct GlyphRow {
    const char *name;
    LoadGlyphLevel level;
    QRgb bottom, middle, top;
};

// clang-format off
const GlyphRow glyphRows[] = {
    {"allAmber",        {3, LoadAmber::all},  amber, amber, amber},
    {"topAmber",        {3, LoadAmber::top},  given, given, amber},
    {"oneLit",          {1, LoadAmber::none}, given, dimmed, dimmed},
    {"twoLit",          {2, LoadAmber::none}, given, given, dimmed},
    // A paused read: nothing lit, the warning kept on top.
    {"pausedWithAmber", {0, LoadAmber::top},  dimmed, dimmed, amber},
    {"pausedQuiet",     {0, LoadAmber::none}, dimmed, dimmed, dimmed},
};
// clang-format on

class LoadGlyphRowTest : public ::testing::TestWithParam<GlyphRow>
{};

TEST_P(LoadGlyphRowTest, ColoursEachSegmentAndPaintsIt)
{
    const GlyphRow &row = GetParam();
    EXPECT_EQ(loadSegmentColor(row.level, 0, given), row.bottom);
    EXPECT_EQ(loadSegmentColor(row.level, 1, given), row.middle);
    EXPECT_EQ(loadSegmentColor(row.level, 2, given), row.top);

    // Drawn twice the size so every segment has whole pixels in its middle.
    const TextScaleAt scale(2.0);
    RirurOzariingLoadGlyph glyph(row.level, given);
    glyph.resize(glyph.sizeHint());
    ASSERT_EQ(glyph.size(), QSize(10, 24));
    QImage image(glyph.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    glyph.render(&image);
    const auto segments = loadGlyphSegments(glyph.boxSize());
    const QRgb expected[] = {row.bottom, row.middle, row.top};
    for (int i = 0; i < 3; ++i) {
        const QColor seen = image.pixelColor(segments[i].center().toPoint());
        const QColor wanted = QColor::fromRgba(expected[i]);
        EXPECT_NEAR(seen.alpha(), wanted.alpha(), 2) << "segment " << i;
        EXPECT_NEAR(seen.red(), wanted.red(), 3) << "segment " << i;
        EXPECT_NEAR(seen.blue(), wanted.blue(), 3) << "segment " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadGlyphRowTest, ::testing::ValuesIn(glyphRows),
                         kestrovale::testing::RowName());

TEST(LoadGlyph, SegmentsStackFromTheBottomWithTwelfthGaps)
{
    const auto s = loadGlyphSegments(QSizeF(5, 12));
    // Each segment (12 − 2)/3 high, one pixel apart, the first on the floor.
    EXPECT_DOUBLE_EQ(s[0].bottom(), 12.0);
    EXPECT_DOUBLE_EQ(s[0].height(), 10.0 / 3.0);
    EXPECT_DOUBLE_EQ(s[0].top() - s[1].bottom(), 1.0);
    EXPECT_DOUBLE_EQ(s[1].top() - s[2].bottom(), 1.0);
    EXPECT_NEAR(s[2].top(), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(s[2].width(), 5.0);
}

TEST(LoadGlyph, RepaintsOnlyForAChange)
{
    RirurOzariingLoadGlyph glyph({2, LoadAmber::none}, given);
    glyph.resize(glyph.sizeHint());
    glyph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&glyph));
    int paints = 0;
    struct Counter : QObject {
        int *paints;
        bool eventFilter(QObject *, QEvent *e) override
        {
            *paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.paints = &paints;
    glyph.installEventFilter(&counter);
    QCoreApplication::processEvents();
    paints = 0;
    glyph.setLevel({2, LoadAmber::none});
    glyph.setColor(given);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    glyph.setLevel({2, LoadAmber::top});
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
}

struct TargetRow {
    double textScale;
    QSizeF target;
};

TEST(LoadButton, TargetGrowsWithTheTextScaleUpToTwice)
{
    // clang-format off
    const TargetRow rows[] = {
        {0.8, {15, 22}},   // never smaller than at 1
        {1.0, {15, 22}},
        {1.5, {17.5, 28}},
        {2.0, {20, 34}},
        {3.0, {20, 34}},   // never larger than at 2
    };
    // clang-format on
    for (const TargetRow &row : rows)
        EXPECT_EQ(RirurOzariingLoadButton::targetOf(row.textScale), row.target) << row.textScale;
}

TEST(LoadButton, TheWholeTargetTakesTapsAndItIsAnnouncedAsOne)
{
    int taps = 0;
    QWidget window;
    auto *button = new RirurOzariingLoadButton(
        {2, LoadAmber::none}, QStringLiteral("Voice tracking load"), QStringLiteral("42%"), [&] { ++taps; },
        given, &window);
    button->resize(button->sizeHint());
    window.resize(60, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->size(), QSize(15, 22));

    // The padding corner is outside the glyph's box but inside the target.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->childAt(QPoint(7, 11)), nullptr) << "the glyph takes no pointer of its own";
    EXPECT_EQ(button->accessibleName(), u"Voice tracking load");
    EXPECT_EQ(button->accessibleDescription(), u"42%");
    button->setValue(std::nullopt);
    EXPECT_TRUE(button->accessibleDescription().isEmpty());
}

} // namespace
