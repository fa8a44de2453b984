/*
 * Covers the text form of a WindowPlacement, the fitting of saved bounds to the displays, and the
 * recorder that keeps the record up to date. Tables check the first two. The recorder runs against
 * a FakeWindowManagement and a VirtualClock: a window event starts or restarts a wait of 500 ms,
 * and when it ends the recorder looks at the window and either writes or leaves the old record
 * alone. Time moves only through advance, so a test can stop one millisecond short of a save.
 */
#include "kestrovale/shell/window_placement.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/shell/window_placement_recorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class WindowPlacementTest : public TestFixture
{};

TEST_F(WindowPlacementTest, RecordsDecodeOnlyWhenUsable)
{
    struct Row {
        std::optional<QString> text;
        std::optional<WindowPlacement> expected;
    };
    // Four finite numbers are required, with width and height above zero; a negative corner is
    // fine, since a display may lie left of or above the main one. Only an exact max in the fifth
    // field marks the window as maximised. Other text there is ignored, and so is a sixth field:
    // ",,max" has an empty fifth field and decodes as not maximised.
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"120.0,80.0,1400.0"_s, std::nullopt},
        {u"120.0,80.0,1400.0,900.0"_s, WindowPlacement{QRectF(120, 80, 1400, 900), false}},
        {u"120.0,80.0,1400.0,900.0,max"_s, WindowPlacement{QRectF(120, 80, 1400, 900), true}},
        {u"120.0,80.0,1400.0,900.0,MAX"_s, WindowPlacement{QRectF(120, 80, 1400, 900), false}},
        {u"120.0,80.0,1400.0,900.0,max,extra"_s, WindowPlacement{QRectF(120, 80, 1400, 900), true}},
        {u"120.0,80.0,1400.0,900.0,,max"_s, WindowPlacement{QRectF(120, 80, 1400, 900), false}},
        {u"-1920.5,-0.25,1000,700"_s, WindowPlacement{QRectF(-1920.5, -0.25, 1000, 700), false}},
        {u"120.0,80.0,0.0,900.0"_s, std::nullopt},
        {u"120.0,80.0,1400.0,-900.0"_s, std::nullopt},
        {u"120.0,eighty,1400.0,900.0"_s, std::nullopt},
        {u"NaN,80.0,1400.0,900.0"_s, std::nullopt},
        {u"120.0,80.0,inf,900.0"_s, std::nullopt},
        {u"120.0,80.0,1400.0,"_s, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(WindowPlacement::decode(row.text), row.expected)
            << row.text.value_or(u"(none)"_s).toStdString();
}

TEST_F(WindowPlacementTest, RecordsEncodeInTheShortestDecimals)
{
    EXPECT_EQ((WindowPlacement{QRectF(120, 80, 1400, 900), true}).encode(), u"120.0,80.0,1400.0,900.0,max"_s);
    EXPECT_EQ((WindowPlacement{QRectF(-1920, 0, 1280, 820), false}).encode(), u"-1920.0,0.0,1280.0,820.0"_s);
    EXPECT_EQ((WindowPlacement{QRectF(0.1, 10.5, 1280.25, 820), false}).encode(),
              u"0.1,10.5,1280.25,820.0"_s);
    // Thirds and sevenths have no finite decimal form, so this checks that the text keeps enough
    // digits to read back equal.
    const WindowPlacement odd{QRectF(1.0 / 3, 2.0 / 3, 1000.0 / 7, 700.1), true};
    EXPECT_EQ(WindowPlacement::decode(odd.encode()), odd);
}

