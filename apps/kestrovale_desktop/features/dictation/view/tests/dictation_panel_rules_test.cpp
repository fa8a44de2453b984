/*
 * Checks by table the plain functions behind the dictation panel: its opening language, the
 * language at a caret, where long text is cut, how the application's state maps to a dictation's,
 * and which notice a failure brings. A loop in most tests runs the rows under SCOPED_TRACE, so a
 * failing row is reported by its name or values. The notice tests share a fixture whose widget
 * carries the English texts, because expected messages are partly built with localized helpers.
 */
#include "kestrovale/dictation_view/dictation_notice.h"
#include "kestrovale/dictation_view/dictation_panel_rules.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Fixes id, title, time and colour, so rows differ in text, language and pinning alone. The
// default `en` is not pinned, and an unpinned code is no answer when the text itself decides
// nothing.
Script scriptOf(const QString &text, const QString &language = u"en"_s, bool pinned = false)
{
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = u"Talk"_s,
                               .languageCode = language,
                               .text = text,
                               .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                               .coverColor = 0xFF336699,
                               .primaryLanguagePinned = pinned});
}

// The stored choice wins if it is offered, then the system's language, then `en`. Stored `fr` with
// system `ru_RU` gives `ru`, as `fr` is not in the list.
TEST(DictationPanelRules, TheOpeningLanguageIsTheStoredOneThenTheSystemsThenEnglish)
{
    // Norwegian is listed as `no` alone, so `nb_NO` and `nn-NO` must both be mapped to it;
    // compared as they are, they would fall through to `en`.
    const QStringList offered{u"ru"_s, u"en"_s, u"de"_s, u"no"_s};
    const struct {
        const char *name;
        std::optional<QString> stored;
        QString system;
        QStringList offered;
        // `en` is the answer even where just `ru` is offered, so a result is no proof that the
        // language is in the list.
        QString expected;
    } rows[] = {
        {"stored and offered", u"de"_s, u"ru_RU"_s, offered, u"de"_s},
        {"stored no longer offered", u"fr"_s, u"ru_RU"_s, offered, u"ru"_s},
        {"nothing stored", std::nullopt, u"de_AT"_s, offered, u"de"_s},
        {"Bokmål", std::nullopt, u"nb_NO"_s, offered, u"no"_s},
        {"Nynorsk", std::nullopt, u"nn-NO"_s, offered, u"no"_s},
        {"system not offered", std::nullopt, u"fr_FR"_s, offered, u"en"_s},
        {"English even when not offered", u"fr"_s, u"fr_FR"_s, {u"ru"_s}, u"en"_s},
        {"an old code of the platform", std::nullopt, u"iw_IL"_s, {u"he"_s}, u"he"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dictationOpeningLanguage(row.stored, row.system, row.offered), row.expected);
    }
}

