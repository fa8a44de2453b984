/*
 * Checks how the toolbar's cast button turns the state of a show into what the user sees. The
 * show's phase and device rows are reduced to a small indicator value, and setting that on the
 * icon picks the glyph, the badge and its count. A move from nothing missing to something missing
 * starts a pulse, so the order of `setIndicator` calls matters as well as the last value. Pulse
 * tests set the animation's time directly instead of waiting for it.
 */
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/devices/cast_indicator_icon.h"
#include "kestrovale/devices/devices_indicator_icon.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

DeviceRow row(DeviceRowStatus status, bool ticked)
{
    DeviceRow r;
    r.status = status;
    r.ticked = ticked;
    return r;
}

const CastIndicatorColours colours{.idle = Qt::gray, .active = QColor(0xFF0A84FF), .plate = Qt::white};

QString badgeKey(CastIndicatorIcon &icon)
{
    return icon.badge() ? icon.badge()->objectName() : QStringLiteral("none");
}

// The flag outlives a single icon, so the destructor clears it even when an ASSERT leaves the test
// early; otherwise later tests would find no pulse.
struct ReducedMotion {
    ReducedMotion() { KestrovaleMotion::setReduced(true); }
    ~ReducedMotion() { KestrovaleMotion::setReduced(false); }
};

} // namespace

