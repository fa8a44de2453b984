// The link dialog in both forms, a request withdrawn while it is open, and
// the forget confirmation: what each says, and the answer of every way out.
#include "desk_window_test.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The withdrawal of a request, fired by the test.
class Withdrawal : public Observable
{
public:
    // QObject::receivers is protected, so the count has to be read from inside a subclass. It
    // tells how many connections to changed are alive, which is how the tests see whether a dialog
    // still listens.
    int listeners() const { return receivers(SIGNAL(changed())); }
    void fire() { Q_EMIT changed(); }
    // Hands out the function a request dialog uses to hook its listener. The caller holds the
    // ScopedConnection and so decides when listening ends; the lambda keeps a plain `this`, so
    // this object has to outlive every call of it.
    LinkRequestGone gone()
    {
        return [this](std::function<void()> listener) {
            return ScopedConnection(QObject::connect(this, &Observable::changed, std::move(listener)));
        };
    }
};

/// A shown, active desk window speaking English, and one dialog over it.
class DeviceDialogsTest : public DeskWindowTest
{
public:
    /// Opens the dialog `show` opens over the window, and keeps its answer.
    void open(std::function<QCoro::Task<bool>(QWidget *)> show)
    {
        // closed() waits for `answer` to hold a value, so one left from the dialog before would
        // end the next wait at once.
        answer.reset();
        // The coroutine takes all it needs as parameters and captures nothing. Parameters move
        // into the coroutine's frame and last as long as it does, while captures would sit in the
        // lambda object, a temporary gone at the end of this statement. `into` is a reference to
        // the fixture's `answer`, so the fixture must outlive the coroutine.
        running = std::make_unique<QCoro::Task<void>>([](std::function<QCoro::Task<bool>(QWidget *)> opening,
                                                         QWidget *over,
                                                         std::optional<bool> &into) -> QCoro::Task<void> {
            const auto asking = opening(over);
            // Written only when the dialog's task finishes: while `answer` is empty, the dialog
            // has not answered.
            into = co_await asking;
        }(std::move(show), window.get(), answer));
        // The layer has no meta-object of its own: findChild would take any widget.
        overlay = nullptr;
        // A layer on its way out can still be a child of the window, so closing ones are passed
        // over and `overlay` ends up as the one just opened.
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                overlay = layer;
        ASSERT_TRUE(overlay);
        // Ends the entrance at once, so that presses and measurements meet the card in its final
        // place.
        overlay->transition()->finish();
    }
    void openLink()
    {
        open([](QWidget *over) { return showLinkDeviceDialog(over, u"Tablet"_s); });
    }
    void openRequest()
    {
        open([this](QWidget *over) { return showLinkRequestDialog(over, u"Tablet"_s, withdrawal.gone()); });
    }
    void openForget()
    {
        open([](QWidget *over) { return confirmForgetDevice(over, u"Tablet"_s); });
    }

