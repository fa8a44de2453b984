/*
 * Opens the devices list card in a test window and checks when its rows appear, what closes it and
 * how tall it gets. The card's opener runs detached, and its end raises `closed`, which is how the
 * tests learn that the card has gone. They hold the card in a QPointer, which turns null if the
 * card is deleted. Reads of secure storage and the opening of a separate window can be held back,
 * so that a test can look at the state in between. Screens, ticks and known devices are put in
 * place before the model is built.
 */
#include "kestrovale/devices/devices_list_card.h"

#include "primary_button.h"
#include "show_list_testing.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/devices/show_list.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString separateWindow = u"this-computer:window"_s;

/// Waits for a task and then raises a flag: a card's opener completes when
/// the card has closed.
QCoro::Task<void> raiseWhenDone(QCoro::Task<void> task, bool &done)
{
    // The task is taken by value, so the coroutine's own frame keeps it alive during the wait.
    // `done` is only a reference and has to outlive the card.
    co_await task;
    done = true;
}

/// The show list's tests' window, made the window of an engine, so that
/// what the devices list looks up in the engine's services is found.
class DevicesListCardTest : public ShowListTestBase
{
public:
    ~DevicesListCardTest() override
    {
        // The card goes with its window, before the model it lists.
        window.reset();
    }

    // Gives the card as soon as the opener first suspends, or null if none was made, so callers
    // assert on the result. `closed` is not lowered again here, so it speaks for one opening per
    // test.
    DevicesListCard *openList()
    {
        // A test that has to present a script or start a show first builds the model itself, and
        // that model is kept.
        if (!fixture.model)
            fixture.build();
        window->show();
        detach(raiseWhenDone(showDevicesList(window.get(), u"Displays"_s, fixture.model.get(), strings()),
                             closed),
               u"the devices list under test"_s);
        return window->findChild<DevicesListCard *>();
    }

    static QStringList rowKeys(const QWidget *card)
    {
        // The keys are the tiles' object names, such as "device-row-tab" for the device "tab".
        QStringList keys;
        for (auto *tile : card->findChildren<DeviceRowTile *>())
            keys.append(tile->objectName());
        return keys;
    }

    /// A known-devices store over secure storage that holds one remembered
    /// device: a screen named `name`. Its reads wait for `releaseReads`.
    std::shared_ptr<SecureKnownDevicesStore> storeKnowing(const QString &id, const QString &name)
    {
        // The record is written through a separate store and storage, so that the reads and writes
        // of this preparation are not counted on `secrets`, whose readCount a test checks.
        auto written = std::make_shared<MemorySecretStore>();
        SecureKnownDevicesStore writer(written, [](const QString &) { return false; });
        ShowModelFixture::finish(writer.load());
        EXPECT_TRUE(writer.remember(id, name));
        // remember can return before its write has landed, so the values are copied only once
        // something was written and nothing is still in flight.
        EXPECT_TRUE(waitUntil([&] { return !written->writes.isEmpty() && written->writesInFlight() == 0; }));
        secrets->values = written->values;
        // Reads are held before the returned store exists, so its first load stays pending until
        // the test lets it go.
        secrets->holdReads();
        return std::make_shared<SecureKnownDevicesStore>(secrets, [](const QString &) { return false; });
    }

    /// The hub's registry follows the store, as the real hub's does: the
    /// devices it knew before, then every remembered one.
    void hubFollows(const std::shared_ptr<SecureKnownDevicesStore> &store)
    {
        // A snapshot taken at the time of the call: devices have to be known before hubFollows, or
        // the next change of the store drops them. Rebuilding from it each time also keeps
        // remembered devices from being added twice.
        const QList<KnownDevice> before = fixture.hub.registry;
        fixture.hub.storeLoaded = store->isLoaded();
        // The lambda holds a plain pointer because a shared one, kept in the store's own
        // connection, would keep the store alive for ever. The store is also the context object,
        // so the connection ends with it.
        SecureKnownDevicesStore *read = store.get();
        QObject::connect(read, &Observable::changed, read, [this, read, before] {
            fixture.hub.registry = before;
            for (const KnownDeviceRecord &record : read->records())
                // The hub learns a device's kind when it meets it; this one is a phone.
                fixture.hub.registry.append(KnownDevice{.id = record.deviceId,
                                                        .name = record.name,
                                                        .kind = DeviceKind::phone,
                                                        .paired = true,
                                                        .tier = record.tier});
            // The flag and the registry are both up to date before touch, so whoever reacts to it
            // sees the rows and the loaded state together.
            fixture.hub.storeLoaded = read->isLoaded();
            fixture.hub.touch();
        });
    }

