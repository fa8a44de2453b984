/*
 * Checks the texts that the compiled catalogs give for shortcuts, settings and window labels, and
 * that labels sharing a wording agree with each other. The tests reach a catalog through
 * catalogFor, which parses a language code and looks it up, or through english(), which keeps one
 * English catalog for the whole run. Expected texts are mostly written out in tables, so a wording
 * changed in the catalog has to be changed here too. The loops over supportedLanguageCodes()
 * compare two methods of the same catalog instead, or ask only for a text that is not empty. One
 * test branches on the support address that the build passes in as a macro.
 */
#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

// Gives the caller a catalog of its own. The lookup can fail, and the result is opened here
// without asking whether it did, so pass only codes the lookup supports.
std::unique_ptr<AppLocalizations> catalogFor(const QString &code)
{
    // A unique_ptr cannot be copied, so the result is handled as an rvalue and value() moves the
    // catalog out of it.
    return std::move(lookupAppLocalizations(DeskLocale::parse(code))).value();
}

// The catalog is built at the first call and kept until the program ends, so the reference stays
// valid from one test to the next.
const AppLocalizations &english()
{
    // Being local to the function, the catalog is looked up when a test first asks for it, not
    // while the program's globals are being set up.
    static const auto catalog = catalogFor(u"en"_s);
    return *catalog;
}

} // namespace

