/*
 * Pins down the words and values that may appear in analytics events, by comparing fixed tables
 * with what the code returns. The tests go from single tokens to the token set, then to the check
 * on a value under its property name, the list of events with their properties, and the builders
 * whose output must fit that list. The last ones cover facts about the installation and the limits
 * on fault events. They work on plain values, with no client, clock or network.
 */
#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/analytics/install_context.h"
#include "kestrovale/analytics/voice_start_event.h"
#include "kestrovale/rirurozari/recognition_failure.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct TokenCase {
    QString token;
    QString expected;
};

TEST(WireTokens, MembersWithTokensOfTheirOwnUseThemAndTheRestTheirSnakeCaseName)
{
    // Spelled-out tokens such as "lt_7d", "gdocs" and "1" stand beside derived ones such as
    // "demo_edited" from demoEdited. A renamed member changes its derived token and so the data
    // sent, which these rows would catch.
    const TokenCase rows[] = {
        {wireToken(SinceInstall::withinWeek), QStringLiteral("lt_7d")},
        {wireToken(AudibleInput::underTenSeconds), QStringLiteral("lt_10s")},
        {wireToken(ScriptOrigin::googleDocs), QStringLiteral("gdocs")},
        {wireToken(ScriptOrigin::demoEdited), QStringLiteral("demo_edited")},
        {wireToken(SlowReadCount::one), QStringLiteral("1")},
        {wireToken(MicGap::twelveOrMore), QStringLiteral("gte_12s")},
        {wireToken(PermissionAsked::nearbyDevices), QStringLiteral("nearby_devices")},
        {wireToken(ScreenDialResult::deliveredDegraded), QStringLiteral("delivered_degraded")},
        {wireToken(LanguageSearchSurface::appLanguage), QStringLiteral("app_language")},
        {wireToken(ReadOutcome::wentNowhere), QStringLiteral("went_nowhere")},
        {tokenOf(EngineTrigger::languageSwitch), QStringLiteral("switch")},
        {tokenOf(EngineFault::fellBack), QStringLiteral("fell_back")},
    };
    for (const TokenCase &row : rows)
        EXPECT_EQ(row.token, row.expected);
}

TEST(WireTokens, TheSetHoldsEveryEnumTokenAndFailureCodeButNoMemberNameThatIsNoToken)
{
    const QSet<QString> &tokens = analyticsWireTokens();
    for (const QString &code : RecognitionFailure::knownCodes())
        EXPECT_TRUE(tokens.contains(code)) << code.toStdString();
    // A fixed count, so adding or removing a failure code fails here until the number is changed
    // on purpose.
    EXPECT_EQ(RecognitionFailure::knownCodes().size(), 33);
    for (const char *token :
         {"t-one", "std", "NSPOSIXErrorDomain", "speech_to_text", "microphone_busy", "lt_7d", "gte_10",
          "karaoke", "nearby_devices", "listening", "unknown", "8_12s"})
        EXPECT_TRUE(tokens.contains(QString::fromLatin1(token))) << token;
    // Member names are refused when their token is spelled differently: withinWeek is sent as
    // "lt_7d". "Error_no_match" differs from a real code only in its capital, so the lookup must
    // respect case.
    for (const char *name :
         {"withinWeek", "googleDocs", "tOne", "languageSwitch", "free text", "Error_no_match"})
        EXPECT_FALSE(tokens.contains(QString::fromLatin1(name))) << name;
}

struct AdmissionCase {
    const char *name;
    OrderedJson value;
    bool admissible;
};

// Pairs a value with the property name it is offered under, because the name decides the rule:
// "en-US" passes as lang, and a 22-character key passes as previous_person_key without being a
// listed token.
class Admissibility : public ::testing::TestWithParam<AdmissionCase>
{};

TEST_P(Admissibility, AdmitsOnlyClosedValues)
{
    EXPECT_EQ(isAdmissibleAnalyticsValue(QString::fromLatin1(GetParam().name), GetParam().value),
              GetParam().admissible);
}