// The caret's paragraph is asked first. The script's language is the fallback when the paragraph
// decides nothing or names a language that is not offered, and if that fails too the answer is
// empty.
TEST(DictationPanelRules, TheLanguageAtACaretIsItsParagraphsBeforeTheScripts)
{
    // The English paragraph has 212 units and the German one 105, so the script as a whole reads
    // as English while its last paragraph reads as German. Keep that imbalance when changing the
    // texts, or the rows no longer show which of the two was asked.
    const QString english
        = u"Good evening and welcome to our little theatre, where tonight we read aloud. "
          "The whole company is here, and the doors will stay open until the very last word. "
          "Please take your seats and enjoy the evening with us."_s;
    const QString german = u"Guten Abend und herzlich willkommen in unserem kleinen Theater. "
                           "Heute lesen wir das ganze Stück laut vor."_s;
    const QString text = english + u"\n\n"_s + german;
    // The text has 212 + 2 + 105 = 319 units, so this caret is at 314, well inside the German
    // paragraph.
    const qsizetype inGerman = text.size() - 5;
    const QStringList both{u"en"_s, u"de"_s};
    const struct {
        const char *name;
        Script script;
        std::optional<qsizetype> offset;
        QStringList offered;
        std::optional<QString> expected;
    } rows[] = {
        {"the paragraph at the caret", scriptOf(text), inGerman, both, u"de"_s},
        {"no caret: the script's", scriptOf(text), std::nullopt, both, u"en"_s},
        {"the paragraph's not offered", scriptOf(text), inGerman, {u"en"_s}, u"en"_s},
        {"nothing offered", scriptOf(text), inGerman, {u"ru"_s}, std::nullopt},
        {"nothing decisive and not pinned", scriptOf(u"ok"_s), 1, both, std::nullopt},
        {"pinned needs no detection", scriptOf(u"ok"_s, u"de"_s, true), std::nullopt, both, u"de"_s},
        {"a caret beyond the paragraphs", scriptOf(english), 10'000, both, u"en"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dictationLanguageAt(row.script, row.offset, row.offered), row.expected);
    }
}

// The 5000 spaces fill the whole sample, so the German words are not looked at. The script's own
// `en` is offered but not returned, because it is not pinned.
TEST(DictationPanelRules, TheLanguageSampleStopsAt4096Units)
{
    // Decisive words only after the sample: the script's language cannot be told.
    const Script late = scriptOf(QString(5000, u' ')
                                 + u"Guten Abend und herzlich willkommen in unserem Theater."_s);
    EXPECT_EQ(dictationLanguageAt(late, std::nullopt, {u"de"_s, u"en"_s}), std::nullopt);
}

// The limit counts UTF-16 units, but the cut steps back to a grapheme boundary, so the result can
// be shorter: a limit of 6 on `ab` and the joined family leaves 2 units.
TEST(DictationPanelRules, TheFieldLimitCutsAtWholeGraphemes)
{
    // Three emoji of two units and two joiners of one make the 8. After `ab` the family ends at
    // 10, so a limit of 11 still takes the `c` and drops the `d`.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one grapheme, 8 units
    const struct {
        const char *name;
        QString text;
        qsizetype limit;
        QString expected;
    } rows[] = {
        {"short text untouched", u"abc"_s, 5, u"abc"_s},
        {"exactly the limit", u"abcde"_s, 5, u"abcde"_s},
        {"plain letters", u"abcdef"_s, 5, u"abcde"_s},
        {"inside a surrogate pair", u"abcd\U0001F600"_s, 5, u"abcd"_s},
        {"inside a joined emoji", u"ab"_s + family + u"c"_s, 6, u"ab"_s},
        {"after a joined emoji", u"ab"_s + family + u"cd"_s, 11, u"ab"_s + family + u"c"_s},
        {"a letter and its accent", u"abce\u0301"_s, 4, u"abc"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cutToDictationLimit(row.text, row.limit), row.expected);
    }
    // Without a second argument `dictationFieldLimit` applies. Plain letters are one unit each, so
    // the cut lands exactly on it.
    EXPECT_EQ(cutToDictationLimit(QString(dictationFieldLimit + 3, u'a')).size(), dictationFieldLimit);
}

// Losing the foreground turns active and inactive into `hidden`, but it must not override
// suspension, which is `paused` with the flag either way.
TEST(DictationPanelRules, TheAppsLifecycleMapsOntoDictations)
{
    const struct {
        Qt::ApplicationState application;
        bool foreground;
        DictationAppState expected;
    } rows[] = {
        {Qt::ApplicationActive, true, DictationAppState::resumed},
        {Qt::ApplicationActive, false, DictationAppState::hidden},
        {Qt::ApplicationInactive, true, DictationAppState::inactive},
        {Qt::ApplicationInactive, false, DictationAppState::hidden},
        {Qt::ApplicationHidden, true, DictationAppState::hidden},
        {Qt::ApplicationSuspended, true, DictationAppState::paused},
        {Qt::ApplicationSuspended, false, DictationAppState::paused},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.application << " foreground " << row.foreground);
        EXPECT_EQ(dictationAppStateOf(row.application, row.foreground), row.expected);
    }
}