    // Looks a part up by object name and type; null when no layer is open, or when the name
    // belongs to a widget of another type.
    template <typename T>
    T *part(QStringView key) const
    {
        return overlay ? overlay->findChild<T *>(key.toString()) : nullptr;
    }
    DeskButton *button(QStringView key) const { return part<DeskButton>(key); }
    /// The card's button that bears `label`.
    DeskButton *labelled(const QString &label) const
    {
        // Goes by the visible text, for buttons the test has no key for. The first match wins, and
        // null means that no button bears the label.
        for (auto *found : overlay->findChildren<DeskButton *>())
            if (found->label() == label)
                return found;
        return nullptr;
    }
    QString title() const { return part<QLabel>(linkDeviceTitleKey)->text(); }
    // The key names the widget around the text, so the label is looked for beneath it. Like
    // title(), this needs one of the two link forms to be open.
    QString body() const { return part<QWidget>(linkDeviceBodyKey)->findChild<QLabel *>()->text(); }
    bool closed()
    {
        // Judges by the answer, not by the layer, which may still be on its way out when this
        // returns true; settle() deals with that.
        return waitUntil([this] { return answer.has_value(); });
    }
    /// Lets the closed layer go before the next one opens.
    void settle()
    {
        // The layer may be gone already, as after layerGoes; the QPointer is null then and there
        // is no transition to end.
        if (overlay)
            overlay->transition()->finish();
        // Deferred deletes wait for an event loop. Delivering them here removes the old layer now,
        // so the next open() starts from a clean window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void TearDown() override
    {
        // The window goes first and takes any open layer with it. A dialog still unanswered, such
        // as the request at the end of the first test, must then answer by itself, so that its
        // coroutine has ended before `answer` is destroyed.
        window.reset();
        if (running) {
            EXPECT_TRUE(closed());
        }
    }

    // Turns null by itself when the layer is deleted, which part() and settle() rely on.
    QPointer<DeskModalOverlay> overlay;
    // Keeps the coroutine of the current dialog; open() replaces it with the next one.
    std::unique_ptr<QCoro::Task<void>> running;
    std::optional<bool> answer;
    Withdrawal withdrawal;
};

using Way = std::function<void(DeviceDialogsTest &)>;

// Reaches the button by the key shared by both link forms; the forget confirmation has a key of
// its own and its own press below.
const Way pressYes = [](DeviceDialogsTest &t) {
    QTest::mouseClick(t.button(linkDeviceYesKey), Qt::LeftButton);
};
const Way pressNo = [](DeviceDialogsTest &t) {
    QTest::mouseClick(t.button(linkDeviceNoKey), Qt::LeftButton);
};
const Way pressEscape = [](DeviceDialogsTest &t) { QTest::keyClick(t.overlay, Qt::Key_Escape); };
// A point 4 px in from the layer's top left corner, on the layer but off the card.
const Way pressBeside = [](DeviceDialogsTest &t) {
    QTest::mouseClick(t.overlay, Qt::LeftButton, {}, QPoint(4, 4));
};
// Deletes the layer outright, with no button pressed and no closing transition, as happens when
// its window is destroyed under it.
const Way layerGoes = [](DeviceDialogsTest &t) { delete t.overlay; };

TEST_F(DeviceDialogsTest, TheLinkDialogAsksInEachFormWithItsOwnWords)
{
    openLink();
    EXPECT_EQ(title(), u"Add Tablet to My devices?"_s);
    EXPECT_EQ(body(),
              u"Linked devices can see and edit everything in your library. Only link devices you own."_s);
    EXPECT_EQ(button(linkDeviceNoKey)->label(), u"Cancel"_s);
    EXPECT_EQ(button(linkDeviceNoKey)->options().kind, DeskButtonKind::ghost);
    EXPECT_EQ(button(linkDeviceYesKey)->label(), u"Add to My devices"_s);
    EXPECT_EQ(button(linkDeviceYesKey)->options().kind, DeskButtonKind::filled);
    // The proposal has to be answered and settled before the request opens, since both forms use
    // the same keys.
    pressNo(*this);
    ASSERT_TRUE(closed());
    settle();

    openRequest();
    EXPECT_EQ(title(), u"Tablet wants to link"_s);
    EXPECT_EQ(body(),
              u"Linking shares your library between both devices. Only accept from a device you own."_s);
    EXPECT_EQ(button(linkDeviceNoKey)->label(), u"Not now"_s);
    EXPECT_EQ(button(linkDeviceYesKey)->label(), u"Link devices"_s);
}

TEST_F(DeviceDialogsTest, OnlyTheConfirmingButtonSaysYes)
{
    // `request` picks the form and `way` the exit. Every case opens a dialog of its own, so no
    // answer carries over into the next.
    const struct {
        const char *name;
        bool request;
        Way way;
        bool expected;
    } cases[] = {
        {"link: confirm", false, pressYes, true},
        {"link: Cancel", false, pressNo, false},
        {"link: Escape", false, pressEscape, false},
        {"link: a press beside the card", false, pressBeside, false},
        {"link: the layer goes", false, layerGoes, false},
        {"request: Link devices", true, pressYes, true},
        {"request: Not now", true, pressNo, false},
        {"request: Escape", true, pressEscape, false},
        {"request: the layer goes", true, layerGoes, false},
    };
    for (const auto &c : cases) {
        if (c.request)
            openRequest();
        else
            openLink();
        c.way(*this);
        ASSERT_TRUE(closed()) << c.name;
        // Compares the optional with a bool: an empty optional equals neither true nor false, so a
        // missing answer fails too.
        EXPECT_EQ(answer, c.expected) << c.name;
        settle();
    }
}

TEST_F(DeviceDialogsTest, ARequestWithdrawnWhileOpenClosesItselfWithNo)
{
    openRequest();
    // Makes sure the dialog listens before the signal is fired; otherwise the wait below could
    // only run out.
    ASSERT_EQ(withdrawal.listeners(), 1);
    withdrawal.fire();
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, false);
    // The connection must end with the card, or a later withdrawal would call into a dialog that
    // is gone.
    EXPECT_EQ(withdrawal.listeners(), 0);
}

