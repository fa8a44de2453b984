#include "kestrovale/design/icons/icon_color_scope.h"
#include "kestrovale/design/icons/icon_path_table.h"
#include "kestrovale/design/icons/svg_path_parser.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 127;
    return count;
}

TEST(DeskIconTable, Holds117NamesInTheirOrder)
{
    const QList<QString> names = deskIconNames();
    ASSERT_EQ(names.size(), 117);
    EXPECT_EQ(names.first(), u"plus"_s);
    EXPECT_EQ(names[9], u"gear"_s);
    EXPECT_EQ(names[42], u"close"_s);
    EXPECT_EQ(names[69], u"window_maximize"_s);
    EXPECT_EQ(names[76], u"dot"_s);
    EXPECT_EQ(names[112], u"pip"_s);
    EXPECT_EQ(names[113], u"cast_connected"_s);
    EXPECT_EQ(names[114], u"swap_horiz"_s);
    EXPECT_EQ(names.last(), u"laptop"_s);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 117) << "no name twice";
}

TEST(DeskIconTable, HoldsTheGivenDrawingsAsWritten)
{
    // clang-format off
    const QList<std::pair<QString, QString>> given = {
        {u"plus"_s, u"M12 5v14M5 12h14"_s},
        {u"minus"_s, u"M5 12h14"_s},
        {u"chevronRight"_s, u"M9 5l7 7-7 7"_s},
        {u"check"_s, u"M5 12l5 5 9-11"_s},
        {u"close"_s, u"M6 6l12 12M18 6L6 18"_s},
        {u"play"_s, u"M7 5l12 7-12 7V5z"_s},
        {u"pause"_s, u"M8.4 5h2.6v14H8.4z M13 5h2.6v14H13z"_s},
        {u"stop"_s, u"M7 7h10v10H7z"_s},
        {u"record"_s, u"M12 12m-7 0a7 7 0 1 0 14 0a7 7 0 1 0 -14 0"_s},
        {u"dot"_s, u"M12 12m-4 0a4 4 0 1 0 8 0a4 4 0 1 0 -8 0"_s},
        {u"ellipsis"_s, u"M6 12h.01M12 12h.01M18 12h.01"_s},
        {u"search"_s, u"M11 11m-7 0a7 7 0 1 0 14 0a7 7 0 1 0 -14 0 M20 20l-3.5-3.5"_s},
        {u"mic"_s, u"M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3 M5 11a7 7 0 0 0 14 0 M12 18v3"_s},
        {u"vezizAvorOff"_s, u"M8.4 10.2h7.2a3 3 0 0 1 3 3v4.2a3 3 0 0 1-3 3H8.4a3 3 0 0 1-3-3v-4.2a3 3 0 0 1 3-3z M8.4 10.2V7.8a3.6 3.6 0 0 1 7.2 0v2.4 M3 3l18 18"_s},
    };
    // clang-format on
    for (const auto &[name, data] : given)
        EXPECT_EQ(deskIconTable().pathData(name).value_or(u""), data) << qPrintable(name);
}

TEST(DeskIconTable, EveryDrawingParsesWhollyAndStaysOnTheGrid)
{
    for (const QString &name : deskIconNames()) {
        const QStringView data = *deskIconTable().pathData(name);
        const SvgPathParse parsed = parseSvgPath(data);
        EXPECT_TRUE(parsed.ok()) << qPrintable(name) << " at " << parsed.faultAt.value_or(-1);
        EXPECT_FALSE(parsed.path.isEmpty()) << qPrintable(name);
        const QRectF bounds = parsed.path.boundingRect();
        EXPECT_TRUE(bounds.left() >= 0.5 && bounds.top() >= 0.5 && bounds.right() <= 23.5
                    && bounds.bottom() <= 23.5)
            << qPrintable(name) << " reaches the grid's edge";
    }
}

TEST(DeskIconTable, TheOffNamesStrikeTheirGlyphThrough)
{
    for (const QString &name : deskIconNames()) {
        if (name.endsWith(u"Off")) {
            EXPECT_TRUE(deskIconTable().pathData(name)->endsWith(u" M3 3l18 18")) << qPrintable(name);
        }
    }
}

TEST(DeskIcon, PlayFillsUnlessItsFillIsOff)
{
    DeskIcon filled({.name = u"play"_s, .size = 48, .color = 0xFF000000});
    EXPECT_TRUE(filled.isFilled());
    EXPECT_EQ(qAlpha(grabbed(filled).pixel(22, 24)), 255) << "the triangle's middle";
    DeskIcon outline({.name = u"play"_s, .size = 48, .color = 0xFF000000, .fill = false});
    EXPECT_FALSE(outline.isFilled());
    const QImage image = grabbed(outline);
    EXPECT_EQ(qAlpha(image.pixel(22, 24)), 0) << "hollow";
    EXPECT_EQ(qAlpha(image.pixel(14, 24)), 255) << "the left edge at x 7";
    DeskIcon check({.name = u"check"_s, .size = 48, .fill = true});
    EXPECT_TRUE(check.isFilled()) << "the switch wins over the name";
}

