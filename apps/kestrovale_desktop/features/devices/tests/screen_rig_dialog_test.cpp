// The rig dialog over a hub whose reports the test sets, driven by its keys:
// what it shows of each report, what each control sends, how it follows the
// screen leaving and coming back, and that Done closes it.
#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/screen_rig_dialog.h"
#include "kestrovale/l10n/localization_scope.h"

#include "elided_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString screen = u"screen-1"_s;

/// A shown, active desk window speaking English, the hub, and the dialog of
/// the screen over the window.
class ScreenRigDialogTest : public TestFixture
{
public:
    // Installs the palette and the catalog before the window is shown, since the tests compare
    // inks and texts with what they look up on this same window. Activation is checked with EXPECT
    // because googletest's ASSERT macros return, which a constructor does not allow.
    ScreenRigDialogTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 640);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Starts the dialog's flow and returns with it still suspended. A QCoro::Task runs at once up
    // to its first suspension, so the overlay can be looked for right after the call. A report
    // that a test wants shown at the opening must be in the hub before.
    void open(const QString &name = u"Studio screen"_s)
    {
        closed = false;
        // The lambda captures nothing and takes all it needs as parameters: those are kept in the
        // coroutine frame, while captures would die with the temporary lambda at the end of this
        // statement. The hub and closed are references, so both must outlive the flow.
        running = std::make_unique<QCoro::Task<void>>([](QWidget *over, FakeLibraryHub &on, QString shown,
                                                         bool &done) -> QCoro::Task<void> {
            co_await showScreenRigDialog(over, ConnectivityScreenRig(on), screen, std::move(shown));
            done = true;
        }(window.get(), hub, name, closed));
        // Only the window's direct children are looked at, and a layer on its way out is passed
        // over, so a dialog that is still closing is not mistaken for the new one.
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                overlay = layer;
        ASSERT_TRUE(overlay);
        overlay->transition()->finish();
    }
    // Changes the stored report before telling, so a listener that reads the hub on the news finds
    // the new state. An empty optional removes the entry, which is how a screen that left looks.
    void report(std::optional<ScreenRigState> rig)
    {
        if (rig)
            hub.rigs.insert(screen, *rig);
        else
            hub.rigs.remove(screen);
        hub.tellChanged();
    }

    // Looks a control up by the key it carries as object name. The result is null when no dialog
    // was opened, when the overlay was deleted or when no child of that type has the key.
    template <typename T>
    T *part(QStringView key) const
    {
        return overlay ? overlay->findChild<T *>(key.toString()) : nullptr;
    }
    DeskToggle *toggle(QStringView key) const { return part<DeskToggle>(key); }
    DeskStepper *stepper() const { return part<DeskStepper>(screenRigTextSizeKey); }
    QLabel *note() const { return part<QLabel>(screenRigNoteKey); }
    QRgb noteInk() const { return note()->palette().color(QPalette::WindowText).rgba(); }
    // Clicks the middle of the control whether or not it is enabled; the tests rely on this to
    // show that a disabled control sends nothing.
    static void tap(QWidget *control)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    /// The orders sent so far, then forgotten.
    QList<std::pair<QString, ScreenRigSet>> sent() { return std::exchange(hub.rigOrders, {}); }

    // The window goes first, taking the dialog with it, and the flow then ends from the event
    // loop. The wait matters because the flow still writes closed and refers to the hub, both
    // members of this fixture. A test that opened no dialog has nothing to wait for.
    void TearDown() override
    {
        window.reset();
        if (running) {
            EXPECT_TRUE(waitUntil([this] { return closed; }));
        }
    }

    FakeLibraryHub hub;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<DeskModalOverlay> overlay;
    std::unique_ptr<QCoro::Task<void>> running;
    bool closed = false;
};

struct StepperRow {
    std::string name;
    double reportedScale;
    QString shown;
    /// What pressing minus and plus sends; none where the button is disabled.
    std::optional<double> minusSends;
    std::optional<double> plusSends;
};

// googletest prints a failing row through this operator instead of dumping its bytes.
std::ostream &operator<<(std::ostream &out, const StepperRow &row)
{
    return out << row.name;
}

class ScreenRigDialogStepper : public ScreenRigDialogTest, public ::testing::WithParamInterface<StepperRow>
{};

