// The add-device sheet's widgets, found by their keys: what each step shows,
// the own-code column following the hub, and the buttons that follow what
// is typed.
#include "add_device_card.h"
#include "add_device_own_code.h"
#include "add_device_testing.h"
#include "qr_code_view.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A shown desk window speaking English over a hub on loopback.
class AddDeviceSheetTest : public TestFixture
{
public:
    // Theme and language are installed on the window before any sheet or column is created under
    // it. The hub is built but not hosting, so a test that wants an invite calls host() itself.
    AddDeviceSheetTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus needs an active window, and the PIN step's test checks that its field has
        // the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        hub.build();
    }

    /// Opens the sheet over the window; it stays open until closed.
    void open()
    {
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine's frame, while captures would vanish with the temporary lambda at the
        // end of this statement. The hub and the flag are passed by reference and belong to the
        // fixture, which outlives the task.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, ConnectivityHub &on,
                                                         bool &done) -> QCoro::Task<void> {
            const auto showing = showAddDeviceSheet(over, std::nullopt, on);
            co_await showing;
            // Reached once the sheet has closed, which is what TearDown waits for.
            done = true;
        }(window.get(), *hub.hub, closed));
        // The task runs up to its first suspension as soon as it is created, so the overlay can
        // already be found here.
        overlay = window->findChild<DeskModalOverlay *>();
        ASSERT_TRUE(overlay);
        // Jumps to the end of the opening transition, so the tests look at the final layout
        // without waiting for the animation.
        overlay->transition()->finish();
        card = overlay->findChild<AddDeviceCard *>();
        ASSERT_TRUE(card);
    }

    /// Shows a step without its flow, as the flows leave it.
    void stage(const std::function<void(AddDeviceCardState::Data &)> &step)
    {
        // Writes straight into the card's state and then notifies, so the widgets follow without
        // any call or hub event. Values carry over from one stage to the next: a step that sets
        // only the name keeps the phase set before it.
        AddDeviceCardState::Data &data = AddDeviceCardTesting::data(card->state());
        step(data);
        data.notify();
    }

    // Gives the first widget with this key that is visible within the overlay, or null. Hidden
    // ones are skipped, so a null result means the user would not see that control, even if a
    // widget with the key exists.
    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        for (T *found : overlay->findChildren<T *>(key.toString()))
            if (found->isVisibleTo(overlay))
                return found;
        return nullptr;
    }
    DeskButton *button(QStringView key) const { return part<DeskButton>(key); }
    // Null when the field is not on show, so callers check it before typing.
    QLineEdit *editor(QStringView key) const
    {
        auto *field = part<DeskField>(key);
        return field ? field->editor() : nullptr;
    }
    /// Types over the whole field.
    void type(QStringView key, const QString &text)
    {
        QLineEdit *line = editor(key);
        ASSERT_TRUE(line);
        // Selecting everything and pressing Backspace empties the field, and the text then arrives
        // as key clicks. The field therefore sees the edits a user would make, and nothing is left
        // from the previous case.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    void TearDown() override
    {
        // Destroying the window takes the overlay with it, and that must let the awaiting task
        // finish. Tests that never opened the sheet have no task and skip the wait.
        window.reset();
        if (running) {
            EXPECT_TRUE(waitUntil([this] { return closed; }));
        }
    }

    // Declared before the window, so it is destroyed after it and the widgets do not outlive the
    // hub they refer to.
    HubFixture hub;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Guarded pointers, which turn null when the window deletes the widgets they point at.
    QPointer<DeskModalOverlay> overlay;
    QPointer<AddDeviceCard> card;
    std::unique_ptr<QCoro::Task<void>> running;
    // Written by the running task through a reference.
    bool closed = false;
};

