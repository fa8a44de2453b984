// The add-device sheet driven by its keys over two real hubs on loopback:
// this computer's (the sheet's) and another computer's that hosts its own
// session: a typed PIN that brings it into the role step, and a wrong one.
#include "add_device_card.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Each hub has a clock of its own, so waits on anything that involves both go through until(). The
// sheet runs as a coroutine held in `running`, which sets `closed` when the sheet has ended.
class AddDeviceFlowTest : public TestFixture
{
public:
    void SetUp() override
    {
        // Theme and language are installed on the window before the sheet opens over it; the tests
        // read their expected texts from the same scope.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Set before build(), and different from the other computer's, because the tests tell the
        // two hubs apart by device id.
        here.settings.identity.id = u"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"_s;
        here.settings.identity.name = u"Side Desk"_s;
        here.build();
        there.build();
        // The other hub must be hosting before a test starts, since askPinOfThere() reads its port
        // without checking for one.
        there.host();
        ASSERT_TRUE(there.hub->isHosting());
        // The sheet starts hosting too as it opens; that start then ends at once.
        here.host();
        here.run(here.knownDevices->load());
        there.run(there.knownDevices->load());

        // The lambda captures nothing and gets all it needs as arguments. The closure object is
        // gone at the end of this statement, and a coroutine that resumed later could no longer
        // read captures from it; arguments are kept in the coroutine's frame. The references among
        // them point to the hub and to `closed`, which must outlive the task.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, ConnectivityHub &on,
                                                         bool &done) -> QCoro::Task<void> {
            const auto showing = showAddDeviceSheet(over, std::nullopt, on);
            co_await showing;
            done = true;
        }(window.get(), *here.hub, closed));
        // A QCoro task starts running when it is called, so the overlay is already there without a
        // turn of the loop.
        overlay = window->findChild<DeskModalOverlay *>();
        ASSERT_TRUE(overlay);
        // Jumps to the end of the opening transition, so that the tests don't have to wait for it.
        overlay->transition()->finish();
    }

    // Finds a part by object name among the overlay's visible descendants, passing over hidden
    // ones with the same name. Null can mean that the part isn't shown, that it isn't a T, or that
    // the overlay itself is gone, so waiting for null does not tell these apart.
    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        if (!overlay)
            return nullptr;
        for (T *found : overlay->findChildren<T *>(key.toString()))
            if (found->isVisibleTo(overlay))
                return found;
        return nullptr;
    }
    /// Steps both hubs' clocks until the condition holds.
    bool until(const std::function<bool()> &condition)
    {
        // stepUntil() knows only this computer's fixture. Adding 20 ms to the other clock before
        // each look at the condition lets timers on that side run out too.
        return here.stepUntil([&] {
            there.clock->advance(std::chrono::milliseconds(20));
            return condition();
        });
    }
    // Replaces what the field holds by key presses, as a user would, so the field's own editing
    // signals carry the text to the sheet. A missing field fails the test but returns from this
    // helper only.
    void type(QStringView key, const QString &text)
    {
        auto *field = part<DeskField>(key);
        ASSERT_TRUE(field) << key.toString().toStdString();
        field->editor()->selectAll();
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(field->editor(), text);
    }
    void press(QStringView key)
    {
        auto *target = part(key);
        ASSERT_TRUE(target) << key.toString().toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    /// Types the other computer's address and asks for its PIN.
    void askPinOfThere()
    {
        // The address carries the port, so the sheet can go to the PIN step without having sighted
        // the other computer.
        type(addDeviceEntryKey, u"127.0.0.1:"_s + QString::number(*there.hub->hostPort()));
        QTest::keyClick(part<DeskField>(addDeviceEntryKey)->editor(), Qt::Key_Return);
        ASSERT_TRUE(until([this] { return part(addDevicePinKey) != nullptr; })) << "the PIN step";
    }

    // Null once the sheet is gone, so use it only while a step is known to show.
    AddDeviceCard *card() const { return overlay ? overlay->findChild<AddDeviceCard *>() : nullptr; }

    /// Each computer leaves the show it joined while both still run.
    void TearDown() override
    {
        // The hub can still be null here: TearDown also runs when SetUp stopped at a failed
        // assertion before build().
        for (HubFixture *fixture : {&here, &there}) {
            if (fixture->hub && fixture->hub->isJoined())
                fixture->hub->leaveSession();
        }
        // Destroying the window takes the sheet with it, which lets the coroutine finish. It
        // writes to `closed` through a reference, so its end is awaited before the members go.
        // Without a task there is nothing to wait for.
        window.reset();
        if (running) {
            EXPECT_TRUE(waitUntil([this] { return closed; }));
        }
    }

    // Members are destroyed from the last to the first, so the hubs, declared first, outlast the
    // window and the task that use them.
    HubFixture there{HubLan::loopback};
    HubFixture here{HubLan::loopback};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    bool closed = false;
};