// Both buttons are pressed from one unchanged report, so each step is counted from the reported
// size and not from the press before: at 1.0 minus sends 0.9 and plus then sends 1.1, not 1.0.
TEST_P(ScreenRigDialogStepper, ShowsThePercentAndSendsOneStepOfIt)
{
    const StepperRow &row = GetParam();
    hub.rigs.insert(screen, ScreenRigState{.textScale = row.reportedScale});
    open();
    ASSERT_TRUE(stepper());
    EXPECT_EQ(stepper()->label(), row.shown);

    for (const auto &[button, sends] : {std::pair{stepper()->minusButton(), row.minusSends},
                                        std::pair{stepper()->plusButton(), row.plusSends}}) {
        EXPECT_EQ(button->isActive(), sends.has_value());
        tap(button);
        // Taking the orders here also empties the hub's list, so the plus button is judged on its
        // own press alone.
        const auto orders = sent();
        if (!sends) {
            EXPECT_TRUE(orders.isEmpty()) << "a disabled button sends nothing";
            continue;
        }
        ASSERT_EQ(orders.size(), 1);
        EXPECT_EQ(orders.first().first, screen);
        ASSERT_TRUE(orders.first().second.textScale);
        EXPECT_DOUBLE_EQ(*orders.first().second.textScale, *sends);
        EXPECT_FALSE(orders.first().second.mirrorH || orders.first().second.mirrorV);
    }
    EXPECT_EQ(stepper()->label(), row.shown) << "the dialog waits for the screen's next report";
}

// A step is 0.1, held within 0.8 to 3.0. From 0.85 minus would give 0.75 and is held at 0.8; from
// 2.95 plus would give 3.05 and is held at 3.0. A report outside the range is shown as it is, and
// only the button leading back is active: 0.7 goes to 0.8, 3.1 to 3.0.
INSTANTIATE_TEST_SUITE_P(Scales, ScreenRigDialogStepper,
                         ::testing::Values(StepperRow{.name = "the screen's own size",
                                                      .reportedScale = 1.0,
                                                      .shown = u"100%"_s,
                                                      .minusSends = 0.9,
                                                      .plusSends = 1.1},
                                           StepperRow{.name = "minus reaches the floor",
                                                      .reportedScale = 0.85,
                                                      .shown = u"85%"_s,
                                                      .minusSends = 0.8,
                                                      .plusSends = 0.95},
                                           StepperRow{.name = "below the range only plus",
                                                      .reportedScale = 0.7,
                                                      .shown = u"70%"_s,
                                                      .minusSends = std::nullopt,
                                                      .plusSends = 0.8},
                                           StepperRow{.name = "above the range only minus",
                                                      .reportedScale = 3.1,
                                                      .shown = u"310%"_s,
                                                      .minusSends = 3.0,
                                                      .plusSends = std::nullopt},
                                           StepperRow{.name = "plus reaches the ceiling",
                                                      .reportedScale = 2.95,
                                                      .shown = u"295%"_s,
                                                      .minusSends = 2.85,
                                                      .plusSends = 3.0}),
                         RowName());

TEST_F(ScreenRigDialogTest, AFloorReachedByMinusClosesMinusOnceTheScreenReportsIt)
{
    hub.rigs.insert(screen, ScreenRigState{.textScale = 0.85});
    open();
    tap(stepper()->minusButton());
    ASSERT_EQ(sent().size(), 1);
    report(ScreenRigState{.textScale = 0.8});
    EXPECT_EQ(stepper()->label(), u"80%"_s);
    EXPECT_FALSE(stepper()->minusButton()->isActive());
    EXPECT_TRUE(stepper()->plusButton()->isActive());
}

TEST_F(ScreenRigDialogTest, EachToggleSendsItsFlagAloneAndShowsOnlyWhatTheScreenReports)
{
    // The flags start opposite, so one toggle is tried turning on and the other turning off.
    hub.rigs.insert(screen,
                    ScreenRigState{.mirrorHorizontal = false, .mirrorVertical = true, .textScale = 1.0});
    open();
    DeskToggle *mirrorH = toggle(screenRigMirrorHKey);
    DeskToggle *mirrorV = toggle(screenRigMirrorVKey);
    ASSERT_TRUE(mirrorH && mirrorV);
    EXPECT_FALSE(mirrorH->value());
    EXPECT_TRUE(mirrorV->value());
    EXPECT_TRUE(mirrorH->isEnabled() && mirrorV->isEnabled());

    tap(mirrorH);
    auto orders = sent();
    ASSERT_EQ(orders.size(), 1);
    // Compared as a whole, so a text size or the other flag slipped into the order would fail
    // here.
    EXPECT_EQ(orders.first().second, (ScreenRigSet{.mirrorH = true}));
    EXPECT_FALSE(mirrorH->value()) << "the toggle waits for the screen's report";

    tap(mirrorV);
    orders = sent();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.first().second, (ScreenRigSet{.mirrorV = false}));

    report(ScreenRigState{.mirrorHorizontal = true, .mirrorVertical = false, .textScale = 1.0});
    // The same toggle pointers are read after the report: the dialog updates its controls in
    // place.
    EXPECT_TRUE(mirrorH->value());
    EXPECT_FALSE(mirrorV->value());
}

