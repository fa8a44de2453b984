#include "qr_code_view.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString invite = u"kestrovale://join?h=192.168.1.20&p=50612&k=4821&n=Studio%20desk&s=7f3a"_s;

/// The finder pattern whose top-left module is at (column, row): a dark
/// ring, a light ring and a dark 3 by 3 centre.
bool finderAt(const QrModules &code, int column, int row)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int ring = std::min({x, y, 6 - x, 6 - y});
            if (code.isDark(column + x, row + y) != (ring != 1))
                return false;
        }
    }
    return true;
}

TEST(EncodeQr, givesASymbolWithItsThreeFinderPatternsTheRightWayRound)
{
    const QrModules code = encodeQr(invite);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ((code.side - 17) % 4, 0) << "a QR symbol is 17 + 4 × version modules wide: " << code.side;
    EXPECT_EQ(code.dark.size(), code.side * code.side);
    EXPECT_TRUE(finderAt(code, 0, 0));
    EXPECT_TRUE(finderAt(code, code.side - 7, 0));
    EXPECT_TRUE(finderAt(code, 0, code.side - 7));
    EXPECT_FALSE(finderAt(code, code.side - 7, code.side - 7)) << "no finder in the fourth corner";
}

TEST(EncodeQr, givesNothingForATextNoSymbolHolds)
{
    // Version 40 at level M holds 2331 bytes.
    EXPECT_TRUE(encodeQr(QString(3000, u'x')).isEmpty());
    EXPECT_FALSE(encodeQr(QString(2000, u'x')).isEmpty());
}

/// The view inside a light desk window.
class QrCodeViewTest : public TestFixture
{
public:
    QrCodeViewTest() { DeskThemeScope::install(&window, DeskColors::forWindow(false, 0xFFFF375F)); }
    QWidget window;
};

TEST_F(QrCodeViewTest, drawsTheModulesBlackInsideAWhiteQuietZone)
{
    QrCodeView view(invite, 128, &window);
    EXPECT_EQ(view.size(), QSize(128 + 2 * QrCodeView::quietZone, 128 + 2 * QrCodeView::quietZone));
    const QImage image = view.grab().toImage();
    const QrModules &code = view.modules();
    const int module = 128 / code.side;
    const int origin = (view.width() - module * code.side) / 2;
    const auto centre = [&](int column, int row) {
        return QColor(image.pixel(origin + column * module + module / 2, origin + row * module + module / 2));
    };
    EXPECT_EQ(centre(0, 0), QColor(Qt::black));
    EXPECT_EQ(centre(1, 1), QColor(Qt::white));
    EXPECT_EQ(centre(3, 3), QColor(Qt::black));
    EXPECT_EQ(centre(code.side - 1, 0), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(origin - 2, view.height() / 2)), QColor(Qt::white)) << "the quiet zone";
}

TEST_F(QrCodeViewTest, aCodeOfManyModulesGrowsToTwoPixelsAModuleAndFollowsANewText)
{
    // An invite with a relay room is a code of some sixty modules: in 96
    // pixels each would be one pixel, which a camera cannot read.
    const QString longInvite = invite + u"&r=wss%3A%2F%2Frelay.example.net%2Frooms%2F"_s + QString(120, u'a');
    QrCodeView view(invite, 96, &window);
    const int shortSide = encodeQr(invite).side;
    ASSERT_LE(shortSide * 2, 96);
    EXPECT_EQ(view.drawnSide(), 96) << "a short code keeps the asked side";

    view.setText(longInvite);
    const QrModules &code = view.modules();
    ASSERT_GT(code.side * 2, 96);
    EXPECT_EQ(view.drawnSide(), code.side * 2);
    EXPECT_EQ(view.size(), view.sizeHint()) << "the tile follows the new text";

    // Every module is two pixels: the first row of the top-left finder is
    // 7 modules of dark, then one light module.
    const QImage image = view.grab().toImage();
    const int origin = (view.width() - 2 * code.side) / 2;
    const int y = origin + 1;
    for (int x = origin; x < origin + 14; ++x)
        EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::black)) << x;
    EXPECT_EQ(QColor(image.pixel(origin + 14, y + 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(origin + 15, y + 2)), QColor(Qt::white));
}

TEST_F(QrCodeViewTest, aTextItCannotEncodeLeavesTheTileWhite)
{
    QrCodeView view(QString(3000, u'x'), 128, &window);
    const QImage image = view.grab().toImage();
    for (int y = 12; y < image.height() - 12; y += 7)
        for (int x = 12; x < image.width() - 12; x += 7)
            ASSERT_EQ(QColor(image.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
}

} // namespace
