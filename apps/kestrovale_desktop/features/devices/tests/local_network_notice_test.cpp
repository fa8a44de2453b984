/*
 * Checks the widget that turns a LocalNetworkWatch's access state into a sentence about finding
 * devices on the network. The tests drive the watch through the calls its mDNS users would make,
 * on a virtual clock, and read back the notice's text, size and labels. One test passes no watch,
 * so that the notice has to reach the hub through the engine of its window. Another has neither,
 * and expects an empty notice of no size.
 */
#include "kestrovale/devices/local_network_notice.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/local_network_watch.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Written out in full rather than looked up, so these match only under the English locale the
// fixture installs.
const QString denial = u"Kestrovale is not allowed to find devices on this network."_s;
const QString doubt
    = u"Nothing found yet. If it stays empty, Kestrovale may not be allowed to find devices on this network."_s;

/// Brings a watch to an access state the way mDNS outcomes do.
void bringTo(LocalNetworkWatch &watch, VirtualClock &clock, LocalNetworkAccess access)
{
    // The unknown case does nothing, so it holds only for a watch that has not left its first
    // state.
    switch (access) {
    case LocalNetworkAccess::unknown:
        break;
    case LocalNetworkAccess::unconfirmed:
        // Doubt needs both steps in this order: hosting starts, then the whole doubt window passes
        // with no proof and no refusal. The clock must be the one the watch was built on.
        watch.hostingStarted();
        clock.advance(LocalNetworkWatch::doubtWindow);
        break;
    case LocalNetworkAccess::granted:
        watch.proved();
        break;
    case LocalNetworkAccess::denied:
        watch.refused();
        break;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(watch.access(), access);
}

class LocalNetworkNoticeTest : public TestFixture
{
protected:
    // Theme and locale go onto the window before a test builds a notice under it.
    LocalNetworkNoticeTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
    }

    // The order of these members matters: the watch is built from the clock, and the window,
    // destroyed first, takes its child notices with it while the watch still lives.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    LocalNetworkWatch watch{clock};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(LocalNetworkNoticeTest, SaysOnlyDenialAndDoubtAndTakesNoRoomOtherwise)
{
    const struct {
        LocalNetworkAccess access;
        QString text;
    } cases[] = {
        {LocalNetworkAccess::unknown, QString()},
        {LocalNetworkAccess::granted, QString()},
        {LocalNetworkAccess::unconfirmed, doubt},
        {LocalNetworkAccess::denied, denial},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(enumName(c.access).toStdString());
        // A watch of its own for each row, since the states would otherwise carry over. It reaches
        // its state before the notice is made, so this checks what a new notice reads, not how it
        // follows a change.
        LocalNetworkWatch own{clock};
        bringTo(own, *clock, c.access);
        LocalNetworkNotice notice(&own, window.get());
        EXPECT_EQ(notice.text(), c.text);
        if (c.text.isEmpty()) {
            EXPECT_EQ(notice.sizeHint(), QSize(0, 0));
            EXPECT_TRUE(notice.findChild<QWidget *>(localNetworkNoticeKey.toString())->isHidden());
        } else {
            EXPECT_EQ(notice.findChild<QLabel *>(localNetworkNoticeTextKey.toString())->text(), c.text);
        }
    }
}

TEST_F(LocalNetworkNoticeTest, TheCardIsAtMost300WideAndTallEnoughForItsWrappedSentence)
{
    window->resize(640, 480);
    auto *column = new QVBoxLayout(window.get());
    column->addWidget(new QLabel(u"Scan the code"_s, window.get()));
    auto *notice = new LocalNetworkNotice(&watch, window.get());
    column->addWidget(notice);
    column->addStretch();
    // The doubt comes after the notice has joined the layout, so its size has to grow from
    // nothing.
    bringTo(watch, *clock, LocalNetworkAccess::unconfirmed);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto *card = notice->findChild<QWidget *>(localNetworkNoticeKey.toString());
    auto *sentence = notice->findChild<QLabel *>(localNetworkNoticeTextKey.toString());
    EXPECT_LE(notice->width(), LocalNetworkNotice::maximumWidth);
    EXPECT_EQ(card->y(), LocalNetworkNotice::topGap) << "the gap above the card";
    // The height a wrapped label needs depends on the width it was really given; less than that
    // would cut its last line.
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width())) << "no line cut off";
    EXPECT_LE(sentence->geometry().bottom(), card->height());
    EXPECT_GE(notice->height(), LocalNetworkNotice::topGap + card->height());
}

TEST_F(LocalNetworkNoticeTest, FollowsTheWatchFromDoubtToDenialAndAwayWithoutBeingMadeAgain)
{
    LocalNetworkNotice notice(&watch, window.get());
    EXPECT_EQ(notice.text(), QString());

    bringTo(watch, *clock, LocalNetworkAccess::unconfirmed);
    EXPECT_EQ(notice.text(), doubt);

    bringTo(watch, *clock, LocalNetworkAccess::denied);
    EXPECT_EQ(notice.text(), denial);

    // A running advert is proof enough to lift an earlier refusal.
    watch.advertState(MdnsServiceState::running);
    ASSERT_EQ(watch.access(), LocalNetworkAccess::granted);
    EXPECT_EQ(notice.text(), QString());
    EXPECT_EQ(notice.sizeHint(), QSize(0, 0));
}

TEST_F(LocalNetworkNoticeTest, WithoutAWatchItFollowsTheHubOfItsWindowsEngine)
{
    HubFixture hubs{HubLan::inMemory};
    hubs.build();
    QTemporaryDir folder;
    FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));
    // The fixture keeps ownership of the hub, so the pointer given to the services has a deleter
    // that does nothing; a plain one would delete the hub twice.
    engine.services().addAs<DesktopConnectivity>(std::shared_ptr<ConnectivityHub>(hubs.hub.get(),
                                                                                  [](ConnectivityHub *) {}));

    // Made before it is put into the window, as a sheet builds its parts.
    auto *notice = new LocalNetworkNotice();
    notice->setParent(window.get());
    hubs.hub->localNetwork().refused();
    EXPECT_EQ(notice->text(), denial);

    // Built after the refusal and with its parent from the start, so it must read a state already
    // there.
    LocalNetworkNotice inside(nullptr, window.get());
    EXPECT_EQ(inside.text(), denial);
}

TEST_F(LocalNetworkNoticeTest, WithoutAWatchOrAHubItShowsNothing)
{
    LocalNetworkNotice notice(nullptr, window.get());
    EXPECT_EQ(notice.text(), QString());
    EXPECT_EQ(notice.sizeHint(), QSize(0, 0));
}

} // namespace
