/*
 * Clicks through two shell widgets without a real window manager: the caption buttons act on a
 * FakeWindowManagement that logs calls, and the mode offer card reports through two callbacks. The
 * fixture's window carries the theme and the language, and the widgets are made as its children.
 * For the caption buttons state flows both ways: a tap reaches the fake, and a change made in the
 * fake has to come back as a new icon.
 */
#include "kestrovale/shell/shell_mode_offer_card.h"
#include "kestrovale/shell/window_caption_buttons.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ShellWidgetsTest : public TestFixture
{
protected:
    ShellWidgetsTest()
    {
        // Both scopes go on the window before any child exists, so the widgets can find them above
        // themselves; the expected texts depend on the English locale.
        DeskThemeScope::install(&window, DeskColors::dark());
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(600, 300);
    }

    void tap(QWidget *widget)
    {
        // A failed assertion here leaves only this helper; the test itself goes on.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    QWidget window;
};

TEST_F(ShellWidgetsTest, CaptionButtonsDriveTheWindowAndFollowItsState)
{
    FakeWindowManagement manager;
    auto *buttons = new WindowCaptionButtons(&manager, 48, &window);
    window.show();
    auto *maximize = buttons->findChild<DeskIconButton *>(u"window-maximize"_s);
    ASSERT_TRUE(maximize);
    EXPECT_EQ(maximize->icon(), u"window_maximize"_s);
    EXPECT_EQ(maximize->height(), 48);

    tap(maximize);
    EXPECT_EQ(manager.calls.last(), u"maximize"_s);

    // Maximised by the system's shortcut: the button becomes restore, and a
    // tap restores.
    manager.userMaximizes(true);
    EXPECT_EQ(maximize->icon(), u"window_restore"_s);
    EXPECT_EQ(maximize->options().tooltip, u"Restore"_s);
    tap(maximize);
    EXPECT_EQ(manager.calls.last(), u"restore"_s);

    tap(buttons->findChild<DeskIconButton *>(u"window-minimize"_s));
    EXPECT_EQ(manager.calls.last(), u"minimize"_s);
    tap(buttons->findChild<DeskIconButton *>(u"window-close"_s));
    EXPECT_EQ(manager.calls.last(), u"close"_s);
}

TEST_F(ShellWidgetsTest, CaptionButtonsStartFromAWindowAlreadyMaximised)
{
    FakeWindowManagement manager;
    // Set before the buttons exist and without an event, so they have to ask for the state when
    // they are built.
    manager.maximizedNow = true;
    WindowCaptionButtons buttons(&manager, 48, &window);
    EXPECT_TRUE(buttons.maximized());
    EXPECT_EQ(buttons.findChild<DeskIconButton *>(u"window-maximize"_s)->icon(), u"window_restore"_s);
}

TEST_F(ShellWidgetsTest, OfferCardTextsAndButtons)
{
    struct Case {
        ShellMode offered;
        QString text;
    };
    for (const Case &c : {Case{ShellMode::reading, u"The keyboard is off. Switch to reading mode?"_s},
                          Case{ShellMode::studio, u"The keyboard is back. Switch to Studio?"_s}}) {
        int accepted = 0;
        int declined = 0;
        auto *card = new ShellModeOfferCard(
            c.offered, [&] { ++accepted; }, [&] { ++declined; }, &window);
        // No layout sizes the card, and the taps aim at the middle of its buttons.
        card->resize(card->sizeHint());
        window.show();
        EXPECT_EQ(card->findChild<QLabel *>(u"shell-mode-offer-text"_s)->text(), c.text);
        EXPECT_LE(card->maximumWidth(), 520);
        tap(card->findChild<QWidget *>(u"shell-offer-decline"_s));
        tap(card->findChild<QWidget *>(u"shell-offer-accept"_s));
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(declined, 1);
        EXPECT_GE(card->findChild<QWidget *>(u"shell-offer-accept"_s)->height(), 48);
        // Otherwise the card would stay in the window alongside the next one.
        delete card;
    }
}

} // namespace