TEST(CastIndicatorTest, CountsShowingRowsAndTickedRowsStillMissingOnlyWhileAShowIsUnderWay)
{
    // Both showing rows count, ticked or not, which gives `showing = 2`. The ticked away and
    // joining rows give `waiting = 2`, and the unticked ready row counts for neither.
    const QList<DeviceRow> rows = {row(DeviceRowStatus::showing, true), row(DeviceRowStatus::showing, false),
                                   row(DeviceRowStatus::away, true), row(DeviceRowStatus::joining, true),
                                   row(DeviceRowStatus::ready, false)};
    struct Case {
        ShowPhase phase;
        QList<DeviceRow> rows;
        CastIndicator expected;
    };
    const Case cases[] = {
        {ShowPhase::idle, rows, {}},
        {ShowPhase::starting, rows, {.live = true, .showing = 2, .waiting = 2}},
        {ShowPhase::live, rows, {.live = true, .showing = 2, .waiting = 2}},
        {ShowPhase::live, {}, {.live = true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CastIndicator::of(c.phase, c.rows), c.expected)
            << int(c.phase) << " over " << c.rows.size();
}

TEST(CastIndicatorIconTest, BadgeIsNoneFilledOrRingedByTheShowsStanding)
{
    struct Case {
        const char *what;
        CastIndicator indicator;
        const char *glyph;
        const char *badge;
        int count;
    };
    // Anything waiting gives the ring, even with a count of 0. With nothing waiting, a count above
    // 0 gives the filled badge and 0 gives no badge. The count is the number showing, so 2 showing
    // and 1 waiting still reads 2.
    const Case cases[] = {
        {"idle", {}, "cast", "none", 0},
        {"live with nothing showing and nothing missing", {.live = true}, "cast_connected", "none", 0},
        {"all ticked rows showing", {.live = true, .showing = 2}, "cast_connected", "cast-badge-filled", 2},
        {"one still joining",
         {.live = true, .showing = 2, .waiting = 1},
         "cast_connected",
         "cast-badge-ring",
         2},
        {"nothing showing, one waiting",
         {.live = true, .waiting = 1},
         "cast_connected",
         "cast-badge-ring",
         0},
    };
    for (const Case &c : cases) {
        CastIndicatorIcon icon(colours);
        icon.setIndicator(c.indicator, QStringLiteral("label"));
        EXPECT_EQ(icon.glyph(), QLatin1String(c.glyph)) << c.what;
        EXPECT_EQ(badgeKey(icon), QLatin1String(c.badge)) << c.what;
        if (icon.badge()) {
            EXPECT_EQ(icon.badge()->count(), c.count) << c.what;
        }
    }
}

TEST(CastIndicatorIconTest, IsAThirtyPixelButtonLabelledAndTappable)
{
    CastIndicatorIcon icon(colours);
    int taps = 0;
    icon.setOnTap([&] { ++taps; });
    icon.setIndicator({}, QStringLiteral("Not showing"));
    EXPECT_EQ(icon.size(), QSize(30, 30));
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Not showing"));
    EXPECT_EQ(icon.accessibleName(), QStringLiteral("Not showing"));
    EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(icon.findChild<QWidget *>(QStringLiteral("indicator-strike")), nullptr)
        << "the cast icon is never struck";
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(taps, 1);
}

TEST(CastIndicatorIconTest, StrikeLiesInsetSixOverTheGlyphAndGoesAgain)
{
    // Uses the base glyph, as the cast icon is never struck. An inset of 6 on both sides of a 30
    // pixel box leaves 30 - 12 = 18.
    ToolbarGlyph glyph(QStringLiteral("devices"), Qt::black, Qt::white);
    glyph.setStruck(true);
    auto *strike = glyph.findChild<QWidget *>(QStringLiteral("indicator-strike"));
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->geometry(), QRect(6, 6, 18, 18));
    glyph.setStruck(false);
    // The strike has to leave the child tree at once: no event loop runs here, so one left to a
    // deferred delete would still be found.
    EXPECT_EQ(glyph.findChild<QWidget *>(QStringLiteral("indicator-strike")), nullptr);
}

TEST(CastIndicatorIconTest, BadgeSitsAtTheTopEndWithRoomToGrow)
{
    CastIndicatorIcon icon(colours);
    icon.setIndicator({.live = true, .showing = 2}, {});
    ASSERT_NE(icon.badge(), nullptr);
    const QRect pill = icon.badge()->pillGeometry();
    EXPECT_EQ(pill.size(), QSize(16, 16)) << "one digit keeps the least pill";
    EXPECT_EQ(pill.top(), 3);
    // 0.08 of 30 is 2.4, which lands on 2 whole pixels, so the pill ends at 28.
    EXPECT_EQ(pill.x() + pill.width(), 30 - 2) << "0.08 of the box in from the end";
    // 16 × 1.45 = 23.2, so the badge widget needs at least 24 pixels each way, though the resting
    // pill takes 16.
    const QSizeF grown = QSizeF(pill.size()) * 1.45;
    EXPECT_GE(icon.badge()->width(), grown.width()) << "the pulse's largest pill is not cut";
    EXPECT_GE(icon.badge()->height(), grown.height());

    icon.setIndicator({.live = true, .showing = 128}, {});
    EXPECT_GT(icon.badge()->pillSize().width(), 16) << "a longer number widens the pill";
    // The end side stays at 28 while the pill widens, so extra digits push it towards the middle
    // of the icon.
    EXPECT_EQ(icon.badge()->pillGeometry().x() + icon.badge()->pillSize().width(), 28);
}

TEST(CastIndicatorIconTest, PulseBeatsThreeTimes)
{
    struct Case {
        double t;
        double scale;
    };
    // A beat takes a third of the run and peaks halfway through it, at 1/6, 1/2 and 5/6, with the
    // scale back at 1 at 1/3 and at the end. A time before 0 gives the resting scale.
    const Case cases[] = {{0, 1},          {1.0 / 6, 1.45}, {1.0 / 3, 1}, {0.5, 1.45},
                          {5.0 / 6, 1.45}, {1, 1},          {-0.1, 1}};
    for (const Case &c : cases)
        EXPECT_NEAR(CastIndicatorIcon::pulseScale(c.t), c.scale, 1e-9) << c.t;
}

TEST(CastIndicatorIconTest, PulseRunsOnceWhenADeviceStartsToBeMissedAndStopsWhenItArrives)
{
    CastIndicatorIcon icon(colours);
    icon.setIndicator({.live = true, .showing = 2}, {});
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(icon.pulse()->duration(), 1800);

    // Waiting goes from 0 to 1, the change that starts the pulse. Three beats in 1800 ms make 600
    // ms a beat, so the first peak is at 300.
    icon.setIndicator({.live = true, .showing = 2, .waiting = 1}, {});
    ASSERT_EQ(icon.pulse()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(icon.pulse()->currentTime(), 0);
    EXPECT_EQ(badgeKey(icon), u"cast-badge-ring");
    icon.pulse()->setCurrentTime(300); // t = 1/6
    EXPECT_NEAR(icon.badge()->scale(), 1.45, 1e-6);

    // 900 of 1800 is t = 0.5, the second peak, so a badge that came in at rest would show 1
    // instead of 1.45.
    icon.pulse()->setCurrentTime(900);
    icon.setIndicator({.live = true, .showing = 1, .waiting = 2}, {});
    EXPECT_EQ(icon.pulse()->currentTime(), 900) << "a second device missing does not start it over";
    EXPECT_NEAR(icon.badge()->scale(), 1.45, 1e-6) << "the new badge takes the running beat";

    // Setting the time to the full duration ends a Qt animation that runs once.
    icon.pulse()->setCurrentTime(1800);
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(icon.badge()->scale(), 1);
    icon.setIndicator({.live = true, .showing = 1, .waiting = 2}, {});
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped) << "does not beat again while still missed";

    // Waiting has to fall to 0 before a rise to 1 counts as a new miss.
    icon.setIndicator({.live = true, .showing = 2}, {});
    icon.setIndicator({.live = true, .showing = 2, .waiting = 1}, {});
    ASSERT_EQ(icon.pulse()->state(), QAbstractAnimation::Running) << "a new miss beats again";
    icon.pulse()->setCurrentTime(300);
    // The device arrives at the peak of a beat. Qt's `stop()` keeps the current time, so the time
    // of 0 checked below shows that the pulse is also wound back.
    icon.setIndicator({.live = true, .showing = 3}, {});
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped) << "stops when the device arrives";
    EXPECT_EQ(icon.pulse()->currentTime(), 0);
    EXPECT_EQ(badgeKey(icon), u"cast-badge-filled");
    EXPECT_DOUBLE_EQ(icon.badge()->scale(), 1);
}