// Language tags need their exact case, so "en-us" fails. Numbers must be finite, since JSON has no
// form for infinity or NaN. Null, lists and objects are refused whatever they hold. A person key
// has 22 or 32 characters: 31 fails, and so does a 22-character one that contains a plus sign.
INSTANTIATE_TEST_SUITE_P(
    Values, Admissibility,
    ::testing::Values(AdmissionCase{"lang", "en-US", true}, AdmissionCase{"lang", "en-us", false},
                      AdmissionCase{"lang", "unknown", true}, AdmissionCase{"code", "eng", true},
                      AdmissionCase{"code", "EN", false}, AdmissionCase{"since_install", "lt_7d", true},
                      AdmissionCase{"since_install", "withinWeek", false},
                      AdmissionCase{"outcome", "Dear diary, my script", false},
                      AdmissionCase{"outcome", "/home/someone/script.md", false},
                      AdmissionCase{"fault_code", "error_no_match", true}, AdmissionCase{"seconds", 12, true},
                      AdmissionCase{"pct_traversed", 0.5, true},
                      AdmissionCase{"pct_traversed", std::numeric_limits<double>::infinity(), false},
                      AdmissionCase{"pct_traversed", std::numeric_limits<double>::quiet_NaN(), false},
                      AdmissionCase{"offline", true, true}, AdmissionCase{"offline", nullptr, false},
                      AdmissionCase{"mode", OrderedJson::array({"rirurozari"}), false},
                      AdmissionCase{"mode", OrderedJson::object(), false},
                      AdmissionCase{"previous_person_key", "abcdefghijklmnopqrstuv", true},
                      AdmissionCase{"previous_person_key", "abcdefghijklmnopqrstuvwxyz012345", true},
                      AdmissionCase{"previous_person_key", "abcdefghijklmnopqrstuvwxyz01234", false},
                      AdmissionCase{"previous_person_key", "abcdefghijklmnopqrstu+", false},
                      AdmissionCase{"previous_person_key", true, false}));

TEST(AllowList, ListsTheEventsThisAppSendsWithTheirProperties)
{
    const auto &allowed = analyticsAllowList();
    // Looking up an unknown event also gives an empty list, so the next line is needed to show
    // that app_opened is listed, with no properties.
    EXPECT_EQ(allowed.value(QStringLiteral("app_opened")), QStringList{});
    EXPECT_TRUE(allowed.contains(QStringLiteral("app_opened")));
    EXPECT_EQ(allowed.value(QStringLiteral("cast_received")), QStringList{QStringLiteral("from_kind")});
    EXPECT_EQ(allowed.value(QStringLiteral("voice_start")),
              (QStringList{QStringLiteral("engine"), QStringLiteral("outcome")}));
    EXPECT_FALSE(allowed.contains(QStringLiteral("script_text")));
    // Checks builders against the list, so a property added to one of these builders but not to
    // the list fails here instead of being silently left out of uploads.
    for (const AnalyticsEvent &event :
         {appOpenedEvent(), castReceivedEvent(ScreenKind::tv),
          modelDownloadEvent(QStringLiteral("de_de"), 5, ModelDownloadOutcome::failed),
          voiceStartEvent(QStringLiteral("t-one"), VoiceStartOutcome::listening)}) {
        ASSERT_TRUE(allowed.contains(event.name)) << event.name.toStdString();
        for (const QString &property : event.properties.keys())
            EXPECT_TRUE(allowed.value(event.name).contains(property)) << property.toStdString();
    }
}