// Follows one call through the phases: PIN, role, linking, closed. Each wait looks for the part
// that marks the next step, because both hubs need turns of the loop to get there.
TEST_F(AddDeviceFlowTest, aTypedPinCallsTheDeviceIntoTheRoleStepAndMakeItMineLinksBoth)
{
    askPinOfThere();
    // Reading the PIN from the other hub stands for the person who reads it off that computer's
    // screen.
    type(addDevicePinKey, there.hub->pin());
    press(addDevicePinGoKey);
    ASSERT_TRUE(until([this] { return part(addDeviceMakeMineKey) != nullptr; })) << "the role step";
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    EXPECT_EQ(part<QLabel>(addDeviceStatusKey)->text(),
              texts.sessionConnectedTo(there.settings.identity.name));
    EXPECT_TRUE(part(addDeviceScreenOnlyKey));
    EXPECT_TRUE(part(addDeviceCancelKey));
    ASSERT_EQ(here.hub->members().size(), 1);
    EXPECT_EQ(here.hub->members().front().deviceId, there.hub->thisDeviceId()) << "the call brought it in";

    // The other computer's user agrees, as its own sheet or request dialog would ask.
    QObject::connect(there.hub.get(), &ConnectivityHub::linkRequests, there.hub.get(),
                     [this](const IncomingLinkOffer &offer) {
                         // The answer is queued, so it is given after the signal has returned and
                         // not from inside it. The offer is captured by value because the signal's
                         // reference may no longer be valid by then.
                         QMetaObject::invokeMethod(
                             there.hub.get(), [this, offer] { there.hub->respondToLink(offer, true); },
                             Qt::QueuedConnection);
                     });
    press(addDeviceMakeMineKey);
    // The button's disappearance marks the linking step. The checks that follow run before the
    // loop is stepped again, while the sheet is still open.
    ASSERT_TRUE(until([this] { return part(addDeviceMakeMineKey) == nullptr; }));
    EXPECT_EQ(part<QLabel>(addDeviceStatusKey)->text(),
              texts.sessionConnectedTo(there.settings.identity.name))
        << "the linking step waits for the other device";
    EXPECT_FALSE(part(addDeviceCancelKey)) << "nothing to press while the other device is asked";
    EXPECT_EQ(card()->state().phase(), AddDevicePhase::linking);
    EXPECT_FALSE(card()->state().canCloseByHand());

    ASSERT_TRUE(until([this] { return closed; })) << "once linked the sheet closes";
    const QString hereId = here.hub->thisDeviceId();
    const QString thereId = there.hub->thisDeviceId();
    // This side can be checked at once, as the sheet closes after the link is made. The other hub
    // stores its half in its own time, so that one is polled.
    EXPECT_EQ(here.knownDevices->tierFor(thereId), DeviceTier::linked);
    EXPECT_TRUE(until([&] { return there.knownDevices->tierFor(hereId) == DeviceTier::linked; }));
}

TEST_F(AddDeviceFlowTest, aWrongPinReturnsToThePinStepWithTheRefusal)
{
    askPinOfThere();
    // Always differs from the real PIN: if that is "0000" the test types "1111", otherwise "0000".
    const QString wrong = there.hub->pin() == u"0000"_s ? u"1111"_s : u"0000"_s;
    type(addDevicePinKey, wrong);
    press(addDevicePinGoKey);
    // The banner is on show before it has anything to say, so the wait is for its message and not
    // for the widget.
    auto *banner = part<KestrovaleSheetNotice>(addDeviceNoticeKey);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(until([banner] { return banner->message().has_value(); }));
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    EXPECT_EQ(*banner->message(),
              AddDeviceCardState::sentences(texts.operatorRejected(), texts.addDevicePinOn(u"127.0.0.1"_s)));
    EXPECT_TRUE(part(addDevicePinKey)) << "back at the PIN step, ready for another try";
    EXPECT_TRUE(part(addDevicePinGoKey));
    EXPECT_TRUE(here.hub->members().isEmpty());
}

} // namespace
