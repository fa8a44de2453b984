/*
 * Checks the offline strip alone and inside a library page: its text, icon, buttons, tint and
 * turning ring. Time comes from a virtual clock and reconnects from a dialer whose calls wait at
 * gates, so a test can look at the strip in the middle of an attempt and then choose how it ends.
 * The helpers read whatever strip the fixture's `banner` points to, which is either one made by
 * showBanner() or one borrowed from a page.
 */
#include "kestrovale/library_view/device_offline_banner.h"
#include "kestrovale/library_view/library_view.h"

#include "spinning_ring.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <deque>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr QRgb accent = 0xFFFF375F;

/// The hub's reconnect: each call waits at a gate of its own until the test
/// lets it answer `answer`.
struct Dialer {
    // A deque keeps its elements in place when one is added at the end. Each running dial() holds
    // a pointer to its gate, which a growing vector would leave dangling.
    std::deque<TestGate> gates;
    ReverseDialOutcome answer = ReverseDialOutcome::unreachable;
    int calls = 0;

    // Static, with everything it needs as parameters, so the coroutine frame holds its own copies
    // of both pointers. The outcome is read only after the gate opens.
    static QCoro::Task<ReverseDialOutcome> dial(Dialer *dialer, TestGate *gate)
    {
        co_await gate->wait();
        co_return dialer->answer;
    }
    std::function<QCoro::Task<ReverseDialOutcome>()> reconnect()
    {
        // Counts the call before the coroutine starts, so `calls` is right while the attempt still
        // waits. The function holds `this`, so the dialer has to outlive every strip given it.
        return [this] {
            ++calls;
            return dial(this, &gates.emplace_back());
        };
    }
    void answerWith(ReverseDialOutcome outcome)
    {
        // Set before the gate opens, because the waiting dial() reads it when it resumes. Only the
        // gate of the latest call is opened.
        answer = outcome;
        gates.back().open();
    }
};

/// What the strip shows now, read off its widgets.
struct Shown {
    QString text;
    /// The icon's name; empty while the ring turns in its place.
    QString icon;
    bool reconnect = false;
    bool pairAgain = false;
};

/// A shown English desk window for strips and pages, on virtual time.
class OfflineStripTest : public TestFixture
{
protected:
    OfflineStripTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, accent));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->resize(900, 400);
    }
    // The strip's callbacks point into `dialer` and the fixture, and the window, its parent, is
    // destroyed last of the members. Deleting the strip here ends it while they still exist, and
    // also takes it out of its parent, so the window does not delete it again.
    ~OfflineStripTest() override { delete banner; }

    OfflineBannerInputs inputs(bool reconnecting = false)
    {
        // The callbacks are made anew on each call but share one dialer and one counter, so counts
        // add up over all the strips of a test.
        return {.deviceName = u"Pixel"_s,
                .reconnecting = reconnecting,
                .onReconnect = dialer.reconnect(),
                .onPairAgain = [this] { ++pairings; },
                .note = std::nullopt};
    }
    void showBanner(OfflineBannerInputs given)
    {
        // Replaces the strip of an earlier call, so a loop can start each row without a previous
        // attempt. On the first call the pointer is null and the delete does nothing.
        delete banner;
        banner = new DeviceOfflineBanner(std::move(given), clock, window.get());
        window->layout()->addWidget(banner);
        banner->show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    Shown shown() const
    {
        Shown seen;
        seen.text = banner->findChild<QLabel *>(library_keys::offlineBannerText.toString())->text();
        // Direct children only, so that an icon nested deeper, such as inside a button, is not
        // taken for the strip's own. If none is visible, the name stays empty.
        for (DeskIcon *icon : banner->findChildren<DeskIcon *>(Qt::FindDirectChildrenOnly))
            if (icon->isVisible())
                seen.icon = icon->name();
        seen.reconnect = button(library_keys::offlineBannerReconnect)->isVisible();
        seen.pairAgain = button(library_keys::offlineBannerPairAgain)->isVisible();
        return seen;
    }
    DeskButton *button(QStringView key) const { return banner->findChild<DeskButton *>(key.toString()); }
    void press(QStringView key) const { QTest::mouseClick(button(key), Qt::LeftButton); }
    SpinningRing *ring() const
    {
        // Picks the ring by its C++ type with dynamic_cast, which does not depend on the class
        // having a Qt meta-object of its own. Returns null if the strip has no ring.
        for (QWidget *child : banner->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<SpinningRing *>(child))
                return found;
        return nullptr;
    }
    const l10n::AppLocalizations &texts() const { return l10n::l10n(window.get()); }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    Dialer dialer;
    int pairings = 0;
    DeviceOfflineBanner *banner = nullptr;
};

