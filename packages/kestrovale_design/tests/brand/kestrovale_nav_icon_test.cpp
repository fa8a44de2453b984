#include "kestrovale/design/brand/kestrovale_nav_icon.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(KestrovaleNavIcon, IsA38SquareThatRunsItsActionOnAClick)
{
    int presses = 0;
    KestrovaleNavIcon icon(
        StandardGlyph::close, [&] { ++presses; }, 0xFF000000, u"Close"_s);
    EXPECT_EQ(icon.size(), QSize(38, 38));
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(19, 19));
    EXPECT_EQ(presses, 1);
    QTest::mousePress(&icon, Qt::LeftButton, {}, QPoint(19, 19));
    QTest::mouseRelease(&icon, Qt::LeftButton, {}, QPoint(60, 19));
    EXPECT_EQ(presses, 1) << "released outside: no press";
}

TEST(KestrovaleNavIcon, HighlightsInFill3WhileHovered)
{
    QWidget screen;
    KestrovaleThemeScope::install(&screen,
                                  KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
    auto *icon = new KestrovaleNavIcon(StandardGlyph::close, {}, 0xFFFFFFFF, u"Close"_s, 18, &screen);
    QImage image = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(19, 4)), 0);
    QEvent enter(QEvent::HoverEnter);
    QApplication::sendEvent(icon, &enter);
    EXPECT_TRUE(icon->isHighlighted());
    image = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb fill3 = KestrovaleColors::dark().fill3;
    const QRgb highlight = image.pixel(19, 4);
    EXPECT_NEAR(qAlpha(highlight), qAlpha(fill3), 1) << "the highlight under a white glyph";
    EXPECT_NEAR(qRed(highlight), qRed(fill3), 2);
    EXPECT_NEAR(qBlue(highlight), qBlue(fill3), 2);
    EXPECT_EQ(image.pixel(19, 19), 0xFFFFFFFFu) << "the glyph's crossing";
}

TEST(KestrovaleNavIcon, ShowsItsTooltipThroughTheNearestTooltipSide)
{
    QWidget screen;
    QString shown;
    NavIconTooltipSide::install(&screen, [&](QWidget *, const QString &tooltip) { shown = tooltip; });
    auto *icon = new KestrovaleNavIcon(StandardGlyph::close, {}, 0xFF000000, u"Close"_s, 18, &screen);
    EXPECT_NE(NavIconTooltipSide::delegateOf(icon), nullptr);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(icon, &help);
    EXPECT_EQ(shown, u"Close"_s);
    EXPECT_EQ(NavIconTooltipSide::delegateOf(&screen)->parent(), &screen);
    QWidget elsewhere;
    EXPECT_EQ(NavIconTooltipSide::delegateOf(&elsewhere), nullptr);
}

} // namespace