TEST(CastIndicatorIconTest, StopsAtRestWhenTheShowEnds)
{
    CastIndicatorIcon icon(colours);
    icon.setIndicator({.live = true, .waiting = 1}, {});
    ASSERT_EQ(icon.pulse()->state(), QAbstractAnimation::Running);
    // The default indicator is not live and has nothing waiting, so it has to take down the badge
    // as well as the running pulse.
    icon.setIndicator({}, {});
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(badgeKey(icon), u"none");
}

TEST(CastIndicatorIconTest, UnderReducedMotionTheBadgeChangesStyleButNeverPulses)
{
    // Set before the icon exists and held to the end of the test. The two states below are ones
    // that start the pulse without reduced motion.
    const ReducedMotion reduced;
    CastIndicatorIcon icon(colours);
    icon.setIndicator({.live = true, .showing = 2}, {});
    icon.setIndicator({.live = true, .showing = 2, .waiting = 1}, {});
    EXPECT_EQ(badgeKey(icon), u"cast-badge-ring");
    EXPECT_EQ(icon.pulse()->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(icon.badge()->scale(), 1);
}

namespace {

TEST(ToolbarGlyphTest, AssistiveTechnologyMeetsOneButtonNamedWithItsLabelThatTaps)
{
    int taps = 0;
    CastIndicatorIcon cast(colours);
    cast.setOnTap([&] { ++taps; });
    cast.setIndicator({.live = true, .showing = 2}, QStringLiteral("Showing on 2 devices"));
    DevicesIndicatorIcon devices(colours);
    devices.setOnTap([&] { ++taps; });
    devices.setIndicator({.linkedOnline = true}, QStringLiteral("Your devices"));
    const std::pair<ToolbarGlyph *, QString> glyphs[] = {{&cast, QStringLiteral("Showing on 2 devices")},
                                                         {&devices, QStringLiteral("Your devices")}};
    for (const auto &[glyph, label] : glyphs) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(glyph);
        ASSERT_TRUE(node) << label.toStdString();
        EXPECT_EQ(node->role(), QAccessible::Button) << label.toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), label);
        EXPECT_FALSE(node->state().disabled) << label.toStdString();
        // Both icons add to one counter, so a press is checked against the count just before it.
        const int before = taps;
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(taps, before + 1) << label.toStdString();
    }
}

} // namespace