TEST_F(OfflineStripTest, AStripWithoutAnAttemptOffersToReconnect)
{
    showBanner(inputs());
    EXPECT_EQ(banner->objectName(), library_keys::offlineBanner);
    const Shown seen = shown();
    EXPECT_EQ(seen.text,
              u"Offline — showing the last snapshot, read-only. Reconnect to edit and sync again."_s);
    EXPECT_EQ(seen.icon, u"wifiOff"_s);
    EXPECT_TRUE(seen.reconnect);
    EXPECT_FALSE(seen.pairAgain);
    EXPECT_EQ(button(library_keys::offlineBannerReconnect)->label(), u"Reconnect"_s);
    EXPECT_EQ(button(library_keys::offlineBannerPairAgain)->label(), u"Pair again"_s);
}

// One end of an attempt and what the strip shows after it. Reconnect is expected in every row, so
// it has no field.
struct OutcomeRow {
    const char *name;
    ReverseDialOutcome outcome;
    QString icon;
    bool pairAgain;
    bool plainText;
};

TEST_F(OfflineStripTest, WhatAReconnectEndedWithDecidesTheTextAndTheButtons)
{
    const OutcomeRow rows[] = {
        {"the relay is down: only reconnect", ReverseDialOutcome::relayDown, u"globe"_s, false, false},
        {"rejected: both", ReverseDialOutcome::rejected, u"wifiOff"_s, true, false},
        {"unreachable: both", ReverseDialOutcome::unreachable, u"wifiOff"_s, true, false},
        {"not hosting: both", ReverseDialOutcome::notHosting, u"wifiOff"_s, true, false},
        {"connected: back to the plain text", ReverseDialOutcome::connected, u"wifiOff"_s, false, true},
    };
    for (const OutcomeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new strip for each row, so that the outcome of the row before cannot colour this one.
        showBanner(inputs());
        press(library_keys::offlineBannerReconnect);
        // The dial still waits at its gate here, so this is the strip during the attempt, with
        // both buttons hidden.
        Shown seen = shown();
        EXPECT_EQ(seen.text, texts().reconnectingTo(u"Pixel"_s));
        EXPECT_EQ(seen.icon, QString()) << "the ring turns instead";
        EXPECT_TRUE(banner->ringTurning());
        EXPECT_FALSE(seen.reconnect || seen.pairAgain);

        dialer.answerWith(row.outcome);
        // The attempt ends through coroutines, so the test waits for the model instead of reading
        // the strip right after the gate opens.
        ASSERT_TRUE(waitUntil([&] { return !banner->model().busy(); }));
        seen = shown();
        // Three kinds of text for five outcomes: connected gives the plain one, a relay that is
        // down its own, and the other three share the unreachable text.
        const QString expected = row.plainText             ? texts().offlineBanner()
            : row.outcome == ReverseDialOutcome::relayDown ? texts().connectServerDown()
                                                           : texts().reconnectUnreachable(u"Pixel"_s);
        EXPECT_EQ(seen.text, expected);
        EXPECT_EQ(seen.icon, row.icon);
        EXPECT_TRUE(seen.reconnect);
        EXPECT_EQ(seen.pairAgain, row.pairAgain);
        EXPECT_FALSE(banner->ringTurning());
    }
    // None of the reconnects above may have called for pairing. The strip left from the last row
    // then goes through one rejected attempt, to show that its second button does call it.
    EXPECT_EQ(pairings, 0);
    press(library_keys::offlineBannerReconnect);
    dialer.answerWith(ReverseDialOutcome::rejected);
    ASSERT_TRUE(waitUntil([&] { return shown().pairAgain; }));
    press(library_keys::offlineBannerPairAgain);
    EXPECT_EQ(pairings, 1);
}

TEST_F(OfflineStripTest, WithoutAWayToReconnectReconnectPairsAgain)
{
    OfflineBannerInputs given = inputs();
    // With an empty function the strip still offers Reconnect, but the press goes to onPairAgain
    // and no attempt starts, so the text stays plain.
    given.onReconnect = nullptr;
    showBanner(std::move(given));
    ASSERT_TRUE(shown().reconnect);
    press(library_keys::offlineBannerReconnect);
    EXPECT_EQ(pairings, 1);
    EXPECT_EQ(dialer.calls, 0);
    EXPECT_EQ(shown().text, texts().offlineBanner());
}