// The column is tested by itself, without the sheet, through three states of one hub: not yet
// hosting, hosting, and stopped. The last must look exactly like the first.
TEST_F(AddDeviceSheetTest, theOwnCodeColumnShowsTheInviteOnlyWhileTheHubHostsWithOne)
{
    AddDeviceCardState state(AddDeviceCardSettings{.hub = hub.hub.get(),
                                                   .catalog = &l10n::l10n(window.get())});
    // The window is the parent and deletes the column in TearDown.
    auto *column = new AddDeviceOwnCode(*hub.hub, state, window.get());
    column->show();
    const auto shown = [column](QStringView key) {
        for (QWidget *found : column->findChildren<QWidget *>(key.toString()))
            if (found->isVisibleTo(column))
                return found;
        // The cast is needed because a lambda's return statements must all deduce the same type,
        // and a bare nullptr would not match QWidget pointer.
        return static_cast<QWidget *>(nullptr);
    };
    const auto expectPlaceholder = [&](const char *when) {
        // Adds the moment to the failure message, since the same checks run before hosting and
        // after it stops.
        SCOPED_TRACE(when);
        EXPECT_TRUE(shown(u"add-device-own-placeholder"));
        EXPECT_FALSE(shown(u"add-device-own-qr"));
        EXPECT_FALSE(shown(addDeviceCopyLinkKey));
        EXPECT_FALSE(shown(addDeviceOwnAddressKey));
        EXPECT_FALSE(shown(addDeviceOwnPinKey));
    };
    expectPlaceholder("before hosting");

    hub.host();
    ASSERT_TRUE(hub.hub->invite());
    // Gives pending events a chance to run, so the column has caught up with the hub before it is
    // inspected.
    QCoreApplication::processEvents();
    const SessionInvite invite = *hub.hub->invite();
    auto *code = static_cast<QrCodeView *>(shown(u"add-device-own-qr"));
    ASSERT_TRUE(code) << "the code appears once the hub hosts";
    // The code carries the full encoded invite, the same form the sheet accepts when it is typed
    // as an entry.
    EXPECT_EQ(code->text(), invite.encode());
    EXPECT_FALSE(shown(u"add-device-own-placeholder"));
    QWidget *pin = shown(addDeviceOwnPinKey);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->accessibleName(), hub.hub->pin());
    QStringList boxes;
    // Reads the boxes in child order and joins their names, so a PIN of 4821 must give 4, 8, 2 and
    // 1. A missing or swapped box changes the joined text.
    for (QWidget *box : pin->findChildren<QWidget *>(u"pin-box"_s)) {
        EXPECT_EQ(box->size(), AddDeviceOwnCode::pinBox);
        boxes.append(box->accessibleName());
    }
    EXPECT_EQ(boxes.join(QString()), hub.hub->pin()) << "one box per character, in order";
    EXPECT_EQ(boxes.size(), 4);
    EXPECT_TRUE(shown(addDeviceCopyLinkKey));
    auto *address = qobject_cast<QLabel *>(shown(addDeviceOwnAddressKey));
    ASSERT_TRUE(address);
    // The fixture's hub is on loopback, which is why the host part is known; the port is taken
    // from the invite because it is not fixed.
    EXPECT_EQ(address->text(), u"127.0.0.1:"_s + QString::number(invite.port));
    EXPECT_TRUE(address->textInteractionFlags() & Qt::TextSelectableByMouse);

    hub.stop();
    QCoreApplication::processEvents();
    expectPlaceholder("after hosting stopped");
}

// The button asks just for something other than white space. Whether the text is a usable PIN,
// address or invite is not judged here: even "x" enables it.
TEST_F(AddDeviceSheetTest, connectOfTheMainBodyFollowsTheTrimmedEntry)
{
    open();
    DeskButton *go = button(addDeviceEntryGoKey);
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->isDisabledState()) << "nothing typed yet";
    const struct {
        QString typed;
        bool enabled;
    } cases[] = {
        {u"   "_s, false}, {u" \t "_s, false}, {u"4821"_s, true}, {u"  192.168.1.5:5050  "_s, true},
        {u"x"_s, true},
    };
    for (const auto &c : cases) {
        // Replaces the text of the previous case, so each row is judged alone. The disabled rows
        // come first, after which the button has to switch on.
        type(addDeviceEntryKey, c.typed);
        EXPECT_EQ(!button(addDeviceEntryGoKey)->isDisabledState(), c.enabled) << c.typed.toStdString();
    }
    EXPECT_FALSE(part(addDeviceEntryErrorKey)) << "no error line without an error";
}

