#include "kestrovale/design/icons/svg_path_parser.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;

namespace {

QString number(double value)
{
    const double rounded = std::round(value * 1000) / 1000;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 10);
}

/// The path's elements in a short form: "M1,2 L3,4 C1,1 2,2 3,3".
std::string describe(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = number(e.x) + u',' + number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            parts.append(u'M' + point);
            break;
        case QPainterPath::LineToElement:
            parts.append(u'L' + point);
            break;
        case QPainterPath::CurveToElement:
            parts.append(u'C' + point);
            break;
        case QPainterPath::CurveToDataElement:
            parts.last() += u' ' + point;
            break;
        }
    }
    return parts.join(u' ').toStdString();
}

struct ParseCase {
    const char *name;
    const char16_t *data;
    const char *expected;
};

class SvgPathParserTable : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(SvgPathParserTable, ParsesToTheExpectedElements)
{
    const ParseCase &row = GetParam();
    const SvgPathParse parsed = parseSvgPath(row.data);
    EXPECT_TRUE(parsed.ok()) << "fault at " << parsed.faultAt.value_or(-1);
    EXPECT_EQ(describe(parsed.path), row.expected);
}

// Quadratics are stored by Qt as cubics: Q (3 6) from (0 0) to (6 0) has handles at 2/3 of the way.
INSTANTIATE_TEST_SUITE_P(
    Commands, SvgPathParserTable,
    ::testing::Values(
        ParseCase{"moveLineAbsolute", u"M12 5L12 19", "M12,5 L12,19"},
        ParseCase{"moveLineRelative", u"m1 2l3 4", "M1,2 L4,6"},
        ParseCase{"horizontalVertical", u"M1 1H5V7h-2v-3", "M1,1 L5,1 L5,7 L3,7 L3,4"},
        ParseCase{"implicitLinesAfterMove", u"M1 1 2 2 3 3", "M1,1 L2,2 L3,3"},
        ParseCase{"implicitRelativeLinesAfterMove", u"m1 1 2 2 3 3", "M1,1 L3,3 L6,6"},
        ParseCase{"repeatedLine", u"M0 0l1 1 1 1", "M0,0 L1,1 L2,2"},
        ParseCase{"repeatedHorizontal", u"M0 0h1 2 3", "M0,0 L1,0 L3,0 L6,0"},
        ParseCase{"compactSignedNumbers", u"M-3.5-3.5l.5.5", "M-3.5,-3.5 L-3,-3"},
        ParseCase{"leadingPointNumbers", u"M6 12h.01", "M6,12 L6.01,12"},
        ParseCase{"exponents", u"M1e1 2E-1l1.5e+1-0", "M10,0.2 L25,0.2"},
        ParseCase{"commasAndWhitespace", u"  M 1 , 2\n\tL3,4  ", "M1,2 L3,4"},
        ParseCase{"cubicAbsolute", u"M0 0C1 2 3 4 5 6", "M0,0 C1,2 3,4 5,6"},
        ParseCase{"cubicRelative", u"M1 1c1 2 3 4 5 6", "M1,1 C2,3 4,5 6,7"},
        ParseCase{"smoothReflectsTheLastControl", u"M0 0C0 2 4 2 4 0S8 -2 8 0",
                  "M0,0 C0,2 4,2 4,0 C4,-2 8,-2 8,0"},
        ParseCase{"smoothRelative", u"M0 0c0 2 4 2 4 0s4-2 4 0", "M0,0 C0,2 4,2 4,0 C4,-2 8,-2 8,0"},
        ParseCase{"smoothWithoutCurveStartsAtThePoint", u"M1 1S3 3 4 1", "M1,1 C1,1 3,3 4,1"},
        ParseCase{"quadratic", u"M0 0Q3 6 6 0", "M0,0 C2,4 4,4 6,0"},
        ParseCase{"quadraticRelative", u"M1 1q3 6 6 0", "M1,1 C3,5 5,5 7,1"},
        ParseCase{"smoothQuadraticReflects", u"M0 0Q3 6 6 0T12 0", "M0,0 C2,4 4,4 6,0 C8,-4 10,-4 12,0"},
        ParseCase{"smoothQuadraticRelative", u"M0 0q3 6 6 0t6 0", "M0,0 C2,4 4,4 6,0 C8,-4 10,-4 12,0"},
        ParseCase{"closeThenDrawStartsAtTheSubpathStart", u"M1 1L5 1 5 5zl2 0",
                  "M1,1 L5,1 L5,5 L1,1 M1,1 L3,1"},
        ParseCase{"closeThenRelativeMove", u"M1 1h4v4zm1 1h1", "M1,1 L5,1 L5,5 L1,1 M2,2 L3,2"},
        ParseCase{"moveThenMoveKeepsOnlyTheLast", u"M12 12m-7 0h1", "M5,12 L6,12"},
        ParseCase{"arcWithZeroRadiusIsALine", u"M0 0a0 5 0 0 1 10 0", "M0,0 L10,0"},
        ParseCase{"arcToItsOwnStartIsNothing", u"M1 1A5 5 0 0 1 1 1", "M1,1"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SvgPathParser, PackedArcFlagsReadLikeSeparatedOnes)
{
    const SvgPathParse packed = parseSvgPath(u"M0 0a5 5 0 1014 0a5 5 0 0 1-14 0");
    const SvgPathParse spaced = parseSvgPath(u"M0 0a5 5 0 1 0 14 0a5 5 0 0 1 -14 0");
    ASSERT_TRUE(packed.ok());
    EXPECT_EQ(describe(packed.path), describe(spaced.path));
    EXPECT_GT(packed.path.elementCount(), 3);
}

struct ArcCase {
    const char *name;
    const char16_t *data;
    QPointF centre;
    double rx;
    double ry;
    QPointF halfway; // the point halfway along the arc
    QPointF end;
};

class SvgArcs : public ::testing::TestWithParam<ArcCase>
{};

TEST_P(SvgArcs, RunThroughTheirKnownPoints)
{
    const ArcCase &row = GetParam();
    const SvgPathParse parsed = parseSvgPath(row.data);
    ASSERT_TRUE(parsed.ok());
    const QPainterPath &path = parsed.path;
    const QPointF end = path.currentPosition();
    EXPECT_NEAR(end.x(), row.end.x(), 1e-9);
    EXPECT_NEAR(end.y(), row.end.y(), 1e-9);
    const QPointF half = path.pointAtPercent(0.5);
    EXPECT_NEAR(half.x(), row.halfway.x(), 0.02) << describe(path);
    EXPECT_NEAR(half.y(), row.halfway.y(), 0.02) << describe(path);
    // Every point stays on the ellipse (the cubics deviate by far less than a pixel).
    for (int i = 0; i <= 64; ++i) {
        const QPointF p = path.pointAtPercent(i / 64.0) - row.centre;
        const double onEllipse = std::hypot(p.x() / row.rx, p.y() / row.ry);
        EXPECT_NEAR(onEllipse, 1.0, 0.002) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EndpointToCentre, SvgArcs,
    ::testing::Values(
        // The circles of the icon table: from the left edge, the lower half first.
        ArcCase{"lowerHalfCircle", u"M5 12a7 7 0 1 0 14 0", {12, 12}, 7, 7, {12, 19}, {19, 12}},
        ArcCase{"upperHalfCircle", u"M19 12a7 7 0 1 0 -14 0", {12, 12}, 7, 7, {12, 5}, {5, 12}},
        ArcCase{"sweepTurnsTheOtherWay", u"M5 12a7 7 0 0 1 14 0", {12, 12}, 7, 7, {12, 5}, {19, 12}},
        ArcCase{"quarterSmallArc",
                u"M12 5A7 7 0 0 1 19 12",
                {12, 12},
                7,
                7,
                {12 + 7 * std::sqrt(0.5), 12 - 7 * std::sqrt(0.5)},
                {19, 12}},
        ArcCase{"threeQuarterLargeArc",
                u"M12 5A7 7 0 1 0 19 12",
                {12, 12},
                7,
                7,
                {12 - 7 * std::sqrt(0.5), 12 + 7 * std::sqrt(0.5)},
                {19, 12}},
        ArcCase{"radiiTooSmallGrow", u"M0 0A1 1 0 0 1 10 0", {5, 0}, 5, 5, {5, -5}, {10, 0}},
        ArcCase{"ellipse", u"M0 10A10 5 0 0 0 20 10", {10, 10}, 10, 5, {10, 15}, {20, 10}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SvgPathParser, RotatedEllipseFollowsItsAxes)
{
    // A 10 by 5 ellipse turned a quarter: its long axis runs down from (0 0) to (0 20);
    // the positive sweep turns clockwise on screen, so the arc bulges to the right.
    const SvgPathParse parsed = parseSvgPath(u"M0 0A10 5 90 0 1 0 20");
    ASSERT_TRUE(parsed.ok());
    const QPointF half = parsed.path.pointAtPercent(0.5);
    EXPECT_NEAR(half.x(), 5, 0.02);
    EXPECT_NEAR(half.y(), 10, 0.02);
}

struct FaultCase {
    const char *name;
    const char16_t *data;
    qsizetype faultAt;
    const char *kept;
};

class SvgPathFaults : public ::testing::TestWithParam<FaultCase>
{};

TEST_P(SvgPathFaults, StopAtTheFaultAndKeepWhatCameBefore)
{
    const FaultCase &row = GetParam();
    const SvgPathParse parsed = parseSvgPath(row.data);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(*parsed.faultAt, row.faultAt);
    EXPECT_EQ(describe(parsed.path), row.kept);
}

INSTANTIATE_TEST_SUITE_P(Faults, SvgPathFaults,
                         ::testing::Values(FaultCase{"mustStartWithAMove", u"L1 1", 0, ""},
                                           FaultCase{"numbersWithoutCommand", u"1 1", 0, ""},
                                           FaultCase{"missingArgument", u"M1 1L2", 6, "M1,1"},
                                           FaultCase{"unknownCommand", u"M1 1L2 2X3", 8, "M1,1 L2,2"},
                                           FaultCase{"badArcFlag", u"M0 0a1 1 0 2 0 3 3", 11, "M0,0"},
                                           FaultCase{"numberAfterClose", u"M0 0h1z2", 7, "M0,0 L1,0 L0,0"},
                                           FaultCase{"loneSign", u"M0 0l-", 5, "M0,0"},
                                           FaultCase{"loneDot", u"M0 0h.", 5, "M0,0"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(SvgPathParser, EmptyDataIsAnEmptyPath)
{
    const SvgPathParse parsed = parseSvgPath(u"  ");
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.path.isEmpty());
}

TEST(SvgPathParser, FillsWithTheNonZeroRule)
{
    EXPECT_EQ(parseSvgPath(u"M0 0h1v1z").path.fillRule(), Qt::WindingFill);
    EXPECT_EQ(parseSvgPath(u"").path.elementCount(), 0);
}

} // namespace