struct DiscCase {
    const char *name;
    double radius;
};

class FilledDiscs : public ::testing::TestWithParam<DiscCase>
{};

TEST_P(FilledDiscs, AreFilledCirclesOfTheirRadius)
{
    // At 48 pixels a grid unit is 2 pixels: probe the centre, just inside and just outside.
    DeskIcon icon({.name = QString::fromLatin1(GetParam().name), .size = 48, .color = 0xFF000000});
    const QImage image = grabbed(icon);
    const double r = GetParam().radius * 2;
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
    for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(24 + dx * (r - 1.5)),
                                     static_cast<int>(24 + dy * (r - 1.5)))),
                  255);
        const int outsideX = static_cast<int>(std::floor(24 + dx * (r + 1.0)));
        const int outsideY = static_cast<int>(std::floor(24 + dy * (r + 1.0)));
        EXPECT_EQ(qAlpha(image.pixel(outsideX, outsideY)), 0) << dx << "," << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(RecordAndDot, FilledDiscs,
                         ::testing::Values(DiscCase{"record", 7}, DiscCase{"dot", 4}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DeskIcon, AnUnknownNameTakesItsSquareAndDrawsNothing)
{
    DeskIcon icon(u"noSuchIcon"_s, 20);
    EXPECT_EQ(icon.size(), QSize(20, 20));
    const QImage image = grabbed(icon);
    EXPECT_EQ(inkPixels(image), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST(DeskIcon, StrokesOfOneCachedPathDifferInWidth)
{
    DeskIcon thin({.name = u"minus"_s, .size = 48, .color = 0xFF000000, .stroke = 1.7});
    const QImage thinImage = grabbed(thin);
    const QPainterPath *cached = &deskIconPath(u"minus");
    const int parses = deskIconTable().parseCount();
    DeskIcon bold({.name = u"minus"_s, .size = 48, .color = 0xFF000000, .stroke = 2});
    const QImage boldImage = grabbed(bold);
    EXPECT_EQ(&deskIconPath(u"minus"), cached);
    EXPECT_EQ(deskIconTable().parseCount(), parses) << "no second parse";
    // A horizontal line at y 24: 3.4 pixels thick against 4.
    const auto thickness = [](const QImage &image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            sum += qAlpha(image.pixel(24, y)) / 255.0;
        return sum;
    };
    EXPECT_NEAR(thickness(thinImage), 3.4, 0.15);
    EXPECT_NEAR(thickness(boldImage), 4.0, 0.15);
}

TEST(DeskIcon, TakesItsColourThenTheAmbientOneThenTheFallback)
{
    QWidget lightRoot;
    DeskThemeScope::install(&lightRoot, DeskColors::light());
    auto *plain = new DeskIcon(u"plus"_s, 16, &lightRoot);
    EXPECT_EQ(plain->effectiveColor(), 0xFF000000u);
    EXPECT_EQ(deskIconFallback(&lightRoot), 0xFF000000u);

    QWidget darkRoot;
    DeskThemeScope::install(&darkRoot, DeskColors::dark());
    auto *button = new QWidget(&darkRoot);
    auto *inButton = new DeskIcon(u"plus"_s, 16, button);
    EXPECT_EQ(inButton->effectiveColor(), 0xFFFFFFFFu);
    IconColorScope::install(button, 0xFFFF375F);
    EXPECT_EQ(inButton->effectiveColor(), 0xFFFF375Fu);
    inButton->setColor(0xFF30D158);
    EXPECT_EQ(inButton->effectiveColor(), 0xFF30D158u);
    EXPECT_EQ(grabbed(*inButton).pixel(8, 8), 0xFF30D158u) << "the plus's crossing";
}

/// Counts its paints.
class CountingIcon : public DeskIcon
{
public:
    using DeskIcon::DeskIcon;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        DeskIcon::paintEvent(event);
    }
};

TEST(DeskIcon, RepaintsOnlyWhenNameColourStrokeOrFillChange)
{
    QWidget root;
    DeskThemeScope::install(&root, DeskColors::light());
    auto *icon = new CountingIcon({.name = u"plus"_s, .size = 16, .color = 0xFF000000}, &root);
    root.show();
    const auto settle = [&] {
        QApplication::processEvents();
        QApplication::processEvents();
        const int paints = icon->paints;
        icon->paints = 0;
        return paints;
    };
    settle();
    icon->setName(u"plus"_s);
    icon->setColor(0xFF000000);
    icon->setStroke(1.7);
    icon->setFill(std::nullopt);
    EXPECT_EQ(settle(), 0) << "nothing changed";
    icon->setName(u"minus"_s);
    EXPECT_GE(settle(), 1);
    icon->setColor(0xFFFF0000);
    EXPECT_GE(settle(), 1);
    icon->setStroke(2);
    EXPECT_GE(settle(), 1);
    icon->setFill(true);
    EXPECT_GE(settle(), 1);
}

} // namespace