// The length is counted after trimming and must be exactly four: " 4821 " passes, while four
// spaces count as none and "48213" is one too many.
TEST_F(AddDeviceSheetTest, connectOfThePinStepWantsFourCharacters)
{
    open();
    // The step is staged with a target and a name, as a tap on a nearby device would leave it, so
    // no hub or call is involved.
    stage([](AddDeviceCardState::Data &d) {
        d.phase = AddDevicePhase::pin;
        d.targetName = u"Mira's phone"_s;
        d.pinTarget = AddDevicePinTarget{.host = u"10.0.0.7"_s, .name = u"Mira's phone"_s, .port = 5050};
    });
    ASSERT_TRUE(editor(addDevicePinKey));
    // Polled, since the focus may arrive a little after the step is shown. The check above makes
    // sure there is an editor to ask.
    EXPECT_TRUE(waitUntil([this] { return editor(addDevicePinKey)->hasFocus(); })) << "focused at once";
    EXPECT_EQ(part<QLabel>(addDevicePinSourceKey)->text(),
              l10n::l10n(window.get()).addDevicePinOn(u"Mira's phone"_s));
    const struct {
        QString typed;
        bool enabled;
    } cases[] = {
        {u"482"_s, false}, {u"4821"_s, true}, {u"48213"_s, false}, {u"    "_s, false}, {u" 4821 "_s, true},
    };
    for (const auto &c : cases) {
        type(addDevicePinKey, c.typed);
        EXPECT_EQ(!button(addDevicePinGoKey)->isDisabledState(), c.enabled) << c.typed.toStdString();
    }
}

// Walks one open card through the steps and compares the full set of controls each time. A control
// left over from the previous step fails just as a missing one does.
TEST_F(AddDeviceSheetTest, eachStepShowsItsOwnControlsAndHeader)
{
    // Every key is looked up in every step, so a key listed here must also be named in the steps
    // that show it.
    const QStringView everyKey[] = {
        addDeviceEntryKey,         addDeviceEntryGoKey,     addDevicePinKey,
        addDevicePinGoKey,         addDevicePinSourceKey,   addDeviceMakeMineKey,
        addDeviceScreenOnlyKey,    addDeviceCancelKey,      addDeviceScreenAskKey,
        addDeviceScreenDeclineKey, addDeviceScreenAllowKey, addDeviceConsentScreenOnlyKey,
        addDeviceConsentLinkKey,   addDeviceStatusKey,
    };
    // The joined phase appears twice because the name changes it: without one there is just the
    // status, with one the screen request and its two answers appear. Close is inactive in
    // working, linking and accepted.
    const struct {
        AddDevicePhase phase;
        QString name;
        QList<QStringView> shown;
        bool backArrow;
        bool closeActs;
    } cases[] = {
        {AddDevicePhase::main, {}, {addDeviceEntryKey, addDeviceEntryGoKey}, false, true},
        {AddDevicePhase::pin,
         u"Mira"_s,
         {addDevicePinKey, addDevicePinGoKey, addDevicePinSourceKey},
         true,
         true},
        {AddDevicePhase::working, u"Mira"_s, {addDeviceStatusKey}, false, false},
        {AddDevicePhase::role,
         u"Mira"_s,
         {addDeviceStatusKey, addDeviceMakeMineKey, addDeviceScreenOnlyKey, addDeviceCancelKey},
         true,
         true},
        {AddDevicePhase::linking, u"Mira"_s, {addDeviceStatusKey}, false, false},
        {AddDevicePhase::joined, {}, {addDeviceStatusKey}, false, true},
        {AddDevicePhase::joined,
         u"Studio laptop"_s,
         {addDeviceStatusKey, addDeviceScreenAskKey, addDeviceScreenDeclineKey, addDeviceScreenAllowKey},
         false,
         true},
        {AddDevicePhase::consent,
         u"Studio laptop"_s,
         {addDeviceStatusKey, addDeviceConsentScreenOnlyKey, addDeviceConsentLinkKey},
         true,
         true},
        {AddDevicePhase::accepted, u"Studio laptop"_s, {addDeviceStatusKey}, false, false},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.phase) << " " << c.name.toStdString());
        // Phase and name are both set each time, so an empty name clears the one from the row
        // before.
        stage([&c](AddDeviceCardState::Data &d) {
            d.phase = c.phase;
            d.targetName = c.name;
        });
        for (const QStringView key : everyKey)
            EXPECT_EQ(part(key) != nullptr, c.shown.contains(key)) << key.toString().toStdString();
        QList<DeskIconButton *> header;
        // Takes the card's direct children only, which leaves out icon buttons nested deeper in
        // the body of a step.
        for (DeskIconButton *icon : card->findChildren<DeskIconButton *>())
            if (icon->parentWidget() == card)
                header.append(icon);
        // Fatal, because the two buttons are then read by index: back first, close second.
        ASSERT_EQ(header.size(), 2);
        EXPECT_EQ(header[0]->icon(), u"chevronLeft"_s);
        EXPECT_EQ(header[0]->isVisibleTo(card), c.backArrow);
        EXPECT_EQ(header[1]->icon(), u"close"_s);
        // The two header buttons differ in how they are switched off: the back arrow is hidden,
        // while close stays in place and is disabled.
        EXPECT_EQ(!header[1]->options().disabled, c.closeActs);
    }
}

