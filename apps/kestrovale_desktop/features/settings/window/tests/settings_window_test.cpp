/*
 * Drives the settings window through its presenter with real mouse clicks and checks the window,
 * the app state and the stored preferences. A tap changes the shared state, the state's change
 * signal reaches the root and the panel, and the tests then read the result from both ends. A
 * change can replace the panel or its controls, so tests fetch them again after a tap instead of
 * keeping old pointers. One further class builds the general panel directly on a German root, to
 * test how a language code is read.
 */
#include "settings_window_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/settings_window/about_panel.h"
#include "kestrovale/settings_window/general_panel.h"
#include "kestrovale/settings_window/labs_panel.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/settings_window/ui_language_picker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Adds a presenter over the fixture's state. As a member of the derived class it is destroyed
// before the root and the state it works with.
class SettingsWindowTest : public SettingsWindowFixture
{
protected:
    // Opens the window, or moves the one already open, and returns what the presenter holds
    // afterwards. The pointer is good only until the window closes.
    SettingsWindow *open(SettingsSection section = SettingsSection::general)
    {
        presenter.open(&root, section);
        return presenter.window();
    }

    /// The window's overlays on the root, closing ones left out.
    int overlaysOpen() const
    {
        // A closed overlay can remain a child of the root while it fades out. One fading and one
        // open count as 1, so a test may close and reopen without waiting for the fade.
        int count = 0;
        // The layer declares no meta-object of its own: found by its C++ type.
        for (QWidget *widget : root.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (const auto *overlay = dynamic_cast<DeskModalOverlay *>(widget))
                count += overlay->isClosing() ? 0 : 1;
        return count;
    }

    SettingsWindowPresenter presenter{state,
                                      SettingsWindowInputs{.deviceName = [] { return u"Studio PC"_s; },
                                                           .about = [] { return AboutPanelInputs{}; }}};
};

// Runs all cases through one presenter. Closing at the end of each round matters: otherwise the
// next open would move the old window instead of building a new one.
TEST_F(SettingsWindowTest, OpensAtTheRequestedSectionWithItsRowSelected)
{
    struct Case {
        SettingsSection section;
        QString panel; ///< the object name of the panel shown
    };
    const Case cases[] = {
        {SettingsSection::general, u"settings-general"_s},
        {SettingsSection::aiKeys, u"settings-aiKeys"_s},
        {SettingsSection::voice, u"settings-voice"_s},
        {SettingsSection::devices, u"settings-devices"_s},
        {SettingsSection::shortcuts, u"settings-shortcuts"_s},
        {SettingsSection::sharing, u"settings-sharing"_s},
        {SettingsSection::usageData, u"settings-usageData"_s},
        {SettingsSection::labs, u"settings-labs"_s},
        {SettingsSection::about, u"settings-about"_s},
    };
    for (const Case &c : cases) {
        SettingsWindow *window = open(c.section);
        ASSERT_TRUE(window) << toString(c.section).toStdString();
        EXPECT_EQ(window->section(), c.section);
        EXPECT_EQ(window->panel()->objectName(), c.panel);
        // Exactly one row may be selected. The index is cast to the enum and back, which needs the
        // sections numbered from 0 without gaps up to settingsSectionCount.
        for (int index = 0; index < settingsSectionCount; ++index)
            EXPECT_EQ(window->sectionRow(SettingsSection(index))->selected(), index == int(c.section))
                << toString(c.section).toStdString() << " row " << index;
        tap(window->closeButton());
        // The presenter lets go of the window within the click itself, without a turn of the event
        // loop.
        EXPECT_EQ(presenter.window(), nullptr);
    }
}

TEST_F(SettingsWindowTest, TheCardIsSevenTwentyByFiveTwentyWithItsListTwoTenWide)
{
    SettingsWindow *window = open();
    ASSERT_TRUE(window);
    // The window sits directly in its card, so the parent is the card; the cast gives null and the
    // test stops if a layer comes between them.
    const auto *card = dynamic_cast<DeskModalCard *>(window->parentWidget());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardSize(), QSizeF(720, 520));
    // Laid out at that size, whatever the panel's texts ask for.
    EXPECT_EQ(card->size(), QSize(720, 520));
    EXPECT_EQ(window->sectionList()->width(), 210);
    EXPECT_EQ(window->sectionRow(SettingsSection::voice)->height(), 36);
}

TEST_F(SettingsWindowTest, ASecondRequestMovesTheOpenWindow)
{
    SettingsWindow *first = open(SettingsSection::general);
    SettingsWindow *second = open(SettingsSection::voice);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->section(), SettingsSection::voice);
    EXPECT_EQ(overlaysOpen(), 1);

    // Closed, the next request starts afresh at its own section.
    tap(second->closeButton());
    // Checked right after the click, so this also holds while the old overlay is still closing.
    EXPECT_EQ(overlaysOpen(), 0);
    SettingsWindow *third = open();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->section(), SettingsSection::general);
    EXPECT_EQ(overlaysOpen(), 1);
}