    /// This computer's separate window, ticked; its opening waits at `gate`.
    void tickSeparateWindow(TestGate &gate)
    {
        // The screen's id and the tick's key must be the same string, or the tick would belong to
        // no screen. The gate is kept by address, so it has to live as long as an opening may wait
        // at it.
        fixture.screens.screenList.append(
            ShowScreen{.id = separateWindow, .name = u"Separate window"_s, .present = true});
        fixture.ticks->set(separateWindow, true);
        fixture.screens.showGate = &gate;
    }

    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    FakeHost host;
    // Declared after `host`, whose end it takes while being constructed; the window comes from the
    // base class and so exists already.
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(), fixture.backend};
    bool closed = false;
};

TEST_F(DevicesListCardTest, OpenedBeforeTheStoreIsReadItFillsInTheRowsWhenTheReadEnds)
{
    // Known before hubFollows takes its snapshot, so this row stays when the store's devices are
    // added.
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    const auto store = storeKnowing(u"phone-7"_s, u"Stage phone"_s);
    // The store is registered before the list opens, since the list looks it up in the engine's
    // services.
    engine.services().add(store);
    hubFollows(store);

    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    // Opening the list started the read of the store, which is still held.
    EXPECT_EQ(secrets->readCount, 1);
    EXPECT_FALSE(store->isLoaded());
    EXPECT_EQ(rowKeys(card), QStringList{u"device-row-tab"_s});
    // The card has no height until it is laid out, and a height of 0 would make the later check
    // for growth pass for nothing.
    ASSERT_TRUE(waitUntil([&] { return card->height() > 0; }));
    const int shortHeight = card->height();

    secrets->releaseReads();
    ASSERT_TRUE(waitUntil([&] { return card && rowKeys(card).contains(u"device-row-phone-7"_s); }));
    EXPECT_TRUE(rowKeys(card).contains(u"device-row-tab"_s));
    // The same card, still open, grows to the room of the new group.
    EXPECT_EQ(window->findChildren<DevicesListCard *>().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return card->height() > shortHeight; }));
    EXPECT_FALSE(closed);
}

TEST_F(DevicesListCardTest, WithoutARegisteredStoreTheListShowsWhatTheHubKnows)
{
    knowDevice(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, true);
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    EXPECT_EQ(rowKeys(card), QStringList{u"device-row-tab"_s});
    EXPECT_EQ(card->list()->model(), fixture.model.get());
}

TEST_F(DevicesListCardTest, PressingStartClosesTheCardOnceTheShowIsStarting)
{
    TestGate windowOpens;
    tickSeparateWindow(windowOpens);
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return card->findChild<PrimaryButton *>(u"start-showing"_s) != nullptr; }));

    QTest::mouseClick(card->findChild<PrimaryButton *>(u"start-showing"_s)->button(), Qt::LeftButton);
    // The gate holds the window's opening, so the show cannot get past starting, and the card must
    // close on that phase alone.
    ASSERT_EQ(fixture.model->phase(), ShowPhase::starting);
    EXPECT_TRUE(waitUntil([&] { return closed; }));
    // The show goes on starting without the card.
    EXPECT_EQ(fixture.model->phase(), ShowPhase::starting);
    // Lets the held opening finish before the test ends.
    windowOpens.open();
}

TEST_F(DevicesListCardTest, ACardOpenedDuringAShowStaysOpenAsTheShowGoesOn)
{
    TestGate windowOpens;
    tickSeparateWindow(windowOpens);
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    detach(fixture.model->start(), u"the show under test"_s);
    ASSERT_EQ(fixture.model->phase(), ShowPhase::starting);

    // The show is already starting when the card opens, so its going on from there is not a new
    // start for the card.
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    fixture.hub.touch();
    windowOpens.open();
    // Nothing is expected to happen, so there is no condition to wait for; the event loop runs for
    // 50 ms to give a wrong close time to show.
    QTest::qWait(50);
    EXPECT_TRUE(card);
    EXPECT_FALSE(closed);
}