// Expected texts come from the same catalog the window uses, so the test checks which message is
// chosen and which name goes in, not the wording.
TEST_F(AddDeviceSheetTest, theStatusAndTheRequestsNameTheDevice)
{
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    open();
    stage([](AddDeviceCardState::Data &d) {
        d.phase = AddDevicePhase::joined;
        d.targetName = QString();
    });
    EXPECT_EQ(part<QLabel>(addDeviceStatusKey)->text(), texts.joinConnecting()) << "no name yet";
    // Sets only the name; the phase stays joined from the stage before. That alone must change the
    // status and bring up the screen request.
    stage([](AddDeviceCardState::Data &d) { d.targetName = u"Studio laptop"_s; });
    EXPECT_EQ(part<QLabel>(addDeviceStatusKey)->text(), texts.sessionConnectedTo(u"Studio laptop"_s));
    EXPECT_EQ(part<QLabel>(addDeviceScreenAskKey)->text(), texts.screenRequestTitle(u"Studio laptop"_s));
    EXPECT_EQ(button(addDeviceScreenDeclineKey)->label(), texts.askNotNow());
    EXPECT_EQ(button(addDeviceScreenAllowKey)->options().icon, u"monitor"_s);
}

// The banner is there before anything is said, with no message, and the same widget is then
// followed through both notices.
TEST_F(AddDeviceSheetTest, theNoticeBannerShowsWhatTheSheetSays)
{
    open();
    auto *banner = part<KestrovaleSheetNotice>(addDeviceNoticeKey);
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->message());
    stage([](AddDeviceCardState::Data &d) { d.say(u"Mira's phone is busy"_s); });
    EXPECT_EQ(banner->message(), u"Mira's phone is busy"_s);
    // The count so far is remembered and the test looks for a rise of one. Comparing the text
    // would miss a repeat, because it does not change.
    const int announced = banner->announcements();
    stage([](AddDeviceCardState::Data &d) { d.say(u"Mira's phone is busy"_s); });
    EXPECT_EQ(banner->announcements(), announced + 1) << "the same text said again announces again";
}

} // namespace