TEST_F(OfflineStripTest, FifteenSecondsOfReconnectingSuggestPairingAgainUntilReconnectingEnds)
{
    showBanner(inputs(true));
    EXPECT_EQ(shown().text, texts().reconnectingTo(u"Pixel"_s));
    EXPECT_EQ(banner->tone(), accent);
    // Tests both sides of the limit: at 14 seconds nothing has changed, and one more makes exactly
    // 15, when the suggestion appears.
    clock->advance(14s);
    EXPECT_FALSE(shown().pairAgain);
    clock->advance(1s);
    Shown seen = shown();
    EXPECT_EQ(seen.text, texts().reconnectStalled(u"Pixel"_s));
    EXPECT_TRUE(seen.pairAgain);
    EXPECT_FALSE(seen.reconnect);
    EXPECT_TRUE(banner->ringTurning());
    press(library_keys::offlineBannerPairAgain);
    EXPECT_EQ(pairings, 1);

    // The end of reconnecting must clear the suggestion without the clock moving, and no timer may
    // be left behind, as the last line of the test checks.
    banner->setInputs(inputs(false));
    seen = shown();
    EXPECT_EQ(seen.text, texts().offlineBanner()) << "the stalled mark goes at once";
    EXPECT_FALSE(seen.pairAgain);
    EXPECT_TRUE(seen.reconnect);
    EXPECT_EQ(banner->tone(), DeviceOfflineBanner::amber);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(OfflineStripTest, TheRingTurnsOnlyWhileTheStripIsOnScreen)
{
    showBanner(inputs(true));
    ASSERT_TRUE(ring());
    EXPECT_TRUE(ring()->isTurning());
    // Hiding the window hides the strip with it, though the strip's inputs have not changed;
    // showing it again must start the ring without new inputs.
    window->hide();
    EXPECT_FALSE(ring()->isTurning());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(ring()->isTurning());
    banner->setInputs(inputs(false));
    EXPECT_FALSE(ring()->isTurning()) << "no ring in the plain case";

    // A strip made where nothing shows it does not turn either.
    auto hidden = std::make_unique<QWidget>();
    DeskThemeScope::install(hidden.get(), DeskColors::forWindow(false, accent));
    l10n::LocalizationScope::install(hidden.get(), l10n::DeskLocale::parse(u"en"));
    auto *unseen = new DeviceOfflineBanner(inputs(true), clock, hidden.get());
    EXPECT_FALSE(unseen->ringTurning());
    for (QWidget *child : unseen->findChildren<QWidget *>()) {
        if (auto *found = dynamic_cast<SpinningRing *>(child)) {
            EXPECT_FALSE(found->isTurning());
        }
    }
}

/// `tint` at `opacity` over `ground`, as the strip's fill composes.
QColor over(QRgb ground, QRgb tint, double opacity)
{
    // Mixes each channel as ground + (tint - ground) * opacity. A ground of 255 under a tint of 0
    // at 0.12 gives 255 - 30.6, about 224.
    const QColor g = QColor::fromRgba(ground);
    const QColor t = QColor::fromRgba(tint);
    return QColor::fromRgbF(g.redF() + (t.redF() - g.redF()) * opacity,
                            g.greenF() + (t.greenF() - g.greenF()) * opacity,
                            g.blueF() + (t.blueF() - g.blueF()) * opacity);
}

::testing::AssertionResult near(const QColor &seen, const QColor &wanted)
{
    // Compares by the channel that is furthest off, and allows 3 steps of 255 for rounding.
    // Channels off by 2, 3 and 0 pass; a single one off by 4 fails.
    const int off = std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                              std::abs(seen.blue() - wanted.blue())});
    if (off <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << seen.name().toStdString() << " is not " << wanted.name().toStdString();
}

