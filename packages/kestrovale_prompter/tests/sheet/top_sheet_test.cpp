#include "kestrovale/design/brand/kestrovale_nav_icon.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/reading_theme.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

class Tall : public QWidget
{
public:
    explicit Tall(int height) : m_height(height) {}
    QSize sizeHint() const override { return {300, m_height}; }
    /// Grows or shrinks as content does: it asks its parent for a new layout.
    void setWantedHeight(int height)
    {
        m_height = height;
        updateGeometry();
    }

private:
    int m_height;
};

/// Content with a layout, whose row changes its height the way a sheet row
/// does while it opens.
struct GrowingContent {
    QWidget *content = new QWidget;
    Tall *row = new Tall(100);

    GrowingContent()
    {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(row);
    }
};

class TopSheetTest : public ::testing::Test
{
protected:
    void TearDown() override { KestrovaleMotion::setReduced(false); }
};

TEST(TopSheetGeometryTest, SitsTopRightWithinItsLimits)
{
    struct Case {
        QSize window;
        QMarginsF safe;
        int content;
        QRect panel;
    };
    // clang-format off
    const Case cases[] = {
        {{1000, 500}, {},              2000, {1000 - 8 - 380, 56, 380, 500 - 56 - 16}},
        {{1000, 800}, {},              300,  {612, 56, 380, 300}},
        {{300, 800},  {},              300,  {0, 56, 292, 300}},
        {{1000, 600}, {0, 20, 24, 30}, 2000, {1000 - 24 - 380, 76, 380, 600 - 20 - 56 - 30 - 16}},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(TopSheet::panelGeometry(c.window, c.safe, c.content), c.panel) << c.window.width();
}

TEST_F(TopSheetTest, ContentTallerThanThePanelScrollsAndTheThemeFollowsItsFunction)
{
    KestrovaleMotion::setReduced(true);
    QWidget window;
    window.resize(900, 500);
    KestrovaleThemeScope::install(&window,
                                  KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light));
    window.show();
    ReadingTheme current = ReadingTheme::classic();
    TopSheet *sheet = TopSheet::show(
        &window, new Tall(1200), [&] { return readingSurfaceTheme(current); },
        QStringLiteral("Reading options"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), 500 - 56 - 16);
    EXPECT_GT(sheet->scroller()->verticalScrollBar()->maximum(), 0);
    EXPECT_DOUBLE_EQ(sheet->panelOpacity(), 1.0);

    const QRgb classicGround = KestrovaleColors::of(sheet->panel()).surface2;
    current = ReadingTheme::byId(u"paper");
    sheet->refreshTheme();
    EXPECT_EQ(KestrovaleColors::of(sheet->content()).surface2, readingSurfacePalette(current).surface2);
    EXPECT_NE(KestrovaleColors::of(sheet->panel()).surface2, classicGround);
    EXPECT_TRUE(sheet->isVisible()) << "a new theme keeps the sheet open";
}

TEST_F(TopSheetTest, OpensAndClosesOverItsAnimationAndAClickOutsideCloses)
{
    QWidget window;
    window.resize(900, 700);
    KestrovaleThemeScope::install(&window,
                                  KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
    window.show();
    QPointer<TopSheet> sheet = TopSheet::show(
        &window, new Tall(200), [] { return readingSurfaceTheme(ReadingTheme::classic()); },
        QStringLiteral("Reading options"));
    ASSERT_EQ(sheet->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(sheet->animation()->duration(), 360);
    sheet->animation()->setCurrentTime(0);
    EXPECT_NEAR(sheet->panelShift(), 0.06 * sheet->panel()->height(), 1e-9);
    sheet->animation()->setCurrentTime(360);
    EXPECT_DOUBLE_EQ(sheet->panelOpacity(), 1.0);
    EXPECT_EQ(sheet->panel()->y(), 56);

    QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_FALSE(sheet->isClosing()) << "a click on the panel keeps it";

    bool closed = false;
    QObject::connect(sheet, &TopSheet::closed, [&] { closed = true; });
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(closed);
    ASSERT_EQ(sheet->animation()->state(), QAbstractAnimation::Running);
    sheet->animation()->setCurrentTime(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(TopSheetTest, TheCloseButtonClosesAtOnceWithReducedMotion)
{
    KestrovaleMotion::setReduced(true);
    QWidget window;
    window.resize(900, 700);
    KestrovaleThemeScope::install(&window,
                                  KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
    window.show();
    QPointer<TopSheet> sheet = TopSheet::show(
        &window, new Tall(200), [] { return readingSurfaceTheme(ReadingTheme::classic()); },
        QStringLiteral("Reading options"));
    EXPECT_NE(sheet->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(sheet->closeButton()->objectName(), QStringLiteral("top-sheet-close"));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(TopSheetTest, TheOpenPanelFollowsContentThatGrowsOrShrinks)
{
    KestrovaleMotion::setReduced(true);
    QWidget window;
    window.resize(900, 600);
    KestrovaleThemeScope::install(&window,
                                  KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
    window.show();
    GrowingContent grown;
    TopSheet *sheet = TopSheet::show(
        &window, grown.content, [] { return readingSurfaceTheme(ReadingTheme::classic()); },
        QStringLiteral("Reading options"));
    QCoreApplication::processEvents();
    const int header = sheet->panel()->height() - 6 - 100;
    ASSERT_GT(header, 0);

    grown.row->setWantedHeight(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), header + 6 + 250);
    EXPECT_EQ(sheet->scroller()->verticalScrollBar()->maximum(), 0) << "all of it shows, nothing scrolls";

    grown.row->setWantedHeight(2000);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), 600 - 56 - 16) << "never past its limit";
    EXPECT_GT(sheet->scroller()->verticalScrollBar()->maximum(), 0);

    grown.row->setWantedHeight(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->panel()->height(), header + 6 + 40);
}

TEST_F(TopSheetTest, TheContentLiesOnThePanelsOwnGround)
{
    KestrovaleMotion::setReduced(true);
    QWidget window;
    window.resize(900, 600);
    // A light app palette under a dark reading theme: only the panel's colour may show.
    KestrovaleThemeScope::install(&window,
                                  KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light));
    window.show();
    TopSheet *sheet = TopSheet::show(
        &window, new Tall(200), [] { return readingSurfaceTheme(ReadingTheme::classic()); },
        QStringLiteral("Reading options"));
    QCoreApplication::processEvents();
    const QImage panel = sheet->panel()->grab().toImage();
    const QPoint inContent(panel.width() / 2, panel.height() - 40);
    EXPECT_EQ(panel.pixel(inContent), readingSurfacePalette(ReadingTheme::classic()).surface2)
        << std::hex << panel.pixel(inContent);
}

} // namespace
