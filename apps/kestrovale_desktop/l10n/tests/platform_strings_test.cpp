/*
 * Checks the wording PlatformStrings gives on the platform it is compiled for, in every supported
 * language. Each test fetches a catalog, wraps it in PlatformStrings and compares the texts with
 * catalog messages or with fixed English. A shared table of members lets the broad tests run each
 * listed text through each language and look for words that do not belong. Q_OS_WIN selects some
 * expectations at compile time, so a single build runs only one platform's share of them.
 */
#include "kestrovale/l10n/platform_strings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

// value() is called on an rvalue so that the unique_ptr, which cannot be copied, is moved out to
// the caller. The codes passed in come from supportedLanguageCodes() or are the literal en.
std::unique_ptr<AppLocalizations> catalogFor(const QString &code)
{
    return std::move(lookupAppLocalizations(DeskLocale::parse(code))).value();
}

struct Member {
    // Used only in failure messages, where the text alone would not tell which member produced it.
    const char *name;
    // std::function calls a pointer to a member function on its first argument, so plain members
    // and the lambdas that supply a sample value share one signature.
    std::function<QString(const PlatformStrings &)> text;
};

// Every member, the two methods with a sample value.
const std::vector<Member> &members()
{
    // Built once, on the first call. The table is kept by hand: a member of PlatformStrings that
    // is not entered here escapes the tests that loop over it. Sample values must not contain a
    // word those tests forbid, or the value itself would fail them.
    static const std::vector<Member> all = {
        {"launchThisComputer", &PlatformStrings::launchThisComputer},
        {"devicesThisComputer", &PlatformStrings::devicesThisComputer},
        {"railThisComputer", &PlatformStrings::railThisComputer},
        {"sendFromThisComputer", &PlatformStrings::sendFromThisComputer},
        {"cardMenuCopyToThisComputer", &PlatformStrings::cardMenuCopyToThisComputer},
        {"cardMenuMoveToThisComputer", &PlatformStrings::cardMenuMoveToThisComputer},
        {"platformTransferCopiedHere",
         [](const PlatformStrings &s) { return s.platformTransferCopiedHere(u"Evening news"_s); }},
        {"platformMediaPoolExport", &PlatformStrings::platformMediaPoolExport},
        {"platformLinkFailedLocally", &PlatformStrings::platformLinkFailedLocally},
        {"platformDeviceRenameHint", &PlatformStrings::platformDeviceRenameHint},
        {"platformDevicesSubtitle", &PlatformStrings::platformDevicesSubtitle},
        {"platformSharingSubtitle", &PlatformStrings::platformSharingSubtitle},
        {"platformScreenRigTextSizeHint", &PlatformStrings::platformScreenRigTextSizeHint},
        {"platformRemotePenSuspended", &PlatformStrings::platformRemotePenSuspended},
        {"platformRemoteMirrorBanner",
         [](const PlatformStrings &s) { return s.platformRemoteMirrorBanner(u"Studio iPad"_s); }},
        {"platformRemoteDraftConflict", &PlatformStrings::platformRemoteDraftConflict},
        {"platformEditorExportProxyBody", &PlatformStrings::platformEditorExportProxyBody},
        {"platformRecordSignpostBody", &PlatformStrings::platformRecordSignpostBody},
        {"platformOpenSystemSettings", &PlatformStrings::platformOpenSystemSettings},
        {"platformShortcutsSubtitle", &PlatformStrings::platformShortcutsSubtitle},
        {"platformShortcutsRecordingHint", &PlatformStrings::platformShortcutsRecordingHint},
        {"platformShortcutsNeedsModifier", &PlatformStrings::platformShortcutsNeedsModifier},
        {"platformAiOwnKeyDetail", &PlatformStrings::platformAiOwnKeyDetail},
        {"platformAiSettingsNotice", &PlatformStrings::platformAiSettingsNotice},
        {"platformVoiceModelsWhenUsed", &PlatformStrings::platformVoiceModelsWhenUsed},
        {"platformEngineFooterSolePack", &PlatformStrings::platformEngineFooterSolePack},
        {"platformTipMirror", &PlatformStrings::platformTipMirror},
        {"platformSpeechDictationOff", &PlatformStrings::platformSpeechDictationOff},
    };
    return all;
}

} // namespace

TEST(PlatformStrings, TheThreeNamesOfThisComputerAreOneText)
{
    // All three are held against the same catalog message, so they must agree in each language and
    // not just in English. The catalog is declared before the strings and so outlives them in each
    // pass.
    for (const QString &code : supportedLanguageCodes()) {
        const auto catalog = catalogFor(code);
        const PlatformStrings strings(*catalog);
        EXPECT_EQ(strings.railThisComputer(), catalog->devicesThisMacWindows()) << code.toStdString();
        EXPECT_EQ(strings.launchThisComputer(), catalog->devicesThisMacWindows()) << code.toStdString();
        EXPECT_EQ(strings.devicesThisComputer(), catalog->devicesThisMacWindows()) << code.toStdString();
    }
    // The loop would still pass if the shared message were wrong, so the English wording is fixed
    // here.
    EXPECT_EQ(PlatformStrings(*catalogFor(u"en"_s)).railThisComputer(), u"This computer");
}

