/*
 * Checks the interface language picker: the order and labels of its menu, its check mark, what it
 * reports when a row is chosen, and that a click opens it. Most tests call openMenu() directly and
 * end the menu with closeWith(), which takes a row's index or nullopt for no choice. The last one
 * clicks the picker and has to look for the menu among the application's windows.
 */
#include "settings_window_fixture.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/settings_window/ui_language_picker.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class UiLanguagePickerTest : public SettingsWindowFixture
{};

TEST_F(UiLanguagePickerTest, TheMenuListsLatinNamesFirstWithAccentsFolded)
{
    // Folding puts Čeština between Català and Dansk, as if it were spelled Cestina; by plain code
    // points it would come after every name starting with an unaccented letter. Greek, Cyrillic,
    // Devanagari and Georgian names follow the Latin ones.
    const QStringList expected{
        u"Català"_s,       u"Čeština"_s,    u"Dansk"_s,      u"Deutsch"_s,   u"English"_s,  u"Español"_s,
        u"Euskara"_s,      u"Français"_s,   u"Hrvatski"_s,   u"Italiano"_s,  u"Magyar"_s,   u"Nederlands"_s,
        u"Norsk bokmål"_s, u"Oʻzbekcha"_s,  u"Polski"_s,     u"Português"_s, u"Română"_s,   u"Slovenčina"_s,
        u"Suomi"_s,        u"Svenska"_s,    u"Tiếng Việt"_s, u"Türkçe"_s,    u"Ελληνικά"_s, u"Кыргызча"_s,
        u"Русский"_s,      u"Українська"_s, u"Қазақша"_s,    u"हिन्दी"_s,     u"ქართული"_s,
    };
    UiLanguagePicker picker(u"cs"_s, {}, &root);
    DeskMenu *menu = picker.openMenu();
    QStringList labels;
    QStringList checked;
    for (const DeskMenuRow *row : menu->rows()) {
        labels.append(row->action().label);
        if (row->action().icon == u"check")
            checked.append(row->action().label);
    }
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(checked, QStringList{u"Čeština"_s});
    menu->closeWith(std::nullopt);
}

TEST_F(UiLanguagePickerTest, ALanguageWithoutACatalogShowsItsCodeAndNoCheck)
{
    struct Case {
        QString code;
        QString label;
    };
    // A code without a name of its own is shown in capitals, while no still gets the Norwegian
    // name.
    const Case cases[] = {{u"ja"_s, u"JA"_s}, {u"he"_s, u"HE"_s}, {u"no"_s, u"Norsk bokmål"_s}};
    for (const Case &c : cases) {
        UiLanguagePicker picker(c.code, {}, &root);
        EXPECT_EQ(picker.label(), c.label);
        DeskMenu *menu = picker.openMenu();
        int checks = 0;
        for (const DeskMenuRow *row : menu->rows())
            checks += row->action().icon == u"check" ? 1 : 0;
        // The expected count comes from languageCodes(), so a code outside that list must leave
        // every row unchecked.
        EXPECT_EQ(checks, UiLanguagePicker::languageCodes().contains(c.code) ? 1 : 0) << c.code.toStdString();
        menu->closeWith(std::nullopt);
    }
}

TEST_F(UiLanguagePickerTest, ChoosingReportsTheCodeEvenWhenItIsCurrentAndClosingChangesNothing)
{
    QStringList picked;
    UiLanguagePicker picker(
        u"de"_s, [&](const QString &code) { picked.append(code); }, &root);
    // Rows are chosen by index, so the code is first turned into its place in the menu order.
    const int german = int(UiLanguagePicker::menuOrder().indexOf(u"de"_s));
    // German is already current and must still be reported. The nullopt close after it adds
    // nothing, which leaves de and ka.
    picker.openMenu()->closeWith(german);
    picker.openMenu()->closeWith(std::nullopt);
    picker.openMenu()->closeWith(int(UiLanguagePicker::menuOrder().indexOf(u"ka"_s)));
    EXPECT_EQ(picked, (QStringList{u"de"_s, u"ka"_s}));
}

TEST_F(UiLanguagePickerTest, ATapOpensTheMenu)
{
    auto *picker = new UiLanguagePicker(u"en"_s, {}, &root);
    picker->move(20, 20);
    picker->show();
    tap(picker);
    DeskMenu *menu = nullptr;
    // The menu is a window of its own, so it is searched for among the top-level widgets; the
    // visibility test passes over menus already closed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<DeskMenu *>(widget); found && found->isVisible())
            menu = found;
    ASSERT_TRUE(menu);
    // This is the length of the expected list in the first test, so adding a language changes
    // both.
    EXPECT_EQ(menu->rows().size(), 29);
    menu->closeWith(std::nullopt);
}

} // namespace