TEST_F(SettingsWindowTest, ATapOnARowShowsItsSection)
{
    SettingsWindow *window = open();
    // The panel is asked for only after the tap, because changing the section puts another panel
    // in place.
    tap(window->sectionRow(SettingsSection::labs));
    EXPECT_EQ(window->section(), SettingsSection::labs);
    EXPECT_TRUE(dynamic_cast<LabsSettingsPanel *>(window->panel()));
    EXPECT_TRUE(window->sectionRow(SettingsSection::labs)->selected());
    EXPECT_FALSE(window->sectionRow(SettingsSection::general)->selected());
}

// Both cases share one window presenter and one state. The mode is set before opening so that the
// switch starts at the case's own value, and each round has to end with the window closed.
TEST_F(SettingsWindowTest, ReadingModeOnClosesTheWindowAndOffKeepsIt)
{
    struct Case {
        ShellMode before;
        ShellMode after;
        bool windowStays;
    };
    const Case cases[] = {
        {ShellMode::studio, ShellMode::reading, false},
        {ShellMode::reading, ShellMode::studio, true},
    };
    for (const Case &c : cases) {
        state->setShellMode(c.before);
        SettingsWindow *window = open();
        ASSERT_TRUE(window);
        auto *general = dynamic_cast<GeneralSettingsPanel *>(window->panel());
        ASSERT_TRUE(general);
        EXPECT_EQ(general->readingModeSwitch()->value(), c.before == ShellMode::reading);
        EXPECT_EQ(general->readingModeSwitch()->objectName(), u"settings-reading-mode"_s);
        tap(general->readingModeSwitch());
        EXPECT_EQ(state->shellMode(), c.after);
        EXPECT_EQ(presenter.window() != nullptr, c.windowStays) << enumName(c.before).toStdString();
        // Only here may the old pointers still be used: in the studio case the tap has closed the
        // window, and reading the panel would touch an object that is gone.
        if (c.windowStays) {
            // Rebuilt from the state: the switch shows the new mode.
            EXPECT_EQ(general->readingModeSwitch()->value(), c.after == ShellMode::reading);
            tap(window->closeButton());
        }
    }
}

TEST_F(SettingsWindowTest, SwitchingTheThemeRepaintsTheOpenWindow)
{
    SettingsWindow *window = open();
    auto *general = dynamic_cast<GeneralSettingsPanel *>(window->panel());
    ASSERT_TRUE(general);
    const QRgb darkGround = DeskColors::dark(state->accent()).sidebar;
    const QRgb lightGround = DeskColors::light(state->accent()).sidebar;
    // Were both grounds equal, the wait further down would succeed without any repaint.
    ASSERT_NE(darkGround, lightGround);
    // Renders the section list afresh and reads one pixel near its lower left corner, 4 in and 4
    // up. Setting the top byte on both sides of the comparison makes colours match whatever alpha
    // they carry: 0x00202020 and 0xFF202020 count as the same.
    const auto ground = [window] {
        const QImage shown = window->sectionList()->grab().toImage();
        return shown.pixel(4, shown.height() - 4) | 0xFF000000u;
    };
    EXPECT_EQ(ground(), darkGround | 0xFF000000u);

    DeskSegmented<bool> *theme = general->themeChoice();
    // Segment 1 is the light choice, as the next check shows. Its rectangle is in the control's
    // own coordinates, which is what the click expects.
    tap(theme, theme->segmentRect(1).center().toPoint());
    EXPECT_FALSE(state->dark());
    // The state changes at once, but the new colour may need some turns of the event loop, so it
    // is polled.
    EXPECT_TRUE(waitUntil([&] { return ground() == (lightGround | 0xFF000000u); }));
    // The panel was rebuilt with the new choice.
    EXPECT_FALSE(general->themeChoice()->value());
    EXPECT_TRUE(presenter.window());
}

TEST_F(SettingsWindowTest, TheGeneralPanelShowsTheLanguageAndTheDeviceName)
{
    SettingsWindow *window = open();
    auto *general = dynamic_cast<GeneralSettingsPanel *>(window->panel());
    ASSERT_TRUE(general);
    // No choice yet: the language the window speaks.
    EXPECT_EQ(general->languagePicker()->label(), u"English"_s);
    EXPECT_EQ(general->findChild<QLabel *>(u"settings-device-name"_s)->text(), u"Studio PC"_s);

    // The menu is closed with a position, not a code. Looking the position up in menuOrder() keeps
    // the test right when the languages are reordered.
    general->languagePicker()->openMenu()->closeWith(UiLanguagePicker::menuOrder().indexOf(u"uk"_s));
    EXPECT_EQ(state->localeOverride(), u"uk"_s);
    EXPECT_EQ(general->languagePicker()->currentCode(), u"uk"_s);
    EXPECT_EQ(general->languagePicker()->label(), u"Українська"_s);
}

