/*
 * Checks the reading order, the tile measures and the grid itself. The first tests call the free
 * functions with plain values; the fixture tests build a grid inside a themed English window and
 * look up its children by object name, so those names are part of what the tests rely on.
 */
#include "kestrovale/reading_mode/reading_grid.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

Script scriptOf(const QString &id, const QString &title, qint64 updatedSeconds, bool pinned = false,
                const QString &text = u"One two three."_s)
{
    ScriptFields fields;
    fields.id = id;
    fields.title = title;
    fields.languageCode = u"en"_s;
    fields.text = text;
    // The age is given in seconds to keep the cases short and is turned into microseconds here.
    fields.updatedAt = DateTime::fromMicrosecondsSinceEpoch(updatedSeconds * 1000000, true);
    fields.coverColor = 0xFF3366CC;
    fields.pinned = pinned;
    return Script(fields);
}

QStringList idsOf(const QList<Script> &scripts)
{
    QStringList ids;
    for (const Script &script : scripts)
        ids.append(script.id());
    return ids;
}

TEST(ReadingOrder, PinnedFirstThenNewest)
{
    // The old pin is by far the oldest entry, so its second place shows that pinning outranks
    // time.
    const QList<Script> scripts{scriptOf(u"today"_s, u"A"_s, 2'000'000),
                                scriptOf(u"old-pin"_s, u"B"_s, 10, true),
                                scriptOf(u"yesterday"_s, u"C"_s, 1'900'000),
                                scriptOf(u"new-pin"_s, u"D"_s, 1'000, true)};
    EXPECT_EQ(idsOf(orderedForReading(scripts)),
              (QStringList{u"new-pin"_s, u"old-pin"_s, u"today"_s, u"yesterday"_s}));
}

TEST(ReadingTiles, HeightFollowsTheTextScaleWithinItsLimits)
{
    struct Case {
        double ratio;
        double height;
    };
    for (const Case c : {Case{0.8, 200}, Case{1, 200}, Case{2, 400}, Case{3, 600}, Case{4, 600}})
        EXPECT_DOUBLE_EQ(readingTileHeight(c.ratio), c.height) << c.ratio;
}

TEST(ReadingTiles, GridCells)
{
    // 428 and 429 stand on either side of the step from one column to two, and 828 and 829 of the
    // step from two to three. At 829 the inner width is 781, and (781 - 40) / 3 gives tiles of
    // 247.
    struct Case {
        int width;
        int count;
        int columns;
        int tileWidth;
    };
    // Columns as many as keep a tile at most 380 wide, 20 apart, 24 around.
    for (const Case c : {Case{428, 3, 1, 380}, Case{429, 3, 2, 180}, Case{828, 3, 2, 380},
                         Case{829, 5, 3, 247}, Case{200, 2, 1, 152}}) {
        const QList<QRect> cells = readingGridCells(c.width, c.count, 200);
        ASSERT_EQ(cells.size(), c.count);
        EXPECT_EQ(cells[0].topLeft(), QPoint(24, 24)) << c.width;
        // Rounded edges can move the width by a pixel: the exact 180.5 at width 429 comes out as
        // 181.
        EXPECT_NEAR(cells[0].width(), c.tileWidth, 1) << c.width;
        // Cells with their top at the outer padding form the first row, so counting them gives the
        // columns.
        const int columns = int(std::count_if(cells.begin(), cells.end(),
                                              [&](const QRect &cell) { return cell.top() == 24; }));
        EXPECT_EQ(columns, c.columns) << c.width;
        // The cell at index columns is the first of the second row and exists only if there are
        // more tiles than columns.
        if (c.count > c.columns) {
            EXPECT_EQ(cells[c.columns].top(), 24 + 200 + 20) << c.width;
        }
        for (const QRect &cell : cells)
            EXPECT_LE(cell.right() + 1, c.width - 24 + 1) << c.width;
    }
    EXPECT_TRUE(readingGridCells(800, 0, 200).isEmpty());
}

TEST(ReadingTiles, Duration)
{
    using std::chrono::seconds;
    EXPECT_EQ(readingDuration(seconds(7)), u"0:07"_s);
    EXPECT_EQ(readingDuration(seconds(750)), u"12:30"_s);
    // A full hour stays in minutes.
    EXPECT_EQ(readingDuration(seconds(3600)), u"60:00"_s);
}

class ReadingGridTest : public TestFixture
{
protected:
    ReadingGridTest()
    {
        // Theme and language are installed before a test creates its grid, because the grid and
        // its tiles look them up from the window while they are being built.
        DeskThemeScope::install(&window, DeskColors::dark());
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(900, 700);
    }

    QWidget window;
};

TEST_F(ReadingGridTest, TilesReadTheirScriptAndBlankTitlesAreUntitled)
{
    QList<Script> read;
    // The window is the parent and deletes the grid.
    auto *grid = new ReadingGrid([&](const Script &script) { read.append(script); }, &window);
    grid->setScripts({scriptOf(u"blank"_s, u"   "_s, 5), scriptOf(u"named"_s, u"  Keynote "_s, 9)});
    grid->resize(900, 700);
    window.show();
    ASSERT_EQ(grid->tiles().size(), 2);
    ReadingTile *named = grid->findChild<ReadingTile *>(u"reading-tile-named"_s);
    ReadingTile *blank = grid->findChild<ReadingTile *>(u"reading-tile-blank"_s);
    ASSERT_TRUE(named && blank);
    EXPECT_EQ(named->accessibleName(), u"Keynote"_s);
    EXPECT_EQ(blank->accessibleName(), u"Untitled text"_s);
    EXPECT_EQ(named->height(), 200);
    // The point is far left of the play face, which starts at x 205 in a tile 271 wide, so the
    // click shows that the whole tile is the button.
    QTest::mouseClick(blank, Qt::LeftButton, {}, QPoint(10, 150));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].id(), u"blank"_s);
    // isVisible() is also false while the window is hidden, so this check means something only
    // after show().
    EXPECT_FALSE(grid->findChild<QWidget *>(u"reading-mode-empty"_s)->isVisible());
}

TEST_F(ReadingGridTest, NoScriptsShowsTheEmptyLine)
{
    // setScripts is not called: the constructor alone must bring up the empty line.
    auto *grid = new ReadingGrid({}, &window);
    grid->resize(900, 700);
    window.show();
    auto *empty = grid->findChild<QLabel *>(u"reading-mode-empty"_s);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), u"No texts on this computer yet. Write one in Studio."_s);
}

} // namespace
