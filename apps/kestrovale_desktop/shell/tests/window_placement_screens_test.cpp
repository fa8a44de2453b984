/*
 * Runs window placement against real Qt objects: the two screens of the offscreen platform and a
 * QWidget that stays hidden. The recorder follows the window, waits for half a second of quiet on
 * a virtual clock, then writes one text record; restoredBounds turns such a record into a
 * rectangle on a screen. The expected numbers depend on the screens being the two named in the
 * first test, and on their order.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/shell/window_placement.h"
#include "kestrovale/shell/window_placement_recorder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class WindowPlacementScreensTest : public TestFixture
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
    // Kept beside the store so that a test can watch its changed signal and count writes.
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    PreferenceStore preferences{backend};
};

// The offscreen platform lists its screens by name: the monitor on the
// right (HDMI-1) before the panel on the left (eDP-1).
TEST_F(WindowPlacementScreensTest, TheFixtureHasTwoScreensSideBySide)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(desktopDisplayRects(), (QList<QRectF>{QRectF(1920, 0, 2560, 1440), QRectF(0, 0, 1920, 1080)}));
}

TEST_F(WindowPlacementScreensTest, RestorePicksTheScreenUnderTheSavedCorner)
{
    const QList<QRectF> displays = desktopDisplayRects();
    ASSERT_EQ(displays.size(), 2);
    struct Row {
        QString record;
        std::optional<QRectF> expected;
    };
    // A window that sticks out is pushed back: 4000 + 1400 passes the right edge at 4480, so x
    // becomes 4480 - 1400 = 3080. At 1870 the right monitor is taken, so x moves up to 1920; at
    // 1800 it is the left panel, where the width of 2000 is cut to 1920 and x becomes 0.
    const Row rows[] = {
        {u"2100.0,200.0,1400.0,900.0"_s, QRectF(2100, 200, 1400, 900)},
        {u"4000.0,200.0,1400.0,900.0,max"_s, QRectF(3080, 200, 1400, 900)},
        // The corner's square meets both: the first display listed wins.
        {u"1870.0,100.0,2000.0,900.0"_s, QRectF(1920, 100, 2000, 900)},
        {u"1800.0,100.0,2000.0,900.0"_s, QRectF(0, 100, 1920, 900)},
        {u"1920.0,100.0,2000.0,900.0"_s, QRectF(1920, 100, 2000, 900)},
        {u"9000.0,100.0,1280.0,820.0"_s, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(restoredBounds(WindowPlacement::decode(row.record), displays), row.expected)
            << row.record.toStdString();
}

TEST_F(WindowPlacementScreensTest, TheRecorderFollowsARealHiddenWindow)
{
    QWidget window;
    const auto management = WindowManagement::overWidget(&window);
    const auto clock = std::make_shared<VirtualClock>();
    WindowPlacementRecorder recorder(preferences, management.get(), clock);
    recorder.start();
    int writes = 0;
    QObject::connect(backend.get(), &PreferenceBackend::changed, backend.get(), [&](const QString &key) {
        if (key == u"desk.window.placement.v1")
            ++writes;
    });

    // The events are 50 ms apart, so each one restarts the wait. The last, at step 9, gives x =
    // 2090 and y = 109, and 50 of its 500 ms have already passed when the loop ends.
    for (int step = 0; step < 10; ++step) {
        management->setBounds(QRectF(2000 + 10 * step, 100 + step, 1400, 900));
        clock->advance(50ms);
    }
    EXPECT_EQ(writes, 0);
    clock->advance(450ms);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored(), u"2090.0,109.0,1400.0,900.0"_s);
    EXPECT_FALSE(window.isVisible());

    // Moved, then minimised or made full screen before the save comes due.
    management->setBounds(QRectF(100, 100, 1200, 800));
    window.setWindowState(Qt::WindowMinimized);
    clock->advance(1s);
    management->setBounds(QRectF(0, 0, 1920, 1080));
    window.setWindowState(Qt::WindowFullScreen);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"2090.0,109.0,1400.0,900.0"_s);

    window.setWindowState(Qt::WindowNoState);
    management->setBounds(QRectF(300, 200, 1300, 850));
    clock->advance(1s);
    EXPECT_EQ(stored(), u"300.0,200.0,1300.0,850.0"_s);

    // Only the mark is added; the bounds stay those of the normal window, ready for when it is
    // restored.
    window.setWindowState(Qt::WindowMaximized);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"300.0,200.0,1300.0,850.0,max"_s);
    window.setWindowState(Qt::WindowNoState);
    clock->advance(1s);
    EXPECT_EQ(stored(), u"300.0,200.0,1300.0,850.0"_s);
}

} // namespace