TEST_F(SettingsWindowTest, ALanguageChosenInTheWindowRebuildsItsPanel)
{
    // The root follows the state's language, as the app's root does: ahead
    // of the panels, which hear the change after the window was rebuilt.
    QObject::connect(state.get(), &Observable::changed, &root, [this] {
        // Qt calls slots in the order they were connected. Made before open(), this connection
        // runs ahead of those the window makes, so a panel rebuilt for the change already finds
        // the new locale. Without a choice the root speaks English.
        l10n::LocalizationScope::of(&root)->update(
            l10n::DeskLocale::parse(state->localeOverride().value_or(u"en"_s)));
    });
    SettingsWindow *window = open();
    // Kept only to compare addresses; the panel behind it may be deleted by the choice below.
    QWidget *before = window->panel();
    auto *general = dynamic_cast<GeneralSettingsPanel *>(window->panel());
    general->languagePicker()->openMenu()->closeWith(UiLanguagePicker::menuOrder().indexOf(u"de"_s));
    EXPECT_EQ(l10n::LocalizationScope::of(window)->locale().language, u"de"_s);
    EXPECT_NE(window->panel(), before);
    auto *shown = dynamic_cast<GeneralSettingsPanel *>(window->panel());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->languagePicker()->label(), u"Deutsch"_s);
    EXPECT_EQ(window->section(), SettingsSection::general);
}

TEST_F(SettingsWindowTest, TheLabSwitchesWriteTheirFlags)
{
    // Each row ties a switch to the flag it sets and the key it is stored under, through member
    // pointers, so one loop covers them all.
    struct Case {
        DeskToggle *(LabsSettingsPanel::*toggle)() const;
        bool (DesktopAppState::*flag)() const;
        QStringView key;
    };
    const Case cases[] = {
        {&LabsSettingsPanel::montageSwitch, &DesktopAppState::labsMontage, DesktopAppState::labsMontageKey},
        {&LabsSettingsPanel::notionSwitch, &DesktopAppState::labsNotion, DesktopAppState::labsNotionKey},
        {&LabsSettingsPanel::voiceTuningSwitch, &DesktopAppState::labsVoiceTuning,
         DesktopAppState::labsVoiceTuningKey},
    };
    SettingsWindow *window = open(SettingsSection::labs);
    auto *labs = dynamic_cast<LabsSettingsPanel *>(window->panel());
    ASSERT_TRUE(labs);
    // The window stays open throughout, so switches turned on earlier remain on; each flag must
    // still start as off. The toggle is asked for again after the tap in case the panel was
    // rebuilt.
    for (const Case &c : cases) {
        EXPECT_FALSE((labs->*c.toggle)()->value());
        tap((labs->*c.toggle)());
        EXPECT_TRUE(((*state).*c.flag)()) << c.key.toString().toStdString();
        EXPECT_EQ(preferences.getBool(c.key.toString()), true);
        EXPECT_TRUE((labs->*c.toggle)()->value());
    }
}

// Starts the root in German, so the picker's fallback can be told from the English default.
class LegacyLanguageTest : public SettingsWindowFixture
{
protected:
    LegacyLanguageTest() : SettingsWindowFixture(u"de") {}
};

TEST_F(LegacyLanguageTest, ThePickerShowsTheCurrentCodeOfTheLanguage)
{
    // Builds a short-lived panel on each call and reads the state the fixture holds at that
    // moment, so replacing the state below is enough to test another start. The values are copied
    // out before the panel goes.
    const auto picked = [this] {
        GeneralSettingsPanel panel(*state, {}, &root);
        return std::pair{panel.currentLanguage(), panel.languagePicker()->label()};
    };
    // The window's own language while none is chosen.
    EXPECT_EQ(picked(), (std::pair{u"de"_s, u"Deutsch"_s}));
    // A stored retired code is read in its current form.
    resultOf(preferences.setText(DesktopAppState::localeKey.toString(), u"iw"_s));
    drainEvents();
    // A new state over the same preferences stands for the next start of the app, which reads the
    // stored code. The old one goes with its last owner, and the fixture's theme connection with
    // it.
    state = std::make_shared<DesktopAppState>(preferences);
    // The stored "iw" comes back as "he", and the label for it is the code in capitals, "HE".
    EXPECT_EQ(picked(), (std::pair{u"he"_s, u"HE"_s}));
}

} // namespace