TEST_F(ScreenRigDialogTest, AScreenThatLeavesDisablesEverythingAndComesBackWithItsReport)
{
    hub.rigs.insert(screen,
                    ScreenRigState{.mirrorHorizontal = true, .mirrorVertical = true, .textScale = 1.2});
    open();
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    EXPECT_EQ(note()->text(), texts.screenRigHint());
    EXPECT_EQ(noteInk(), desk(window.get()).text2);

    report(std::nullopt);
    for (QStringView key : {screenRigMirrorHKey, screenRigMirrorVKey}) {
        EXPECT_FALSE(toggle(key)->value()) << key.toString().toStdString();
        EXPECT_FALSE(toggle(key)->isEnabled()) << key.toString().toStdString();
        tap(toggle(key));
    }
    EXPECT_EQ(stepper()->label(), u"—"_s);
    EXPECT_FALSE(stepper()->minusButton()->isActive());
    EXPECT_FALSE(stepper()->plusButton()->isActive());
    tap(stepper()->plusButton());
    EXPECT_TRUE(sent().isEmpty()) << "nothing is sent to a screen that left";
    EXPECT_EQ(note()->text(), texts.screenRigDisconnected());
    EXPECT_EQ(noteInk(), desk(window.get()).ink(0xFFFF9F0A));
    // Without this the ink check would also pass if both notes had the same colour.
    EXPECT_NE(noteInk(), desk(window.get()).text2);
    EXPECT_TRUE(overlay && !overlay->isClosing()) << "the dialog stays open";

    // The size is the 1.2 it had before leaving, so the dialog must show it again even though the
    // value is no different from the last report.
    report(ScreenRigState{.mirrorHorizontal = true, .textScale = 1.2});
    EXPECT_TRUE(toggle(screenRigMirrorHKey)->value());
    EXPECT_TRUE(toggle(screenRigMirrorHKey)->isEnabled());
    EXPECT_EQ(stepper()->label(), u"120%"_s);
    EXPECT_TRUE(stepper()->plusButton()->isActive());
    EXPECT_EQ(note()->text(), texts.screenRigHint());
}

TEST_F(ScreenRigDialogTest, ItOpensWithoutAReportAsDisconnected)
{
    open();
    EXPECT_EQ(stepper()->label(), u"—"_s);
    EXPECT_FALSE(toggle(screenRigMirrorHKey)->isEnabled());
    EXPECT_EQ(note()->text(), l10n::l10n(window.get()).screenRigDisconnected());
}

TEST_F(ScreenRigDialogTest, DoneClosesTheDialogWhichStopsListening)
{
    hub.rigs.insert(screen, ScreenRigState{.textScale = 1.0});
    open(u"A screen with a name far too long to fit on the one line the header gives it"_s);
    auto *name = part<ElidedLine>(screenRigNameKey);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->shownText().endsWith(u'…')) << name->shownText().toStdString();

    DeskButton *done = part<DeskButton>(screenRigDoneKey);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->label(), u"Done"_s);
    tap(done);
    EXPECT_TRUE(overlay->isClosing());
    // The report arrives between the press and the end of the exit, while the controls still exist
    // and can be read. A dialog that still listened would show 200%.
    report(ScreenRigState{.textScale = 2.0});
    ASSERT_TRUE(stepper());
    EXPECT_EQ(stepper()->label(), u"100%"_s) << "a closing dialog no longer follows the hub";
    overlay->transition()->finish();
    EXPECT_TRUE(waitUntil([this] { return closed; }));
    EXPECT_TRUE(waitUntil([this] { return overlay.isNull(); }));
}

} // namespace