TEST(Events, BuildersGiveTheirNamesAndTokens)
{
    EXPECT_EQ(castReceivedEvent(ScreenKind::unknown).properties,
              (QVariantMap{{QStringLiteral("from_kind"), QStringLiteral("unknown")}}));
    EXPECT_TRUE(appOpenedEvent().properties.isEmpty());
    // The language goes in as "de_de" and comes out as "de-DE", the form that passes the value
    // check for lang.
    const AnalyticsEvent download = modelDownloadEvent(QStringLiteral("de_de"), 1234,
                                                       ModelDownloadOutcome::finished);
    EXPECT_EQ(download.name, QStringLiteral("model_download"));
    EXPECT_EQ(download.properties,
              (QVariantMap{{QStringLiteral("lang"), QStringLiteral("de-DE")},
                           {QStringLiteral("bytes"), qint64(1234)},
                           {QStringLiteral("outcome"), QStringLiteral("finished")}}));
    // The form for computers drops language and size and leaves the outcome.
    EXPECT_EQ(download.onComputer().properties,
              (QVariantMap{{QStringLiteral("outcome"), QStringLiteral("finished")}}));
    EXPECT_EQ(voiceStartEvent(QStringLiteral("std"), VoiceStartOutcome::refused).properties,
              (QVariantMap{{QStringLiteral("engine"), QStringLiteral("std")},
                           {QStringLiteral("outcome"), QStringLiteral("refused")}}));
}

// The first three optionals are the raw inputs and the last three what must remain of them; an
// empty one means the fact is left out.
struct ContextCase {
    const char *label;
    std::optional<QString> country;
    std::optional<QString> osVersion;
    std::optional<QString> language;
    std::optional<QString> expectedCountry;
    std::optional<QString> expectedVersion;
    std::optional<QString> expectedLanguage;
};

TEST(InstallContext, TakesTextFactsOnlyInTheirShape)
{
    // Text that does not fit is dropped, not repaired, so a host name can't slip through as a
    // country. "de" is raised to "DE" and "pt_br" becomes "pt-BR", but "1234" and "v1" are no
    // versions. "unknown" is refused as a language here, although it passes as an event's lang
    // value.
    const ContextCase rows[] = {
        {"well formed", u"de"_s, u"12"_s, u"pt_br"_s, u"DE"_s, u"12"_s, u"pt-BR"_s},
        {"a host name as country", u"my-laptop"_s, u"1234"_s, u"english"_s, {}, {}, {}},
        {"absent", {}, {}, {}, {}, {}, {}},
        {"digits as country, letters as version", u"12"_s, u"v1"_s, u"unknown"_s, {}, {}, {}},
    };
    for (const ContextCase &row : rows) {
        // Emulation is given as true with no architecture, and the flag must then come back empty.
        const auto context = AnalyticsInstallContext::of(row.country, std::nullopt, true, std::nullopt,
                                                         AnalyticsOsName::linux, row.osVersion, row.language);
        EXPECT_EQ(context.country, row.expectedCountry) << row.label;
        EXPECT_EQ(context.osVersion, row.expectedVersion) << row.label;
        EXPECT_EQ(context.language, row.expectedLanguage) << row.label;
        EXPECT_EQ(context.emulated, std::nullopt) << row.label << ": no architecture, no emulation flag";
    }
    // The counterpart to the loop: with an architecture known, the same flag is kept.
    const auto known = AnalyticsInstallContext::of({}, AnalyticsCpuArch::arm64, true, {}, {}, {}, {});
    EXPECT_EQ(known.emulated, true);
    EXPECT_EQ(analyticsOsNameFromPlatformName(QStringLiteral("linux")), AnalyticsOsName::linux);
    // A platform name without a match gives no value and is not passed on as text.
    EXPECT_EQ(analyticsOsNameFromPlatformName(QStringLiteral("haiku")), std::nullopt);
}

TEST(EngineFaultEvent, RetriesAreClampedAndTheOnComputerFormHasNoLanguageOrSeconds)
{
    // Retries are held between 0 and 3: 7 becomes 3, -1 becomes 0, and 2 stays as it is.
    for (const auto &[given, sent] : {std::pair{7, 3}, std::pair{-1, 0}, std::pair{2, 2}}) {
        EngineFaultObservation observation;
        // Set so that the missing lang below comes from onComputer and not from an empty field.
        observation.language = QStringLiteral("en_us");
        observation.retries = given;
        const AnalyticsEvent event = observation.toEvent().onComputer();
        EXPECT_EQ(event.properties.value(QStringLiteral("retries")), sent);
        EXPECT_FALSE(event.properties.contains(QStringLiteral("lang")));
        EXPECT_FALSE(event.properties.contains(QStringLiteral("engine_seconds")));
    }
}

} // namespace
} // namespace kestrovale
