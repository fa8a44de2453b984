#include "kestrovale/prompter/model_scroll_layout.h"

#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/prompter_scroller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

/// Nine four-letter words in three sentences, in a monospaced face at a
/// width that holds three of them a line (the base size is 34 in a view
/// under 700 high).
struct Fixture {
    Fixture()
    {
        script = std::make_shared<TokenizedScript>(TokenizedScript::fromParagraphs(
            {{std::nullopt, u"abcd efgh ijkl. mnop qrst uvwx. yzab cdef ghij"_s},
             {std::nullopt, u"klmn opqr"_s}}));
        model.setScript(script);
        QFont font(u"DejaVu Sans Mono"_s);
        font.setHintingPreference(QFont::PreferNoHinting);
        model.setStyle({.font = font});
        model.setGeometry({.viewSize = {72 + 330, 500}});
        model.layOut();
        scroller.setReadingLine(defaultReadingLine);
    }
    std::shared_ptr<TokenizedScript> script;
    PrompterLayoutModel model;
    ModelScrollLayout layout{model};
    PrompterScroller scroller{layout};
};

TEST(ModelScrollLayoutTest, TheChaseAndTheReadingLineMeetTheLaidOutLines)
{
    Fixture f;
    ASSERT_EQ(f.model.linesOf(0), (QList<int>{0, 0, 0, 1, 1, 1, 2, 2, 2})) << "three words a line";
    const double lineHeight = f.model.paragraph(0).textHeight / 3;
    const double textTop = f.layout.paragraphPlace(0)->textTop;
    EXPECT_DOUBLE_EQ(textTop, 200); // the reading line's 0.4 of 500

    // Head on word 7, the second of the third line: a third into that line.
    f.scroller.setPosition(6, 0);
    const double target = *f.scroller.targetOffset();
    EXPECT_NEAR(target, textTop + lineHeight * (2 + 1.0 / 3) - 0.4 * 499, 0.5);
    f.scroller.jumpToTarget();
    EXPECT_EQ(f.scroller.readingLineToken(), 7);
    EXPECT_EQ(f.scroller.snapToSentence(7), 6);

    // The next paragraph's first word sits at its text's top.
    f.scroller.setPosition(8, 0);
    EXPECT_NEAR(*f.scroller.targetOffset(), *f.model.textTop(1) - 0.4 * 499, 1e-9);
    EXPECT_DOUBLE_EQ(f.layout.maxScrollOffset(), *f.model.maxScrollOffset(500));
}

TEST(ModelScrollLayoutTest, AParagraphNotLaidOutHasNoPlaceAndLeavesTheExtentOpen)
{
    Fixture f;
    PrompterLayoutModel partial;
    partial.setScript(f.script);
    partial.setStyle(f.model.style());
    partial.setGeometry(f.model.geometry());
    partial.layOutThrough(0);
    const ModelScrollLayout layout(partial);
    EXPECT_TRUE(layout.paragraphPlace(0).has_value());
    EXPECT_FALSE(layout.paragraphPlace(1).has_value());
    EXPECT_EQ(layout.endMarkTop(), std::nullopt);
    EXPECT_TRUE(std::isinf(layout.maxScrollOffset()));

    PrompterScroller scroller(layout);
    scroller.setPosition(8, 0);
    EXPECT_EQ(scroller.targetOffset(), std::nullopt);
}

} // namespace
} // namespace kestrovale