TEST(PlatformStrings, InsertedValuesStandWhereTheMessagePutsThem)
{
    const auto en = catalogFor(u"en"_s);
    const PlatformStrings strings(*en);
    struct Case {
        QString actual;
        QString expected;
    };
    // Inserted text is not scanned for placeholders again: " {1} " appears as it is, with its own
    // spaces beside those of the message. An empty value leaves the surrounding text untouched,
    // hence the two spaces after "Mirrors" and the empty pair of quotes. The number 42 and an
    // invalid QVariant show that the argument need not be a string.
    const Case cases[] = {
        {strings.platformRemoteMirrorBanner(u"Studio iPad"_s),
         u"Mirrors Studio iPad \u2014 read-only here. Copy to this computer to edit."_s},
        {strings.platformRemoteMirrorBanner(u" {1} "_s),
         u"Mirrors  {1}  \u2014 read-only here. Copy to this computer to edit."_s},
        {strings.platformRemoteMirrorBanner(QString()),
         u"Mirrors  \u2014 read-only here. Copy to this computer to edit."_s},
        // A value of any kind is shown by its text form, between curly quotes.
        {strings.platformTransferCopiedHere(u"Evening news"_s),
         u"Copied \u201CEvening news\u201D to this computer"_s},
        {strings.platformTransferCopiedHere(42), u"Copied \u201C42\u201D to this computer"_s},
        {strings.platformTransferCopiedHere(QVariant()), u"Copied \u201C\u201D to this computer"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(PlatformStrings, TextsThatHoldEverywhereAreTheCatalogsMessages)
{
    const auto en = catalogFor(u"en"_s);
    const PlatformStrings strings(*en);
    // These comparisons stand outside any platform condition, so the messages whose names end in
    // Windows must be the ones shown on the other platforms too.
    EXPECT_EQ(strings.platformShortcutsRecordingHint(), en->shortcutsRecordingHintWindows());
    EXPECT_EQ(strings.platformShortcutsNeedsModifier(), en->shortcutsNeedsModifierWindows());
    EXPECT_EQ(strings.platformSharingSubtitle(), en->sharingSubtitleWindows());
    EXPECT_EQ(strings.platformEngineFooterSolePack(), en->engineFooterSolePackWindows());
    EXPECT_EQ(strings.cardMenuCopyToThisComputer(), u"Copy to this computer");
}

TEST(PlatformStrings, EveryMemberNamesOnlyThePlatformItIsBuiltFor)
{
#if defined(Q_OS_WIN)
    const QString otherPlatform = u"Linux"_s;
#else
    // Covers every build that is not for Windows, not Linux alone.
    const QString otherPlatform = u"Windows"_s;
#endif
    for (const QString &code : supportedLanguageCodes()) {
        const auto catalog = catalogFor(code);
        const PlatformStrings strings(*catalog);
        for (const Member &member : members()) {
            const QString text = member.text(strings);
            // An empty text would pass the search below, so it is ruled out separately.
            EXPECT_FALSE(text.isEmpty()) << code.toStdString() << " " << member.name;
            // The search ignores case and word boundaries, so outside Windows even the ordinary
            // English word "windows" in a text fails.
            EXPECT_FALSE(text.contains(otherPlatform, Qt::CaseInsensitive))
                << code.toStdString() << " " << member.name;
        }
    }
}

#if !defined(Q_OS_WIN)
TEST(PlatformStrings, OnLinuxTheTwoWindowsTextsHaveLinuxWording)
{
    const auto en = catalogFor(u"en"_s);
    const PlatformStrings strings(*en);
    EXPECT_EQ(strings.platformOpenSystemSettings(), u"Open system settings");
    EXPECT_EQ(strings.platformAiSettingsNotice(), en->aiSettingsNoticeLinux());
    // The line above only shows that the right message was picked; this one shows that the message
    // really names Linux.
    EXPECT_TRUE(strings.platformAiSettingsNotice().contains(u"Linux"));
}

TEST(PlatformStrings, OnLinuxNoTextNamesAnotherSystemOrItsKeys)
{
    const QString otherSystems[] = {u"macOS"_s, u"Siri"_s, u"\u2318"_s, u"Windows"_s};
    for (const QString &code : supportedLanguageCodes()) {
        const auto catalog = catalogFor(code);
        const PlatformStrings strings(*catalog);
        for (const Member &member : members()) {
            const QString text = member.text(strings);
            // Each word is checked on its own and the full text is printed, so a failure shows the
            // language, the member and the offending word together.
            for (const QString &other : otherSystems)
                EXPECT_FALSE(text.contains(other, Qt::CaseInsensitive))
                    << code.toStdString() << " " << member.name << " names " << other.toStdString() << ": "
                    << text.toStdString();
        }
    }
}

#else
TEST(PlatformStrings, OnWindowsTheWindowsWordingIsShown)
{
    const auto en = catalogFor(u"en"_s);
    const PlatformStrings strings(*en);
    // The same member reads "Open system settings" in the other branch, so a change to its wording
    // has to be made in both expectations.
    EXPECT_EQ(strings.platformOpenSystemSettings(), u"Open Windows Settings");
    EXPECT_EQ(strings.platformAiSettingsNotice(), en->aiSettingsNoticeWindows());
}
#endif