TEST(CatalogShortcutsSettingsShell, EnglishTextsAndInsertedValues)
{
    const AppLocalizations &en = english();
    // Both texts are made while the table is built, so each getter has already run when the loop
    // below starts comparing.
    struct Case {
        QString actual;
        QString expected;
    };
    // Empty arguments show that the fixed words around a value stay as they are: aboutVersion of
    // an empty text is "Version " with its last space. Of the day counts, 21 is there because the
    // plural rules of some languages put it with 1, while English must still say "21 days ago".
    // The last row has no written text; it asks that the note read the same for 6 as for 0.
    const Case cases[] = {
        // The key combination first, the current action between curly quotes.
        {en.shortcutsConflictBody(u"Ctrl+Alt+P"_s, u"Play / Pause"_s),
         u"Ctrl+Alt+P is bound to \u201CPlay / Pause\u201D. Reassign it to this action?"_s},
        {en.shortcutsConflictBody(QString(), QString()),
         u" is bound to \u201C\u201D. Reassign it to this action?"_s},
        {en.aboutVersion(u"2.4.1"_s), u"Version 2.4.1"_s},
        {en.aboutVersion(QString()), u"Version "_s},
        {en.appUpdateInstalled(u"2.4.1 (812)"_s), u"Installed: 2.4.1 (812)"_s},
        {en.appUpdateInstalled(QString()), u"Installed: "_s},
        // Minutes and hours read the same for every count; days take `one` for 1 only.
        {en.relMinutesAgo(1), u"1 min ago"_s},
        {en.relMinutesAgo(5), u"5 min ago"_s},
        {en.relHoursAgo(1), u"1 h ago"_s},
        {en.relHoursAgo(0), u"0 h ago"_s},
        {en.relDaysAgo(1), u"1 day ago"_s},
        {en.relDaysAgo(0), u"0 days ago"_s},
        {en.relDaysAgo(2), u"2 days ago"_s},
        {en.relDaysAgo(21), u"21 days ago"_s},
        {en.relJustNow(), u"just now"_s},
        {en.hkEdShuttleForwardHint(), u"Play forward \u2014 press again to speed up"_s},
        {en.shortcutsRecordingHintEditor(), u"Press any key or chord \u00B7 Esc cancels"_s},
        {en.crashAskDecline(), u"Don\u2019t send"_s},
        {en.sharingInternetUnavailable(), u"The internet relay isn't configured in this build."_s},
        {en.internetHelpBody(),
         u"When your devices are not on the same Wi\u2011Fi, they connect over the internet through Kestrovale's "
         u"encrypted relay."_s},
        {en.measurementLater(), u"You can change your mind at any time in Settings \u2192 Usage data."_s},
        {en.aboutAppName(), u"Kestrovale Desktop"_s},
        {en.tipRestoreWindow(), u"Restore"_s},
        {en.engineFooterOffline(), u"Downloaded models never need the internet."_s},
        {en.handoffLinkedDevicesNote(6), en.handoffLinkedDevicesNote(0)},
    };
    // EXPECT_EQ goes on after a failure and prints both texts, so one run shows every row that
    // differs and the texts themselves tell which row it is.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// The exact wording is held for English alone. The other languages must only give some text, so a
// translation can be reworded, or borrow the English one, without a change here.
TEST(CatalogShortcutsSettingsShell, TheCreditsNameTheTeamInEveryLanguage)
{
    EXPECT_EQ(english().aboutCredits(), u"Made by the Kestrovale team.");
    // The catalog is a temporary that lives until the end of the whole statement, so it is still
    // there while its text is checked.
    for (const QString &code : supportedLanguageCodes())
        EXPECT_FALSE(catalogFor(code)->aboutCredits().isEmpty()) << code.toStdString();
}

// The text has a fixed beginning and one of two endings, chosen by whether the build has a support
// address. With an address, a clause with "write to" follows "privacy policy" after a semicolon;
// without one, the sentence ends there with a full stop.
TEST(CatalogShortcutsSettingsShell, TheProcessorTextNamesOnlyTheConfiguredSupportAddress)
{
    const QString text = english().measurementProcessor();
    // QStringLiteral accepts only a string literal, so the macro must expand to a quoted string.
    // An empty one selects the first branch below.
    const QString address = QStringLiteral(KESTROVALE_TEST_SUPPORT_EMAIL);
    // The beginning is compared only as far as "privacy policy", without the punctuation after it,
    // because that is where the two endings part.
    EXPECT_TRUE(
        text.startsWith(u"They are stored for us by Amplitude, on its European servers, and each one asks "
                        u"Amplitude to work nothing out from your address. How long they are kept is in our "
                        u"privacy policy"))
        << text.toStdString();
    if (address.isEmpty()) {
        // No address is made up: the clause that would name one is left out.
        EXPECT_TRUE(text.endsWith(u"How long they are kept is in our privacy policy.")) << text.toStdString();
        // The ending alone would not show a piece of the address clause left earlier in the text,
        // so its two telling marks are looked for in the whole of it.
        EXPECT_FALSE(text.contains(u'@'));
        EXPECT_FALSE(text.contains(u"write to"));
    } else {
        // The address from the macro is put between the fixed words, so the catalog and this test
        // must be built with the same address, or this fails.
        EXPECT_TRUE(text.endsWith(u"; write to " + address + u" and yours are deleted sooner."))
            << text.toStdString();
    }
}

// Many labels share one text: three read "Connecting…" and three read "Close". The label's name is
// therefore carried in each row and printed on failure, since the text alone would not tell which
// one differs.
TEST(CatalogSharedLabels, EveryLabelGivesItsEnglishText)
{
    const AppLocalizations &en = english();
    // The name only feeds the failure message and is not compared with the getter beside it, so
    // keep the two in step when adding a row.
    struct Case {
        QString name;
        QString actual;
        QString expected;
    };
    // Two of these labels take a number and put it into their text: dictationWordsCount(12) gives
    // "12 words", and micPreparing(40) gives 40 with the percent sign supplied by the catalog.
    const Case cases[] = {
        {u"actionDone"_s, en.actionDone(), u"Done"_s},
        {u"actionSave"_s, en.actionSave(), u"Save"_s},
        {u"dialogCancel"_s, en.dialogCancel(), u"Cancel"_s},
        {u"actionSettings"_s, en.actionSettings(), u"Settings"_s},
        {u"consentNotNow"_s, en.consentNotNow(), u"Not now"_s},
        {u"askNotNow"_s, en.askNotNow(), u"Not now"_s},
        {u"roleScreen"_s, en.roleScreen(), u"Screen"_s},
        {u"devicesListTitle"_s, en.devicesListTitle(), u"Devices"_s},
        {u"addDeviceAction"_s, en.addDeviceAction(), u"Add a device"_s},
        {u"deviceStatusJoining"_s, en.deviceStatusJoining(), u"Connecting\u2026"_s},
        {u"deviceStatusReady"_s, en.deviceStatusReady(), u"Ready"_s},
        {u"deviceStatusOnline"_s, en.deviceStatusOnline(), u"Online"_s},
        {u"deviceStatusAway"_s, en.deviceStatusAway(), u"Offline"_s},
        {u"deviceDisconnect"_s, en.deviceDisconnect(), u"Disconnect"_s},
        {u"linkAddToMyDevices"_s, en.linkAddToMyDevices(), u"Add to My devices"_s},
        {u"nearbyTapToConnect"_s, en.nearbyTapToConnect(), u"Tap to connect"_s},
        {u"joinConnecting"_s, en.joinConnecting(), u"Connecting\u2026"_s},
        {u"pillConnecting"_s, en.pillConnecting(), u"Connecting\u2026"_s},
        {u"shellNotConnected"_s, en.shellNotConnected(), u"Not connected"_s},
        {u"receiveTexts"_s, en.receiveTexts(), u"Texts"_s},
        {u"mediaKindAudio"_s, en.mediaKindAudio(), u"Audio"_s},
        {u"mediaKindVideo"_s, en.mediaKindVideo(), u"Video"_s},
        {u"mediaRevealInFolder"_s, en.mediaRevealInFolder(), u"Reveal in folder"_s},
        {u"shellTexts"_s, en.shellTexts(), u"Texts"_s},
        {u"shellProjects"_s, en.shellProjects(), u"Projects"_s},
        {u"titlebarTheme"_s, en.titlebarTheme(), u"Theme"_s},
        {u"updateRequiredBadge"_s, en.updateRequiredBadge(), u"Update required"_s},
        {u"updateWindowAction"_s, en.updateWindowAction(), u"Update"_s},
        {u"transportReset"_s, en.transportReset(), u"Reset"_s},
        {u"transportSpeed"_s, en.transportSpeed(), u"Speed"_s},
        {u"transportFullScreen"_s, en.transportFullScreen(), u"Full screen"_s},
        {u"modeVoice"_s, en.modeVoice(), u"Voice"_s},
        {u"followAuto"_s, en.followAuto(), u"Auto"_s},
        {u"operatorAuto"_s, en.operatorAuto(), u"Auto"_s},
        {u"statusOffText"_s, en.statusOffText(), u"Off text"_s},
        {u"readingTextSize"_s, en.readingTextSize(), u"Text size"_s},
        {u"readingLineCenter"_s, en.readingLineCenter(), u"Center"_s},
        {u"readingThemeClassicName"_s, en.readingThemeClassicName(), u"Classic"_s},
        {u"readingModeKaraoke"_s, en.readingModeKaraoke(), u"Karaoke"_s},
        {u"readingRirurOzariing"_s, en.readingRirurOzariing(), u"Voice tracking"_s},
        {u"versionOriginal"_s, en.versionOriginal(), u"Original"_s},
        {u"proposalAccept"_s, en.proposalAccept(), u"Accept"_s},
        {u"aiScopeWholeScript"_s, en.aiScopeWholeScript(), u"Whole script"_s},
        {u"assistantPanelTitle"_s, en.assistantPanelTitle(), u"AI assistant"_s},
        {u"localNetworkOpenSettings"_s, en.localNetworkOpenSettings(), u"Open settings"_s},
        {u"exportScopeSelection"_s, en.exportScopeSelection(), u"Selection"_s},
        {u"recordConnectPhone"_s, en.recordConnectPhone(), u"Connect a phone"_s},
        {u"dictationWordsCount"_s, en.dictationWordsCount(12), u"12 words"_s},
        {u"micPreparing"_s, en.micPreparing(40), u"Preparing\u2026 40%"_s},
        {u"dictateAction"_s, en.dictateAction(), u"Dictate"_s},
        {u"modelLabel"_s, en.modelLabel(), u"Model"_s},
        {u"packPause"_s, en.packPause(), u"Pause"_s},
        {u"packRetry"_s, en.packRetry(), u"Retry"_s},
        {u"packRemove"_s, en.packRemove(), u"Remove"_s},
        {u"idCopied"_s, en.idCopied(), u"Copied"_s},
        {u"deviceNameField"_s, en.deviceNameField(), u"Device name"_s},
        {u"measurementShareSwitch"_s, en.measurementShareSwitch(), u"Share usage data"_s},
        {u"hkPlayPauseLabel"_s, en.hkPlayPauseLabel(), u"Play / Pause"_s},
        {u"labsMontageLabel"_s, en.labsMontageLabel(), u"Montage"_s},
        {u"cueOptional"_s, en.cueOptional(), u"Optional"_s},
        {u"windowClose"_s, en.windowClose(), u"Close"_s},
        {u"punctuationClose"_s, en.punctuationClose(), u"Close"_s},
        {u"sheetClose"_s, en.sheetClose(), u"Close"_s},
        {u"deleteAction"_s, en.deleteAction(), u"Delete"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name.toStdString();
}

// Each row calls two getters of one catalog, which must agree with each other and with the written
// text. The target may differ by language: packRetry goes with voiceModelRetry in English and
// Greek, but with aiTryAgain in German. Rows with an English text under another language, such as
// "Remove" for sv, hold only while that language borrows it, and need changing once it gets a
// translation.
TEST(CatalogSharedLabels, AnAliasFollowsItsTargetOrItsLanguagesException)
{
    using Getter = QString (AppLocalizations::*)() const;
    // The getters are member pointers, so a row can name a method before there is a catalog to
    // call it on. Only methods without arguments fit the Getter type.
    struct Case {
        QString language;
        Getter alias;
        Getter target;
        QString expected; // the language's text, or English while it borrows it
    };
    // The da row names the same method twice: it checks the Danish text itself, not that one label
    // follows another.
    const Case cases[] = {
        {u"en"_s, &AppLocalizations::updateWindowAction, &AppLocalizations::appUpdateAction, u"Update"_s},
        {u"fr"_s, &AppLocalizations::updateWindowAction, &AppLocalizations::appUpdateAction,
         u"Mettre à jour"_s},
        {u"de"_s, &AppLocalizations::updateWindowAction, &AppLocalizations::handoffRefresh,
         u"Aktualisieren"_s},
        {u"en"_s, &AppLocalizations::statusOffText, &AppLocalizations::statusOffScript, u"Off text"_s},
        {u"fr"_s, &AppLocalizations::statusOffText, &AppLocalizations::voiceAxisOffScript, u"Hors texte"_s},
        {u"en"_s, &AppLocalizations::packRetry, &AppLocalizations::voiceModelRetry, u"Retry"_s},
        {u"el"_s, &AppLocalizations::packRetry, &AppLocalizations::voiceModelRetry, u"Επανάληψη"_s},
        {u"de"_s, &AppLocalizations::packRetry, &AppLocalizations::aiTryAgain, u"Erneut versuchen"_s},
        {u"el"_s, &AppLocalizations::actionDone, &AppLocalizations::stationEnd, u"Τέλος"_s},
        {u"ca"_s, &AppLocalizations::actionDone, &AppLocalizations::sourcePickerDone, u"Fet"_s},
        {u"en"_s, &AppLocalizations::mediaRevealInFolder, &AppLocalizations::mediaRevealInFinder,
         u"Reveal in folder"_s},
        {u"fr"_s, &AppLocalizations::mediaRevealInFolder, &AppLocalizations::clipShowInFinder,
         u"Afficher dans le dossier"_s},
        {u"fi"_s, &AppLocalizations::packRemove, &AppLocalizations::deleteAction, u"Poista"_s},
        {u"fi"_s, &AppLocalizations::voicePackRemove, &AppLocalizations::deleteAction, u"Poista"_s},
        {u"sv"_s, &AppLocalizations::voicePackRemove, &AppLocalizations::deviceRemove, u"Remove"_s},
        {u"ru"_s, &AppLocalizations::shortcutsCancel, &AppLocalizations::cancel, u"Cancel"_s},
        {u"pl"_s, &AppLocalizations::editorExportSelection, &AppLocalizations::aiScopeSelection,
         u"Selection"_s},
        {u"en"_s, &AppLocalizations::measurement, &AppLocalizations::measurementAccept,
         u"Share usage data"_s},
        {u"en"_s, &AppLocalizations::prompterModeAuto, &AppLocalizations::aiModelAuto, u"Auto"_s},
        {u"da"_s, &AppLocalizations::dictateAction, &AppLocalizations::dictateAction, u"Dikt\u00E9r"_s},
        {u"de"_s, &AppLocalizations::dictateAction, &AppLocalizations::newScriptDictate, u"Diktieren"_s},
    };
    for (const Case &c : cases) {
        // The local keeps the catalog alive for both calls below, since std::invoke only borrows
        // it.
        const auto catalog = catalogFor(c.language);
        const QString text = std::invoke(c.alias, *catalog);
        // The two checks tell two failures apart: this one fails when the alias stops following
        // its target, the next one when both change together.
        EXPECT_EQ(text, std::invoke(c.target, *catalog)) << c.language.toStdString();
        EXPECT_EQ(text, c.expected) << c.language.toStdString();
    }
}

// Agreement with the editor's reset is not enough, because it would also hold if both used the
// caption's word. So each language must keep its words for reset and restore apart as well; a
// language that translates both with one word fails here.
TEST(CatalogSharedLabels, TheTransportResetIsTheEditorsResetInEveryLanguage)
{
    // Not the window caption's "Restore", which the Czech and Greek rows once named.
    for (const QString &code : supportedLanguageCodes()) {
        const auto catalog = catalogFor(code);
        EXPECT_EQ(catalog->transportReset(), catalog->editorReset()) << code.toStdString();
        EXPECT_NE(catalog->transportReset(), catalog->tipRestoreWindow()) << code.toStdString();
    }
}

// A label that takes an argument has to pass it on and use the plural forms of its target, so it
// is compared over several numbers rather than one.
TEST(CatalogSharedLabels, MethodLabelsInsertLikeTheirTargets)
{
    const AppLocalizations &en = english();
    // The English text has a single form for all counts, so 1 takes "words" too.
    EXPECT_EQ(en.dictationWordsCount(1), u"1 words");
    EXPECT_EQ(en.micPreparing(0), u"Preparing\u2026 0%");
    EXPECT_EQ(en.micPreparing(100), u"Preparing\u2026 100%");
    for (const QString &code : supportedLanguageCodes()) {
        const auto catalog = catalogFor(code);
        // These counts reach different plural forms. In Russian, for example, 1 and 21 take `one`,
        // 2 takes `few`, and 0 and 5 take `many`, so a label that kept only one of its target's
        // forms would show up.
        for (const qint64 count : {0, 1, 2, 5, 21})
            EXPECT_EQ(catalog->dictationWordsCount(count), catalog->editorWordsCount(count))
                << code.toStdString();
        EXPECT_EQ(catalog->micPreparing(42), catalog->mediaPlayPreparing(42)) << code.toStdString();
    }
}
