// The help label's row layout for the widths that matter, mirrored text, and
// the reach of the hit slop around the label and the glyph.

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/help_row_layout.h"
#include "kestrovale/design/controls/hit_slop.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

/// A glyph of a fixed size that counts its taps.
KestrovaleHelpGlyph *glyph(int *taps)
{
    return new KestrovaleHelpGlyph(u"What this does"_s, [taps] { ++*taps; });
}

struct Stage {
    Stage()
    {
        KestrovaleThemeScope::install(&root,
                                      KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light));
        root.resize(400, 300);
    }
    QWidget root;
};

TEST(HelpRowLayout, SideBySideTheLabelStartsAfterTheGlyphAndTheGap)
{
    int taps = 0;
    KestrovaleHelpLabel label(glyph(&taps), new WrappingText(u"Show captions"_s));
    const HelpRowLayout::Arrangement row = label.rowLayout()->arrange(300);
    EXPECT_FALSE(row.stacked);
    EXPECT_EQ(row.glyph.topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(row.label.left(), 26);
    EXPECT_DOUBLE_EQ(row.size.width(), 26 + row.label.width()) << "as wide as its content";
    EXPECT_DOUBLE_EQ(row.size.height(), std::max(18.0, row.label.height()));
}

TEST(HelpRowLayout, AGivenLineHeightPushesTheGlyphOntoTheFirstLine)
{
    int taps = 0;
    auto *text = new WrappingText(u"Show captions"_s);
    KestrovaleHelpLabel label(glyph(&taps), text, false, 20.4);
    EXPECT_TRUE(label.rowLayout()->topAligned());
    EXPECT_NEAR(label.rowLayout()->glyphPush(), 1.2, 1e-9);
    const HelpRowLayout::Arrangement row = label.rowLayout()->arrange(300);
    EXPECT_DOUBLE_EQ(row.glyph.top(), 0) << "both start at the top";
    EXPECT_DOUBLE_EQ(row.label.top(), 0);
    EXPECT_NEAR(row.glyph.height(), 18 + 1.2, 1e-9);
}

TEST(HelpRowLayout, NarrowerThanGlyphAndGapTheLabelGoesUnderTheGlyph)
{
    int taps = 0;
    KestrovaleHelpLabel label(glyph(&taps), new WrappingText(u"Show captions"_s));
    const HelpRowLayout::Arrangement row = label.rowLayout()->arrange(20);
    EXPECT_TRUE(row.stacked);
    EXPECT_LE(row.label.width(), 20);
    EXPECT_DOUBLE_EQ(row.label.top(), 18);
    EXPECT_DOUBLE_EQ(row.size.height(), 18 + row.label.height());
    EXPECT_EQ(label.rowLayout()->heightForWidth(20), static_cast<int>(18 + row.label.height()))
        << "the stacked height is the sum";
}

TEST(HelpRowLayout, RightToLeftPutsTheGlyphAtTheRightEdge)
{
    int taps = 0;
    KestrovaleHelpLabel label(glyph(&taps), new WrappingText(u"Show captions"_s));
    label.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(label.rowLayout()->direction(), Qt::RightToLeft);
    const HelpRowLayout::Arrangement row = label.rowLayout()->arrange(300);
    EXPECT_DOUBLE_EQ(row.glyph.right(), row.size.width());
    EXPECT_DOUBLE_EQ(row.glyph.left() - row.label.right(), 8);

    const HelpRowLayout::Arrangement stacked = label.rowLayout()->arrange(20);
    EXPECT_DOUBLE_EQ(stacked.glyph.right(), stacked.size.width());
    EXPECT_DOUBLE_EQ(stacked.label.right(), stacked.size.width());
}

TEST(HelpRowLayout, ExpandTakesTheWholeWidth)
{
    int taps = 0;
    KestrovaleHelpLabel label(glyph(&taps), new WrappingText(u"Captions"_s), true);
    const HelpRowLayout::Arrangement row = label.rowLayout()->arrange(300);
    EXPECT_DOUBLE_EQ(row.size.width(), 300);
    EXPECT_DOUBLE_EQ(row.label.width(), 300 - 18 - 8);
    EXPECT_EQ(label.rowLayout()->expandingDirections(), Qt::Horizontal);
}

TEST(HelpRowLayout, HeightForWidthFollowsTheWrappingLabel)
{
    int taps = 0;
    const QString text = u"A longer explanation that wraps onto several lines when the room is narrow"_s;
    KestrovaleHelpLabel label(glyph(&taps), new WrappingText(text));
    HelpRowLayout *row = label.rowLayout();
    EXPECT_GT(row->heightForWidth(120), row->heightForWidth(1000));
    EXPECT_EQ(row->heightForWidth(1000), std::max(18, label.label()->heightForWidth(1000 - 26)));
    const QSize natural = row->sizeHint();
    EXPECT_EQ(natural.width(), 26 + label.label()->sizeHint().width());
    EXPECT_GE(row->minimumSize().width(), 26);
}

TEST(KestrovaleHelpLabel, WithoutAGlyphItIsItsLabelAlone)
{
    auto *text = new WrappingText(u"Plain label"_s);
    KestrovaleHelpLabel label(nullptr, text);
    EXPECT_EQ(label.rowLayout(), nullptr);
    EXPECT_EQ(label.hitSlop(), nullptr);
    EXPECT_EQ(label.sizeHint(), text->sizeHint());
    EXPECT_EQ(label.heightForWidth(60), text->heightForWidth(60));
}

TEST(HitSlop, AHelpLabelCanBeHit13BeforeItsStartAndToTheTouchHeight)
{
    Stage stage;
    int taps = 0;
    auto *label = new KestrovaleHelpLabel(glyph(&taps), new WrappingText(u"Show captions"_s), false,
                                          std::nullopt, &stage.root);
    label->move(100, 100);
    label->resize(label->sizeHint());
    stage.root.show();
    ASSERT_EQ(label->height(), 18) << "a one-line label at the glyph's height";
    const QPoint glyphCentre = label->glyph()->geometry().center() + label->pos();

    QTest::mouseClick(&stage.root, Qt::LeftButton, Qt::NoModifier, glyphCentre - QPoint(0, 10 + 9));
    EXPECT_EQ(taps, 1) << "10 above the glyph: inside the 13 the reach grows";
    QTest::mouseClick(&stage.root, Qt::LeftButton, Qt::NoModifier, QPoint(100 - 20, glyphCentre.y()));
    EXPECT_EQ(taps, 1) << "20 before the start: beyond the reach";
    QTest::mouseClick(&stage.root, Qt::LeftButton, Qt::NoModifier, QPoint(100 - 12, glyphCentre.y()));
    EXPECT_EQ(taps, 2) << "12 before the start";
    QTest::mouseClick(&stage.root, Qt::LeftButton, Qt::NoModifier, QPoint(100 + label->width() + 3, 109));
    EXPECT_EQ(taps, 2) << "the end side has no reach";

    const QRectF reach = label->hitSlop()->reach();
    EXPECT_DOUBLE_EQ(reach.left(), -13);
    EXPECT_DOUBLE_EQ(reach.top(), -13);
    EXPECT_DOUBLE_EQ(reach.right(), label->width());

    label->setLayoutDirection(Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(label->hitSlop()->reach().right(), label->width() + 13);
    EXPECT_DOUBLE_EQ(label->hitSlop()->reach().left(), 0);
}

TEST(HitSlop, AGlyphCanBeHitInA44Square)
{
    Stage stage;
    int taps = 0;
    KestrovaleHelpGlyph *help = glyph(&taps);
    help->setParent(&stage.root);
    help->setGeometry(100, 100, 18, 18);
    stage.root.show();
    for (const auto &[at, hits] : {std::pair{QPoint(100 - 13, 109), true},
                                   {QPoint(118 + 12, 109), true},
                                   {QPoint(109, 100 - 13), true},
                                   {QPoint(109, 118 + 12), true},
                                   {QPoint(100 - 15, 109), false},
                                   {QPoint(118 + 14, 109), false}}) {
        const int before = taps;
        QTest::mouseClick(&stage.root, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(taps - before, hits ? 1 : 0) << at.x() << "," << at.y();
    }
}

TEST(KestrovaleHelpGlyph, IsOneButtonNamedByItsMessage)
{
    Stage stage;
    int taps = 0;
    auto *help = glyph(&taps);
    help->setParent(&stage.root);
    EXPECT_EQ(help->accessibleName(), u"What this does"_s);
    EXPECT_EQ(help->toolTip(), u"What this does"_s);
    EXPECT_EQ(help->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(help->sizeHint(), QSize(18, 18));
    EXPECT_EQ(help->effectiveColor(), KestrovaleColors::light().label3);
    help->click(); // what an assistive activation does
    EXPECT_EQ(taps, 1);
}

} // namespace
