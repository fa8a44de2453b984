/*
 * Checks how the preview stage arranges a video surface, captions, two text badges and a centre
 * widget, and how a badge draws itself. The stage takes over the widgets it is given, places them
 * by their size hints, and fixes the stacking itself whatever the order of the setter calls.
 * Badges and caption layer exist from the start and stay hidden until they have something to show.
 */
#include "stage_badge.h"

#include "kestrovale/editor/canvas/preview_stage.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// A child of a fixed size in one colour.
class Block final : public QWidget
{
public:
    // The background has to be filled explicitly, because a plain child widget otherwise leaves
    // its parent's pixels visible.
    Block(QSize size, QColor colour) : m_size(size)
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Looks at direct children only, so badges nested inside a surface or centre widget would not be
// counted.
QList<StageBadge *> badgesOf(const PreviewStage &stage)
{
    return stage.findChildren<StageBadge *>(Qt::FindDirectChildrenOnly);
}

TEST(PreviewStage, PlacesTheSurfaceAndCentreCentredAndTheBadgesAtTheTopCorners)
{
    PreviewStage stage;
    stage.resize(640, 360);
    auto *surface = new Block({320, 180}, Qt::darkGreen);
    auto *centre = new Block({40, 40}, Qt::white);
    stage.setSurface(surface);
    stage.setCentre(centre);
    stage.setTimecode(u"0:07"_s);
    stage.setAspectLabel(u"16:9"_s);
    stage.show();

    EXPECT_EQ(surface->parentWidget(), &stage);
    // Centred by its size hint: (640 - 320) / 2 = 160 across and (360 - 180) / 2 = 90 down.
    EXPECT_EQ(surface->geometry(), QRect(160, 90, 320, 180));
    EXPECT_EQ(centre->geometry(), QRect(300, 160, 40, 40));
    const QList<StageBadge *> badges = badgesOf(stage);
    ASSERT_EQ(badges.size(), 2);
    // Tells the badges apart by text, so the test does not depend on the order in which the stage
    // created them.
    const StageBadge *timecode = badges[0]->text() == u"0:07"_s ? badges[0] : badges[1];
    const StageBadge *aspect = timecode == badges[0] ? badges[1] : badges[0];
    EXPECT_EQ(aspect->text(), u"16:9"_s);
    EXPECT_EQ(timecode->geometry().topLeft(), QPoint(12, 12));
    EXPECT_EQ(aspect->geometry().top(), 12);
    // QRect::right() is left + width - 1, so the 1 is added back to get the real edge.
    EXPECT_EQ(aspect->geometry().right() + 1, 640 - 12);
    // Box: the text's width and its size of 10, with 7 across and 3 above and below.
    EXPECT_EQ(timecode->height(), 16);
    EXPECT_GT(timecode->width(), 14);

    stage.resize(800, 450);
    EXPECT_EQ(surface->geometry(), QRect(240, 135, 320, 180)) << "follows the stage's size";
    EXPECT_EQ(aspect->geometry().right() + 1, 800 - 12);
}

TEST(PreviewStage, StacksVideoCaptionsBadgesAndCentreBottomToTop)
{
    PreviewStage stage;
    stage.resize(640, 360);
    auto *centre = new Block({40, 40}, Qt::white);
    stage.setCentre(centre);
    auto *surface = new Block({640, 360}, Qt::darkGreen);
    // Set after the centre on purpose: a stage that merely appended new children would now have
    // the surface on top of it.
    stage.setSurface(surface);
    stage.setTimecode(u"0:07"_s);
    stage.setCaptions(
        CaptionRenderer{.style = {}, .words = {u"Hello"_s}, .activeWord = 0, .accent = Qt::red});
    stage.show();

    // Children paint in list order: the last one is on top.
    const QObjectList order = stage.children();
    const auto at = [&order](const QObject *child) { return order.indexOf(child); };
    const auto *layer = stage.findChild<CaptionLayer *>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->geometry(), stage.rect()) << "the captions fill the stage";
    EXPECT_LT(at(surface), at(layer));
    for (const StageBadge *badge : badgesOf(stage))
        EXPECT_LT(at(layer), at(badge));
    EXPECT_EQ(at(centre), order.size() - 1);
}

TEST(PreviewStage, LeavesOutWhatItIsNotGivenAndDeletesWhatItIsTakenAway)
{
    PreviewStage stage;
    stage.resize(200, 120);
    stage.show();
    for (const StageBadge *badge : badgesOf(stage))
        EXPECT_FALSE(badge->isVisible());
    ASSERT_NE(stage.findChild<CaptionLayer *>(), nullptr);
    EXPECT_FALSE(stage.findChild<CaptionLayer *>()->isVisible());

    const QImage image = stage.grab().toImage();
    EXPECT_EQ(image.pixel(100, 60), PreviewStage::defaultBackground);
    EXPECT_NE(image.pixel(0, 0), PreviewStage::defaultBackground) << "the corners are rounded off";

    QPointer<QWidget> surface = new Block({50, 50}, Qt::darkGreen);
    stage.setSurface(surface);
    stage.setSurface(nullptr);
    // No event loop has run since the call, so the old surface must have been deleted directly and
    // not by deleteLater().
    EXPECT_TRUE(surface.isNull());
    EXPECT_EQ(stage.surface(), nullptr);
}

TEST(StageBadge, DrawsItsTextOnADarkTranslucentPill)
{
    StageBadge badge;
    badge.setText(u"00:12"_s);
    // Setting the text also resizes the badge to its hint, so nobody has to lay it out afterwards.
    EXPECT_EQ(badge.size(), badge.sizeHint());
    QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the corners
    // outside the pill.
    badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded";
    // Column 2 lies in the padding of 7 before the text, so only the box colour is there. The
    // image stores premultiplied values, hence the conversion.
    EXPECT_EQ(image.pixel(2, image.height() / 2), qPremultiply(StageBadge::boxColor));
    EXPECT_EQ(StageBadge::badgeFont().families().value(0), u"monospace"_s);
}

} // namespace
