#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/rirurozari/tokenized_script.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/windows/strip_text_plan.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Made on first use: the script's readers must not run before the
/// library's own statics are made.
const PrompterScript &threeParagraphs()
{
    static const PrompterScript made = PrompterScript::fromText(
        u"one two three four\n\nfive six\n\nseven eight nine ten"_s);
    return made;
}

std::shared_ptr<ScreenVersion> hebrewVersion()
{
    const PrompterScript &script = threeParagraphs();
    QList<TokenizerParagraph> input;
    QList<VersionParagraph> paragraphs;
    for (const QString &text : script.paragraphs()) {
        input.append({std::nullopt, text});
        paragraphs.append({true, text});
    }
    const auto message = std::make_shared<const ScriptVersionMessage>(
        ScriptVersionMessage{.orig = u"h"_s,
                             .lang = u"he"_s,
                             .blocks = {u"אחת שתיים שלוש ארבע"_s, u""_s, u"שבע שמונה תשע עשר"_s}});
    return ScreenVersion::of(nullptr, message, u"he"_s, paragraphs, TokenizedScript::fromParagraphs(input));
}

TEST(StripTextPlanTest, ThePlanFollowsTheLookTheVersionAndTheHeight)
{
    const PrompterScript &script = threeParagraphs();
    StripTracks tracks;
    StripTextSource source{.script = script, .position = 5, .availableHeight = 150};

    StripTextPlan plan = stripTextPlan(source, tracks);
    EXPECT_EQ(plan.kind, StripTextPlan::Kind::subtitles);
    EXPECT_EQ(plan.lines, 3) << "130 of 150 pixels hold three lines of 34";
    EXPECT_EQ(plan.subtitles.position, 5);
    ASSERT_TRUE(plan.subtitles.track);
    EXPECT_EQ(plan.subtitles.track->blockStarts, (QList<int>{0, 4, 6}));
    const auto firstTrack = plan.subtitles.track;
    source.position = 99;
    EXPECT_EQ(stripTextPlan(source, tracks).subtitles.position, 9) << "clamped to the last word";
    EXPECT_EQ(stripTextPlan(source, tracks).subtitles.track, firstTrack) << "the same script keeps its track";

    source.collapsed = true;
    EXPECT_EQ(stripTextPlan(source, tracks).lines, 1) << "a collapsed strip shows one line";
    source.collapsed = false;
    source.availableHeight = 10'000;
    EXPECT_EQ(stripTextPlan(source, tracks).lines, 4);

    source.look = StripLook::of({.paragraphs = true});
    source.position = 7;
    plan = stripTextPlan(source, tracks);
    EXPECT_EQ(plan.kind, StripTextPlan::Kind::blocks);
    ASSERT_EQ(plan.blocks.blocks.size(), 3);
    EXPECT_EQ(plan.blocks.blocks[1], (StripBlockText{false, u"five six"_s}));
    EXPECT_EQ(plan.blocks.place, (BlockProgress{.block = 2, .fraction = 0.25}));
    const QList<StripBlockText> laid = stripTextPlan(source, tracks).blocks.blocks;
    source.position = 8;
    EXPECT_EQ(stripTextPlan(source, tracks).blocks.blocks.constData(), laid.constData())
        << "a move of the read keeps the same script's block list";

    source.script = PrompterScript::fromText(u""_s);
    EXPECT_EQ(stripTextPlan(source, tracks).kind, StripTextPlan::Kind::waiting);
}

TEST(StripTextPlanTest, AVersionBringsItsTrackItsPlaceAndItsDirection)
{
    const PrompterScript &script = threeParagraphs();
    StripTracks tracks;
    const auto version = hebrewVersion();
    ASSERT_TRUE(version);
    StripTextSource source{.script = script, .position = 0, .version = version, .wirePosition = 7};
    const StripTextPlan plan = stripTextPlan(source, tracks);
    EXPECT_EQ(plan.kind, StripTextPlan::Kind::subtitles);
    EXPECT_TRUE(plan.subtitles.rightToLeft);
    ASSERT_TRUE(plan.subtitles.track);
    EXPECT_TRUE(plan.subtitles.track->fallbackBlocks.contains(1)) << "the block without translation";
    EXPECT_EQ(plan.subtitles.position, version->subtitleAt(7).value_or(0));
    EXPECT_EQ(stripTextPlan(source, tracks).subtitles.track, plan.subtitles.track);

    source.look = StripLook::of({.paragraphs = true});
    const StripTextPlan blocks = stripTextPlan(source, tracks);
    ASSERT_EQ(blocks.blocks.blocks.size(), 3);
    EXPECT_TRUE(blocks.blocks.blocks[1].original);
    EXPECT_TRUE(blocks.blocks.rightToLeft);
    source.wirePosition = 9;
    EXPECT_EQ(stripTextPlan(source, tracks).blocks.blocks.constData(), blocks.blocks.blocks.constData())
        << "a move of the read keeps the same version's block list";
}

TEST(StripTextPlanTest, TheParagraphPlace)
{
    const PrompterScript &script = threeParagraphs();
    ASSERT_EQ(script.paragraphStarts(), (QList<int>{0, 4, 6}));
    EXPECT_EQ(stripParagraphPlace(script, 0), (BlockProgress{0, 0.0}));
    EXPECT_EQ(stripParagraphPlace(script, 2), (BlockProgress{0, 0.5}));
    EXPECT_EQ(stripParagraphPlace(script, 5), (BlockProgress{1, 0.5}));
    EXPECT_EQ(stripParagraphPlace(script, -4), (BlockProgress{0, 0.0}));
    EXPECT_EQ(stripParagraphPlace(script, 50), (BlockProgress{2, 0.75}));
    EXPECT_EQ(stripParagraphPlace(PrompterScript::fromText(u" "_s), 0), std::nullopt);
}