TEST_F(DeviceDialogsTest, TheWithdrawalIsHeardOnlyWhileTheRequestIsOpen)
{
    openLink();
    EXPECT_EQ(withdrawal.listeners(), 0) << "the proposal has nothing to withdraw";
    pressNo(*this);
    ASSERT_TRUE(closed());
    settle();

    // Here the request ends by a press instead of a withdrawal, and the connection has to be
    // dropped all the same.
    openRequest();
    pressYes(*this);
    ASSERT_TRUE(closed());
    EXPECT_EQ(withdrawal.listeners(), 0) << "closed, the card listens no more";
    EXPECT_EQ(answer, true);
}

TEST_F(DeviceDialogsTest, ForgettingIsConfirmedOnlyByTheRedForget)
{
    openForget();
    EXPECT_EQ(overlay->findChild<QWidget *>(forgetDeviceKey.toString())->width(), 400);
    DeskButton *forget = button(forgetDeviceYesKey);
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->label(), u"Forget"_s);
    EXPECT_EQ(forget->options().kind, DeskButtonKind::filled);
    // Read as ARGB: FF is full opacity, then red 255, green 69, blue 58.
    EXPECT_EQ(forget->options().color, 0xFFFF453A);
    ASSERT_TRUE(labelled(u"Cancel"_s));
    EXPECT_EQ(labelled(u"Cancel"_s)->options().kind, DeskButtonKind::gray);
    // Title and explanation are looked for among all the label texts, so the check does not depend
    // on where in the card they stand.
    QStringList texts;
    for (auto *label : overlay->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(u"Forget Tablet?"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(
        texts.contains(u"The pairing goes: to connect again it will need its PIN. To end the connection and "
                       u"keep the pairing, use Disconnect."_s));
    // The dialog opened for its looks is closed first, because each case below opens a fresh one.
    pressEscape(*this);
    ASSERT_TRUE(closed());
    settle();

    const struct {
        const char *name;
        Way way;
        bool expected;
    } cases[] = {
        {"Forget",
         [](DeviceDialogsTest &t) { QTest::mouseClick(t.button(forgetDeviceYesKey), Qt::LeftButton); }, true},
        {"Cancel", [](DeviceDialogsTest &t) { QTest::mouseClick(t.labelled(u"Cancel"_s), Qt::LeftButton); },
         false},
        {"Escape", pressEscape, false},
        {"a press beside the card", pressBeside, false},
        {"the layer goes", layerGoes, false},
    };
    for (const auto &c : cases) {
        openForget();
        c.way(*this);
        ASSERT_TRUE(closed()) << c.name;
        EXPECT_EQ(answer, c.expected) << c.name;
        settle();
    }
}

} // namespace