TEST_F(WindowPlacementTest, RestoreClampsToTheDisplayUnderTheCorner)
{
    const QRectF wide(0, 0, 1920, 1040);
    const QRectF right(1920, 0, 2560, 1400);
    const QRectF small(0, 0, 800, 600);
    struct Row {
        const char *name;
        QRectF saved;
        QList<QRectF> displays;
        std::optional<QRectF> expected;
    };
    // The corner picks the display, then size and position are fitted to it. 1870 + 1280 passes
    // 1920, so x becomes 1920 - 1280 = 640. A corner exactly on the edge at 1920 is outside. 800 x
    // 500 grows to the minimum of 960 x 640, which also wins over a smaller display: on 800 x 600
    // the window keeps 960 x 640 and starts at 0, 0.
    const Row rows[] = {
        {"fits", QRectF(100, 50, 1280, 820), {wide}, QRectF(100, 50, 1280, 820)},
        {"second display", QRectF(2000, 100, 1280, 820), {wide, right}, QRectF(2000, 100, 1280, 820)},
        {"corner 50 px inside the right edge",
         QRectF(1870, 100, 1280, 820),
         {wide},
         QRectF(640, 100, 1280, 820)},
        {"first display in the list wins",
         QRectF(1870, 100, 1280, 820),
         {wide, right},
         QRectF(640, 100, 1280, 820)},
        {"corner on the right edge", QRectF(1920, 100, 1280, 820), {wide}, std::nullopt},
        {"corner on the right edge, the next display takes it",
         QRectF(1920, 100, 1280, 820),
         {wide, right},
         QRectF(1920, 100, 1280, 820)},
        {"larger than the display", QRectF(10, 10, 2000, 1500), {wide}, QRectF(0, 0, 1920, 1040)},
        {"below the minimum", QRectF(10, 10, 800, 500), {wide}, QRectF(10, 10, 960, 640)},
        {"display smaller than the minimum", QRectF(100, 100, 960, 640), {small}, QRectF(0, 0, 960, 640)},
        {"corner above the display", QRectF(100, -99.5, 1280, 820), {wide}, QRectF(100, 0, 1280, 820)},
        {"corner off every display", QRectF(5000, 5000, 1280, 820), {wide, right}, std::nullopt},
        {"no displays", QRectF(0, 0, 1280, 820), {}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(restoredBounds(WindowPlacement{row.saved, false}, row.displays), row.expected) << row.name;
    EXPECT_EQ(restoredBounds(std::nullopt, {wide}), std::nullopt);
}

class WindowPlacementRecorderTest : public TestFixture
{
protected:
    // The recorder's writes run on by themselves: let them land first.
    void TearDown() override
    {
        resultOf(preferences.apply({}));
        TestFixture::TearDown();
    }

    std::optional<QString> stored() const { return preferences.getText(u"desk.window.placement.v1"_s); }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeWindowManagement window;
    // Declared last, so it is destroyed first, while the store, the window and the clock it was
    // given still exist.
    WindowPlacementRecorder recorder{preferences, &window, clock};
};

TEST_F(WindowPlacementRecorderTest, ABurstOfEventsSavesOnceAfterTheLast)
{
    recorder.start();
    recorder.start();
    window.userMoves({200, 150});
    clock->advance(300ms);
    // The resize comes 300 ms into the wait and starts it afresh, so the save falls due at 800 ms,
    // not at 500.
    window.userResizes({1500, 900});
    clock->advance(499ms);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(clock->pendingTimerCount(), 1);
    clock->advance(1ms);
    EXPECT_EQ(stored(), u"200.0,150.0,1500.0,900.0"_s);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(WindowPlacementRecorderTest, NothingIsSavedBeforeStart)
{
    window.userMoves({200, 150});
    clock->advance(1s);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(WindowPlacementRecorderTest, MinimisedFullScreenOrUnansweredLeaveTheRecord)
{
    // A record is in place first, so that a wrong write would show as a change. Each step then
    // waits a second, past the save's due time, while its flag is still set.
    resultOf(preferences.setText(u"desk.window.placement.v1"_s, u"10.0,20.0,1300.0,850.0"_s));
    recorder.start();
    window.minimized = true;
    window.userMoves({400, 400});
    clock->advance(1s);
    window.minimized = false;
    window.fullScreen = true;
    window.userResizes({2560, 1440});
    clock->advance(1s);
    window.fullScreen = false;
    window.failing = true;
    window.userMoves({500, 500});
    clock->advance(1s);
    EXPECT_EQ(stored(), u"10.0,20.0,1300.0,850.0"_s);
}

TEST_F(WindowPlacementRecorderTest, MaximisingKeepsTheNormalBoundsStored)
{
    recorder.start();
    window.userMoves({50, 60});
    clock->advance(1s);
    EXPECT_EQ(stored(), u"50.0,60.0,1280.0,820.0"_s);

    // A maximised window reports the whole screen. Storing that would lose the size to go back to,
    // so the recorder keeps the bounds already on record and adds max.
    window.currentBounds = QRectF(0, 0, 1920, 1040);
    window.userMaximizes(true);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"50.0,60.0,1280.0,820.0,max"_s);

    window.currentBounds = QRectF(50, 60, 1280, 820);
    window.userMaximizes(false);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"50.0,60.0,1280.0,820.0"_s);
}

TEST_F(WindowPlacementRecorderTest, AMaximisedWindowWithoutARecordStoresItsBounds)
{
    // Text that does not decode offers no normal bounds to keep, so the maximised ones are stored.
    resultOf(preferences.setText(u"desk.window.placement.v1"_s, u"garbage"_s));
    recorder.start();
    window.currentBounds = QRectF(0, 0, 1920, 1040);
    window.userMaximizes(true);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"0.0,0.0,1920.0,1040.0,max"_s);
}

TEST_F(WindowPlacementRecorderTest, ARecorderThatGoesCancelsItsSave)
{
    // The fixture's own recorder is not started here, so a record could only come from this one.
    auto own = std::make_unique<WindowPlacementRecorder>(preferences, &window, clock);
    own->start();
    window.userMoves({1, 2});
    own.reset();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    window.userMoves({3, 4});
    clock->advance(1s);
    EXPECT_EQ(stored(), std::nullopt);
}

} // namespace