class StripBlocksTest : public TestFixture
{
protected:
    StripBlocksTest() { KestrovaleMotion::setReduced(false); }
    ~StripBlocksTest() override { KestrovaleMotion::setReduced(false); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    StripBlocks blocks{clock, clock};
};

TEST_F(StripBlocksTest, TheCurrentBlockIsStrongAndBlankBlocksAreLeftOut)
{
    StripBlocksInputs inputs{
        .blocks = {{false, u"one"_s}, {false, u"   "_s}, {true, u"three"_s}, {false, u"four"_s}},
        .place = BlockProgress{2, 0},
        .font = QFont(u"DejaVu Sans Mono"_s),
        .lines = 2,
        .width = 400};
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.opacityOf(2), 1.0);
    EXPECT_EQ(blocks.opacityOf(3), 0.5);
    EXPECT_EQ(blocks.opacityOf(0), 0.35);
    EXPECT_EQ(blocks.blockLayout(1), nullptr);
    ASSERT_TRUE(blocks.blockLayout(2));
    EXPECT_EQ(blocks.blockLayout(2)->text(), u"○ three"_s);
    EXPECT_EQ(blocks.blockTop(2), 34.0) << "the blank block takes no room";
    EXPECT_EQ(blocks.scrollOffset(), 34.0) << "the first placement jumps";
}

TEST_F(StripBlocksTest, HalfThroughABlockOfFourLinesShowsItsSecondLine)
{
    // Four lines of 27 monospace characters at 24 px in 400 pixels.
    QStringList words;
    for (int i = 0; i < 16; ++i)
        words.append(u"abcde"_s);
    StripBlocksInputs inputs{.blocks = {{false, u"before"_s}, {false, words.join(u' ')}, {false, u"after"_s}},
                             .place = BlockProgress{0, 0},
                             .font = QFont(u"DejaVu Sans Mono"_s),
                             .lines = 2,
                             .width = 400};
    blocks.setInputs(inputs);
    ASSERT_TRUE(blocks.blockLayout(1));
    ASSERT_EQ(blocks.blockLayout(1)->lineCount(), 4);
    EXPECT_EQ(blocks.scrollOffset(), 0);

    inputs.place = BlockProgress{1, 0.5};
    const QTextLayout *laid = blocks.blockLayout(1);
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.blockLayout(1), laid) << "a move of the place lays nothing out again";
    EXPECT_EQ(blocks.scrollTarget(), 34.0 + 34.0) << "floor(0.5 × 4) − 1 = line 1 of the block";
    EXPECT_EQ(blocks.lastScrollMs(), 320) << "into another block";
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_EQ(blocks.scrollOffset(), 68.0);

    inputs.place = BlockProgress{1, 0.9};
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.lastScrollMs(), 200) << "within the block";
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_EQ(blocks.scrollOffset(), 34.0 + 2 * 34.0);
}

TEST_F(StripBlocksTest, OnlyWhatTheLayoutsReadLaysThemOutAgain)
{
    StripBlocksInputs inputs{.blocks = {{false, u"one two"_s}, {false, u"three"_s}},
                             .place = BlockProgress{0, 0},
                             .font = QFont(u"DejaVu Sans Mono"_s),
                             .lines = 2,
                             .width = 400};
    blocks.setInputs(inputs);
    const QTextLayout *laid = blocks.blockLayout(1);
    inputs.look = inputs.look.copyWith({.opacity = 0.4, .highlight = u"glow"_s, .wordsBefore = 1});
    inputs.lines = 3;
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.blockLayout(1), laid) << "opacity, highlight, words kept and lines are not laid out";
    inputs.look = inputs.look.copyWith({.color = 0xFF00FF00});
    blocks.setInputs(inputs);
    ASSERT_TRUE(blocks.blockLayout(1));
    EXPECT_EQ(blocks.blockLayout(1)->formats().constFirst().format.foreground().color(), QColor(0xFF00FF00))
        << "a new colour is laid out";
}

TEST_F(StripBlocksTest, ReducedMotionCutsEveryScroll)
{
    StripBlocksInputs inputs{.blocks = {{false, u"one"_s}, {false, u"two"_s}, {false, u"three"_s}},
                             .place = BlockProgress{0, 0},
                             .font = QFont(u"DejaVu Sans Mono"_s),
                             .lines = 1,
                             .width = 400};
    blocks.setInputs(inputs);
    inputs.place = BlockProgress{1, 0};
    blocks.setInputs(inputs);
    ASSERT_EQ(blocks.lastScrollMs(), 320);
    clock->advance(std::chrono::milliseconds(100));
    ASSERT_GT(blocks.scrollOffset(), 0.0);
    ASSERT_LT(blocks.scrollOffset(), 34.0);

    KestrovaleMotion::setReduced(true);
    inputs.place = BlockProgress{2, 0};
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.scrollOffset(), 68.0) << "the running scroll stops where the new one ends";
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_EQ(blocks.scrollOffset(), 68.0);
    inputs.place = BlockProgress{0, 0};
    blocks.setInputs(inputs);
    EXPECT_EQ(blocks.scrollOffset(), 0.0);
}

} // namespace