TEST_F(DevicesListCardTest, ACardOpenedDuringAShowStaysThroughItsEndAndClosesAtTheNextStart)
{
    TestGate windowOpens;
    tickSeparateWindow(windowOpens);
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    detach(fixture.model->start(), u"the show under test"_s);
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    windowOpens.open();
    fixture.hub.touch();

    detach(fixture.model->stop(), u"the end of the show under test"_s);
    ASSERT_TRUE(waitUntil([&] { return fixture.model->phase() == ShowPhase::idle; }));
    // Runs what the change to idle may have queued, so that a late close would be caught by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(card);
    EXPECT_FALSE(closed) << "the end of a show does not close the card";

    // From idle to starting while the card is open: this is the change that closes it.
    detach(fixture.model->start(), u"the next show"_s);
    EXPECT_TRUE(waitUntil([&] { return closed; })) << "the next start does";
}

TEST_F(DevicesListCardTest, ACardUnderAnotherModalStaysAtAStartAndClosesAtALaterOneOnTop)
{
    TestGate windowOpens;
    tickSeparateWindow(windowOpens);
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    // A dialog opened over the list, as a row's menu opens one.
    QPointer<DeskModalOverlay> above = showDeskModal<bool>(
        window.get(), [this](const DeskModalRoute<bool> &) -> QWidget * { return new QWidget(window.get()); },
        {});

    detach(fixture.model->start(), u"the show under test"_s);
    ASSERT_EQ(fixture.model->phase(), ShowPhase::starting);
    windowOpens.open();
    fixture.hub.touch();
    QCoreApplication::processEvents();
    EXPECT_TRUE(card);
    EXPECT_FALSE(closed) << "the list does not go from under the dialog";

    above->closeWith({});
    detach(fixture.model->stop(), u"the end of the show under test"_s);
    ASSERT_TRUE(waitUntil([&] { return fixture.model->phase() == ShowPhase::idle; }));
    // Coming back on top does not make up for the start that was passed over; the card waits for a
    // new one.
    EXPECT_FALSE(closed);
    detach(fixture.model->start(), u"the next show"_s);
    EXPECT_TRUE(waitUntil([&] { return closed; })) << "the card still listens and is on top now";
}

TEST_F(DevicesListCardTest, TheCloseButtonClosesTheCard)
{
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    auto *close = card->findChild<DeskIconButton *>(devicesListCloseKey.toString());
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return closed; }));
}

TEST_F(DevicesListCardTest, TheCardIsAtMostMostOfTheWindowsHeightAndItsListScrolls)
{
    // The number is padded to two digits, giving ids from dev-00 to dev-19. Twenty rows are more
    // than a window 500 px high can show.
    for (int i = 0; i < 20; ++i)
        knowDevice(u"dev-%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Device %1"_s.arg(i), DeviceKind::phone,
                   true);
    // Resized before the card opens, so the card is measured against this height from the start.
    window->resize(480, 500);
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return card->height() > 0 && card->isVisible(); }));
    QTest::qWait(0);
    // The limit is cut to whole pixels in the same way as a widget's height. The rows beyond it
    // must be reachable by scrolling, hence a scroll range above 0.
    EXPECT_LE(card->height(), int(500 * DevicesListCard::heightShare));
    EXPECT_GT(card->list()->sections()->verticalScrollBar()->maximum(), 0);
}

TEST_F(DevicesListCardTest, AListThatFitsTheWindowIsShownWholeWithoutScrolling)
{
    // This computer's row, its displays, the add row and the switch: the
    // switch tile needs more than its hint says.
    fixture.screens.screenList.append(
        ShowScreen{.id = separateWindow, .name = u"Separate window"_s, .present = true});
    fixture.build();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    window->resize(1000, 900);
    QPointer<DevicesListCard> card = openList();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return card->findChild<QWidget *>(u"start-at-once-switch"_s) != nullptr; }));
    QTest::qWait(50);
    // Strictly below the limit, so the card has the height of its content and was not cut off; a
    // scroll range of 0 then shows that no row is hidden.
    EXPECT_LT(card->height(), int(900 * DevicesListCard::heightShare));
    EXPECT_EQ(card->list()->sections()->verticalScrollBar()->maximum(), 0);
}

} // namespace