TEST_F(OfflineStripTest, TheStripIsTintedAmberAtTwelvePercentAndInTheAccentWhileReconnecting)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Installed before the strip is made, so that the strip is built under this palette.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(dark, accent));
        showBanner(inputs());
        // Read from the strip's palette in each theme, so the expected mix starts from the right
        // ground for light and dark.
        const QRgb ground = banner->palette().color(QPalette::Window).rgba();
        // Above the text, halfway along: inside the border, clear of the
        // corners and of every child.
        const auto probe = [&] {
            const QImage pixels = banner->grab().toImage();
            return pixels.pixelColor(pixels.width() / 2, 4);
        };
        EXPECT_TRUE(near(probe(), over(ground, DeviceOfflineBanner::amber, 0.12)));
        banner->setInputs(inputs(true));
        EXPECT_TRUE(near(probe(), over(ground, desk(banner).accent, 0.12)));
    }
}

// A paired, linked phone whose library has answered. Only the three flags vary, so a difference
// between rows comes from them.
LibrarySource device(bool online, bool inItsSession = false, bool reconnecting = false)
{
    MountedSource mounted{.deviceId = u"pixel-1"_s,
                          .name = u"Pixel"_s,
                          .kind = DeviceKind::phone,
                          .online = online,
                          .libraryAnswered = true,
                          .paired = true,
                          .tier = DeviceTier::linked,
                          .inItsSession = inItsSession};
    return LibrarySource::device(mounted, LibraryDeviceState{.reconnecting = reconnecting});
}

struct PageRow {
    const char *name;
    LibrarySource source;
    std::optional<QString> collectionTitle;
    bool strip;
};

TEST_F(OfflineStripTest, AnOfflineDevicesPageShowsTheStripUnlessItsLibraryIsInItsSession)
{
    const PageRow rows[] = {
        {"an offline device", device(false), std::nullopt, true},
        {"an online device", device(true), std::nullopt, false},
        {"an offline device whose session this computer is in", device(false, true), std::nullopt, false},
        {"a collection page", LibrarySource::thisMac(0), u"Morning show"_s, false},
        {"this computer", LibrarySource::thisMac(0), std::nullopt, false},
    };
    // Each page is deleted at the end of its round, so the next one does not share the window's
    // layout with it.
    for (const PageRow &row : rows) {
        SCOPED_TRACE(row.name);
        auto *page = new LibraryView(
            LibraryViewOptions{.source = row.source, .collectionTitle = row.collectionTitle}, window.get());
        window->layout()->addWidget(page);
        page->show();
        window->show();
        DeviceOfflineBanner *strip = page->findChild<DeviceOfflineBanner *>();
        // A strip that exists but is hidden would pass this check for a row without one; the next
        // line also demands that the page reports none.
        EXPECT_EQ(strip != nullptr && strip->isVisible(), row.strip);
        EXPECT_EQ(page->offlineBanner() != nullptr, row.strip);
        delete page;
    }
}

TEST_F(OfflineStripTest, ThePagesStripKeepsItsAttemptWhenThePageIsGivenNewOptions)
{
    LibraryViewOptions options{.source = device(false),
                               .onRedial = dialer.reconnect(),
                               .onAddDevice = [this] { ++pairings; }};
    auto *page = new LibraryView(options, window.get());
    window->layout()->addWidget(page);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Borrowed from the page so that shown() and press() work on it. The page still owns it.
    banner = page->offlineBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(shown().text, texts().offlineBanner()) << "the page gives no note";
    press(library_keys::offlineBannerReconnect);
    EXPECT_EQ(dialer.calls, 1);

    // An unrelated option changes in the middle of an attempt. The page must keep the same strip
    // object, since a new one would lose the attempt.
    options.query = u"brief"_s;
    page->setOptions(options);
    EXPECT_EQ(page->offlineBanner(), banner);
    EXPECT_TRUE(banner->model().busy());
    dialer.answerWith(ReverseDialOutcome::rejected);
    ASSERT_TRUE(waitUntil([&] { return shown().pairAgain; }));
    press(library_keys::offlineBannerPairAgain);
    EXPECT_EQ(pairings, 1);

    // The strip has just shown a rejected attempt; reconnecting reported by the source takes
    // precedence over that outcome.
    options.source = device(false, false, true);
    page->setOptions(options);
    EXPECT_EQ(shown().text, texts().reconnectingTo(u"Pixel"_s)) << "the hub's own reconnect";

    options.source = device(true);
    page->setOptions(options);
    EXPECT_EQ(page->offlineBanner(), nullptr) << "back online";
    // The page's strip is not the fixture's to delete, so the pointer is cleared before the
    // destructor could use it.
    banner = nullptr;
    delete page;
}

} // namespace
