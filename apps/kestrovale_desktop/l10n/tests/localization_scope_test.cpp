/*
 * Checks how a catalog installed on a root widget reaches the widgets below it and how it is
 * replaced while they are alive. Installing ties a scope to the root, and a lookup from a
 * descendant finds that root's catalog. A later update, or a LocaleChange event sent to the root,
 * resolves the locale again, and widgets hear of a new one through LanguageChange. Qt's own
 * translations belong to the application and not to a window, so they are checked through
 * QCoreApplication.
 */
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/locale_resolution.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

/// A widget that reads its catalog when told the language changed, as screens do.
class LabelledWidget : public QWidget
{
public:
    using QWidget::QWidget;
    QStringList seenLocales;

protected:
    // The catalog is read inside the handler, so the recorded name shows which catalog was in
    // place when the event arrived; telling widgets before the swap would record the old language.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            seenLocales.append(l10n(this).localeName());
        QWidget::changeEvent(event);
    }
};

DeskLocale language(const char16_t *code)
{
    return DeskLocale{.language = QString::fromUtf16(code)};
}

// translate() returns the source text when no installed translator knows it, which is why English
// expects plain "Cancel".
QString qtCancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

TEST(LocalizationScope, WidgetsBelowTheRootFindItsCatalog)
{
    QWidget root;
    auto *panel = new QWidget(&root);
    auto *button = new QWidget(panel);
    QWidget stray;
    // Without a scope above the widget, of() answers null, whereas l10n() ends the process.
    EXPECT_EQ(AppLocalizations::of(button), nullptr);

    LocalizationScope::install(&root, std::nullopt, {DeskLocale::parse(u"de_AT")});
    ASSERT_NE(AppLocalizations::of(button), nullptr);
    EXPECT_EQ(l10n(button).localeName(), u"de");
    // Addresses are compared, so this demands one shared catalog, not two equal ones.
    EXPECT_EQ(&l10n(panel), &l10n(&root));
    EXPECT_EQ(AppLocalizations::of(&stray), nullptr);
    EXPECT_EQ(AppLocalizations::of(nullptr), nullptr);
}

TEST(LocalizationScope, EachWindowSpeaksItsOwnLanguage)
{
    QWidget main;
    QWidget display;
    LocalizationScope::install(&main, language(u"fr"), {});
    // The start argument acts as the chosen language, so pl wins over the system's fr.
    LocalizationScope::install(&display, startArgumentLocale({u"locale=pl"_s}), {language(u"fr")});
    EXPECT_EQ(l10n(&main).localeName(), u"fr");
    EXPECT_EQ(l10n(&display).localeName(), u"pl");
}

TEST(LocalizationScope, ALanguageChangeSwapsTheCatalogBeforeTellingTheWidgets)
{
    QWidget root;
    auto *panel = new QWidget(&root);
    auto *label = new LabelledWidget(panel);
    LocalizationScope *scope = LocalizationScope::install(&root, language(u"en"), {});
    // Created after install, so the first resolution is not counted.
    const QSignalSpy changes(scope, &LocalizationScope::localeChanged);

    scope->update(language(u"fi"), {});
    // An assertion, because front() on an empty list is undefined.
    ASSERT_FALSE(label->seenLocales.isEmpty());
    EXPECT_EQ(label->seenLocales.front(), u"fi");
    EXPECT_EQ(changes.count(), 1);

    // The same resolved locale changes nothing; the system's list counts only
    // when no language is chosen. (Qt posts one more LanguageChange to every
    // window when its translations change: let it arrive first.)
    QCoreApplication::processEvents();
    label->seenLocales.clear();
    // The choice is still fi, so the new system list with de must cause neither an event nor a
    // signal.
    scope->update(language(u"fi"), {language(u"de")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(label->seenLocales.isEmpty());
    EXPECT_EQ(changes.count(), 1);

    scope->update(std::nullopt, {DeskLocale::parse(u"nb_NO")});
    // value(0) gives an empty string if no event came, so the comparison fails without reading
    // past the end.
    EXPECT_EQ(label->seenLocales.value(0), u"no");
    EXPECT_EQ(l10n(label).localeName(), u"no");
    EXPECT_EQ(changes.count(), 2);
}

TEST(LocalizationScope, ASystemLocaleChangeResolvesAgainAndKeepsTheChoice)
{
    const QList<DeskLocale> system = systemPreferredLocales();
    const DeskLocale current = resolveDeskLocale(system, supportedLocales());
    // The machine's own locale is not known in advance, so a language different from it is picked:
    // fr if it resolves to de, otherwise de. Both windows start in that language, which makes a
    // change visible.
    const DeskLocale other = language(current.language == u"de" ? u"fr" : u"de");

    QWidget chosenRoot;
    LocalizationScope::install(&chosenRoot, other, {});
    QWidget systemRoot;
    LocalizationScope::install(&systemRoot, std::nullopt, {other});
    for (QWidget *root : {&chosenRoot, &systemRoot}) {
        QEvent change(QEvent::LocaleChange);
        // sendEvent() delivers before it returns, so the catalogs can be checked straight away.
        // The window without a choice must now follow the machine's list instead of the one given
        // at install.
        QCoreApplication::sendEvent(root, &change);
    }
    EXPECT_EQ(l10n(&chosenRoot).localeName(), other.language);
    EXPECT_EQ(l10n(&systemRoot).localeName(), current.language);
}

TEST(LocalizationScope, InstallingTwiceUpdatesTheScopeInPlace)
{
    QWidget root;
    LocalizationScope *first = LocalizationScope::install(&root, language(u"cs"), {});
    LocalizationScope *second = LocalizationScope::install(&root, language(u"sk"), {});
    EXPECT_EQ(first, second);
    EXPECT_EQ(l10n(&root).localeName(), u"sk");
}

TEST(LocalizationScope, LoadsQtsOwnTranslationsForTheLanguage)
{
    QWidget root;
    LocalizationScope *scope = LocalizationScope::install(&root, language(u"de"), {});
    EXPECT_EQ(qtCancel(), u"Abbrechen");
    // English must also take the German translator away; one left behind would still answer
    // "Abbrechen".
    scope->update(language(u"en"), {});
    EXPECT_EQ(qtCancel(), u"Cancel");
    scope->update(language(u"fr"), {});
    EXPECT_EQ(qtCancel(), u"Annuler");
}

TEST(LocalizationScopeDeathTest, L10nOutsideAnyWindowStopsWithAClearMessage)
{
    // The threadsafe style runs the test binary afresh for the child process instead of continuing
    // from a fork, which matters when threads may already be running. The object name is set
    // because the expected message contains it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QWidget stray;
            stray.setObjectName(u"strayPanel"_s);
            l10n(&stray);
        },
        "no catalog above QWidget \"strayPanel\"");
}