namespace {

/// The sheet over a hub that sees a phone standing by and a linked tablet.
class AddDeviceNearbyRowsTest : public AddDeviceSheetTest
{
public:
    // The base constructor has already built a hub without this registry, so that one is dropped
    // and a new one built from the changed settings. The phone is known from its session and a
    // sighting, the tablet from the device list and a sighting.
    AddDeviceNearbyRowsTest()
    {
        hub.hub.reset();
        hub.settings.deviceRegistry = nearby.registry;
        hub.build();
        hub.run(nearby.registry->start());
        hub.bus.publish(NearbyRegistry::sessionOf(u"phone-mira"_s, u"Mira's phone"_s, u"10.0.0.21"_s));
        hub.run(hub.settings.browser->start());
        // The phone's session has to be found before the sightings are published, so the hub can
        // put the two together.
        EXPECT_TRUE(hub.stepUntil([this] { return hub.settings.browser->hosts().size() == 1; }));
        // Only the tablet is listed, as linked. That tier is what later gives its row a check and
        // makes it ignore a tap.
        nearby.list({ListedDevice{.id = u"tablet-studio"_s,
                                  .name = u"Studio tablet"_s,
                                  .kind = DeviceKind::tablet,
                                  .tier = DeviceTier::linked}});
        hub.host();
        nearby.see({NearbyRegistry::at(u"phone-mira"_s, u"Mira's phone"_s, DeviceKind::phone, u"10.0.0.21"_s),
                    NearbyRegistry::at(u"tablet-studio"_s, u"Studio tablet"_s, DeviceKind::tablet,
                                       u"10.0.0.22"_s)});
        // Both must count as addable: the linked tablet keeps its row even though it cannot be
        // tapped.
        EXPECT_TRUE(hub.stepUntil([this] { return hub.hub->addableNearby().size() == 2; }));
    }

    /// The icons of a row, first to last.
    QStringList iconsOf(QWidget *row) const
    {
        QList<DeskIcon *> icons = row->findChildren<DeskIcon *>();
        // Orders the icons by where they appear, since findChildren follows the widget tree and
        // not the layout. Positions are mapped into the row because icons may sit in different
        // parents, where their own x values could not be compared.
        std::ranges::sort(icons, {}, [row](DeskIcon *icon) { return icon->mapTo(row, QPoint()).x(); });
        QStringList names;
        for (DeskIcon *icon : icons)
            names.append(icon->name());
        return names;
    }

    // Takes the clock of the base fixture's hub, which exists by the time this member is
    // initialised.
    NearbyRegistry nearby{hub.clock};
};

// Tries the row that must ignore a click first. Had it opened another step, the main body would be
// gone and the phone's row could not be clicked afterwards.
TEST_F(AddDeviceNearbyRowsTest, eachNearbyDeviceHasARowByItsIdThatTakesItsTap)
{
    open();
    ASSERT_TRUE(waitUntil([this] { return part(u"add-device-nearby-phone-mira") != nullptr; }));
    QWidget *phone = part(u"add-device-nearby-phone-mira");
    QWidget *tablet = part(u"add-device-nearby-tablet-studio");
    ASSERT_TRUE(tablet);
    EXPECT_EQ(iconsOf(phone), (QStringList{u"phone"_s, u"chevronRight"_s}));
    EXPECT_EQ(iconsOf(tablet), (QStringList{u"tablet"_s, u"check"_s})) << "a linked device ends in a check";
    EXPECT_EQ(phone->height(), 48);

    QTest::mouseClick(tablet, Qt::LeftButton);
    // Lets the effects of the click run before checking; otherwise an unchanged phase would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_EQ(card->state().phase(), AddDevicePhase::main) << "one of the user's devices takes no tap";
    EXPECT_TRUE(part(addDeviceEntryKey));

    // The PIN step names the phone as the place to read the PIN, so the tap must have carried over
    // that row's device.
    QTest::mouseClick(phone, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return part(addDevicePinKey) != nullptr; }))
        << "a device standing by asks its PIN";
    EXPECT_EQ(part<QLabel>(addDevicePinSourceKey)->text(),
              l10n::l10n(window.get()).addDevicePinOn(u"Mira's phone"_s));
    EXPECT_FALSE(part(u"add-device-nearby-phone-mira")) << "the rows went with the main body";
}

} // namespace