class DictationNoticeRules : public testing::Test
{
protected:
    // Members are constructed before this body runs, so `root` exists and has its English scope
    // before `texts()` looks strings up through it.
    DictationNoticeRules() { l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en")); }
    const l10n::AppLocalizations &texts() const { return l10n::l10n(&root); }
    QWidget root;
};

// An error about a pack decides sentence and remedy ahead of the cause. Otherwise the cause
// decides, and `microphoneAlone`, `packsExist` and the platform choose between its variants.
TEST_F(DictationNoticeRules, EachFailureSaysWhyAndOffersTheRemedyThisSystemHas)
{
    const l10n::AppLocalizations &t = texts();
    // Dereferences the optional at once, so a cause used here must have a sentence of its own.
    const auto why = [&](VoiceCause cause) { return *deskVoiceWhy(t, cause, true); };
    const DictationError packFailure = SpeechPackFailure{.kind = ModelFailureKind::space};
    const DictationError wouldNotStart = ListeningError(SpeechModelStartFailure{.message = u"x"_s,
                                                                                .onDevice = true});
    const DictationError otherError = ListeningError(OtherListeningError{.message = u"x"_s});
    const auto win = SettingsPlatform::windows;
    const auto mac = SettingsPlatform::macos;
    const auto linuxDesktop = SettingsPlatform::linuxDesktop;
    const struct {
        const char *name;
        DictationFailure failure;
        SettingsPlatform platform;
        // An empty remedy means no button. For `dictationOff` the sentence is the same on the
        // three platforms, but just macOS gets a remedy.
        DictationNotice expected;
    } rows[] = {
        {"a pack failure wins over its cause",
         {.cause = VoiceCause::permission, .error = packFailure},
         win,
         {deskPackFailure(t, ModelFailureKind::space), VoiceRemedy::voice}},
        {"a pack that would not start",
         {.cause = VoiceCause::recogniserStopped, .error = wouldNotStart},
         win,
         {deskPackFailure(t, ModelFailureKind::load), VoiceRemedy::voice}},
        {"the microphone alone refused",
         {.cause = VoiceCause::permission, .microphoneAlone = true},
         win,
         {u"Microphone access is off. Turn it on to dictate."_s, VoiceRemedy::privacy}},
        {"speech refused",
         {.cause = VoiceCause::speechPermission},
         win,
         {why(VoiceCause::speechPermission), VoiceRemedy::privacy}},
        {"dictation off",
         {.cause = VoiceCause::dictationOff},
         mac,
         {why(VoiceCause::dictationOff), VoiceRemedy::dictation}},
        {"dictation off where Windows has no switch",
         {.cause = VoiceCause::dictationOff},
         win,
         {why(VoiceCause::dictationOff), std::nullopt}},
        {"dictation off where the system has no such page",
         {.cause = VoiceCause::dictationOff},
         linuxDesktop,
         {why(VoiceCause::dictationOff), std::nullopt}},
        {"microphone busy",
         {.cause = VoiceCause::microphoneBusy},
         win,
         {why(VoiceCause::microphoneBusy), VoiceRemedy::sound}},
        {"offline with packs",
         {.cause = VoiceCause::noConnection, .packsExist = true},
         win,
         {why(VoiceCause::noConnection) + u" A language pack works offline."_s, VoiceRemedy::voice}},
        {"offline without packs",
         {.cause = VoiceCause::noConnection},
         win,
         {why(VoiceCause::noConnection), std::nullopt}},
        {"language unavailable with packs",
         {.cause = VoiceCause::languageUnavailable, .packsExist = true},
         win,
         {why(VoiceCause::languageUnavailable) + u" Try a language pack or another engine in Settings."_s,
          VoiceRemedy::voice}},
        {"language unavailable without packs",
         {.cause = VoiceCause::languageUnavailable},
         win,
         {why(VoiceCause::languageUnavailable), std::nullopt}},
        {"any other cause",
         {.cause = VoiceCause::recogniserStopped, .error = otherError, .packsExist = true},
         win,
         {why(VoiceCause::recogniserStopped), std::nullopt}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dictationFailureNotice(t, row.failure, row.platform), row.expected);
    }
}

// Packs decide the extra sentence and the remedy together, so the text does not advise something
// the notice gives no way to reach.
TEST_F(DictationNoticeRules, TheDeafNoticeOffersTheVoiceSettingsOnlyWithPacks)
{
    const QString deaf = u"Kestrovale hears you but can't make out the words."_s;
    EXPECT_EQ(dictationDeafNotice(texts(), false), (DictationNotice{deaf, std::nullopt}));
    EXPECT_EQ(dictationDeafNotice(texts(), true),
              (DictationNotice{deaf + u" Try a language pack or another engine in Settings."_s,
                               VoiceRemedy::voice}));
    EXPECT_EQ(dictationRemedyLabel(texts(), VoiceRemedy::voice), u"Voice & engines"_s);
    EXPECT_EQ(dictationRemedyLabel(texts(), VoiceRemedy::privacy),
              l10n::PlatformStrings(texts()).platformOpenSystemSettings());
}

} // namespace
