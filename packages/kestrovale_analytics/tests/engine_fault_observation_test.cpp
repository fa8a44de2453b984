#include "kestrovale/analytics/engine_fault_observation.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

EngineFaultObservation observation(EngineFault kind)
{
    EngineFaultObservation made;
    made.kind = kind;
    made.language = QStringLiteral("pt_BR");
    made.engine = QStringLiteral("t-one");
    made.engineSeconds = 12;
    made.surface = FaultSurface::prompter;
    return made;
}

EngineFaultError failure(const char *code, std::optional<QString> detail = std::nullopt)
{
    return EngineFaultError{QString::fromLatin1(code), std::move(detail), std::nullopt};
}

struct DefectCase {
    const char *name;
    EngineFault kind;
    std::optional<QString> cause;
    std::optional<bool> modelOnDevice;
    std::optional<ReportTags> input;
    bool defect;
    bool seen;
};

class EngineFaultDefect : public ::testing::TestWithParam<DefectCase>
{};

TEST_P(EngineFaultDefect, SortsTheFaultAsOursOrTheUsers)
{
    const DefectCase &row = GetParam();
    EngineFaultObservation made = observation(row.kind);
    made.cause = row.cause;
    made.modelOnDevice = row.modelOnDevice;
    made.input = row.input;
    EXPECT_EQ(made.isDefect(), row.defect) << row.name;
    EXPECT_EQ(made.isSeen(), row.seen) << row.name;
}

const ReportTags withPeak{{QStringLiteral("input_rate"), QStringLiteral("48000")},
                          {QStringLiteral("input_peak_dbfs"), QStringLiteral("-12")}};
const ReportTags withoutPeak{{QStringLiteral("input_rate"), QStringLiteral("48000")}};

INSTANTIATE_TEST_SUITE_P(
    Kinds, EngineFaultDefect,
    ::testing::Values(
        DefectCase{"stalled without input", EngineFault::stalled, {}, {}, {}, false, false},
        DefectCase{"stalled without a peak", EngineFault::stalled, {}, {}, withoutPeak, false, false},
        DefectCase{"stalled with a peak", EngineFault::stalled, {}, {}, withPeak, true, true},
        DefectCase{"deaf", EngineFault::deaf, {}, {}, {}, true, true},
        DefectCase{"stop time-out", EngineFault::stopTimeout, {}, {}, {}, true, false},
        DefectCase{"worker overdue", EngineFault::workerOverdue, {}, {}, {}, true, false},
        DefectCase{"failed, no cause", EngineFault::failed, {}, {}, {}, true, true},
        DefectCase{"failed, stopped",
                   EngineFault::failed,
                   QStringLiteral("recogniser_stopped"),
                   {},
                   {},
                   true,
                   true},
        DefectCase{"fell back, deaf", EngineFault::fellBack, QStringLiteral("deaf"), {}, {}, true, false},
        DefectCase{"failed, permission",
                   EngineFault::failed,
                   QStringLiteral("permission"),
                   {},
                   {},
                   false,
                   false},
        DefectCase{"language, model here",
                   EngineFault::failed,
                   QStringLiteral("language_unavailable"),
                   true,
                   {},
                   true,
                   true},
        DefectCase{"language, model absent",
                   EngineFault::failed,
                   QStringLiteral("language_unavailable"),
                   false,
                   {},
                   false,
                   false},
        DefectCase{"language, unknown",
                   EngineFault::failed,
                   QStringLiteral("language_unavailable"),
                   {},
                   {},
                   false,
                   false},
        DefectCase{"too slow", EngineFault::modelTooSlow, {}, {}, {}, false, false},
        DefectCase{"near limit", EngineFault::nearLimit, {}, {}, {}, false, false},
        DefectCase{"focus failed", EngineFault::focusFailed, {}, {}, {}, false, false}),
    kestrovale::testing::RowName());

struct DetailCase {
    const char *detail;
    std::optional<FaultDomain> domain;
    std::optional<qint64> number;
};

class EngineFaultDetail : public ::testing::TestWithParam<DetailCase>
{};

TEST_P(EngineFaultDetail, ReadsTheSystemErrorOfThreePartsOnly)
{
    const EngineFaultObservation made = observation(EngineFault::failed)
                                            .because(QStringLiteral("recogniser_stopped"),
                                                     failure("error_audio_error",
                                                             QString::fromLatin1(GetParam().detail)),
                                                     true, 1, EngineTrigger::start);
    EXPECT_EQ(made.domain, GetParam().domain);
    EXPECT_EQ(made.faultNumber, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Details, EngineFaultDetail,
    ::testing::Values(DetailCase{"src/NSPOSIXErrorDomain/2", FaultDomain::posix, 2},
                      DetailCase{"src/kLSRErrorDomain/-11", FaultDomain::localRecogniser, -11},
                      DetailCase{"src/SomethingElse/7", FaultDomain::other, 7},
                      DetailCase{"src/NSPOSIXErrorDomain/x", FaultDomain::posix, std::nullopt},
                      DetailCase{"NSPOSIXErrorDomain/2", std::nullopt, std::nullopt},
                      DetailCase{"a/NSPOSIXErrorDomain/2/3", std::nullopt, std::nullopt}));

TEST(EngineFaultObservation, BecauseTakesTheCodeAndKeepsTheModelFlagOfErrorsWithoutOne)
{
    EngineFaultObservation made = observation(EngineFault::failed);
    made.modelOnDevice = true;
    const EngineFaultObservation byFailure = made.because(QStringLiteral("permission"),
                                                          failure("error_permission"), false, 2,
                                                          EngineTrigger::languageSwitch);
    EXPECT_EQ(byFailure.code, QStringLiteral("error_permission"));
    EXPECT_EQ(byFailure.firstCode, QStringLiteral("error_permission"));
    EXPECT_EQ(byFailure.cause, QStringLiteral("permission"));
    EXPECT_EQ(byFailure.heard, false);
    EXPECT_EQ(byFailure.retries, 2);
    EXPECT_EQ(byFailure.trigger, EngineTrigger::languageSwitch);
    EXPECT_EQ(byFailure.modelOnDevice, true);

    const EngineFaultObservation byPack = byFailure.because(
        QStringLiteral("language_unavailable"), EngineFaultError{std::nullopt, std::nullopt, false}, false, 0,
        EngineTrigger::start);
    EXPECT_FALSE(byPack.code);
    EXPECT_FALSE(byPack.firstCode);
    EXPECT_EQ(byPack.modelOnDevice, false);

    const EngineFaultObservation byNothing = byPack.because(std::nullopt, std::nullopt, true, 0,
                                                            EngineTrigger::none);
    EXPECT_FALSE(byNothing.cause);
    EXPECT_EQ(byNothing.modelOnDevice, false);
}

TEST(EngineFaultObservation, NamingAndDiagnosedReplaceOnlyWhatIsGiven)
{
    const EngineFaultObservation named
        = observation(EngineFault::stalled).naming(QStringLiteral("segmented"), FaultSurface::dictation);
    EXPECT_EQ(named.backend, QStringLiteral("segmented"));
    EXPECT_EQ(named.surface, FaultSurface::dictation);
    const EngineFaultObservation renamed = named.naming(std::nullopt, FaultSurface::voiceSource);
    EXPECT_EQ(renamed.backend, QStringLiteral("segmented"));
    EXPECT_EQ(renamed.surface, FaultSurface::voiceSource);

    const EngineFaultObservation first = renamed.diagnosed(7, withPeak, QStringLiteral("t-one-streaming"),
                                                           QStringLiteral("2025-09-08"), 40);
    const EngineFaultObservation second = first.diagnosed(9);
    EXPECT_EQ(second.audibleSeconds, 9);
    EXPECT_EQ(second.input, withPeak);
    EXPECT_EQ(second.pack, QStringLiteral("t-one-streaming"));
    EXPECT_EQ(second.packVersion, QStringLiteral("2025-09-08"));
    EXPECT_EQ(second.workerBusyPercent, 40);
}

TEST(EngineFaultObservation, ReportTagsComeInReportOrder)
{
    const EngineFaultObservation made
        = observation(EngineFault::failed)
              .naming(QStringLiteral("other"), FaultSurface::prompter)
              .because(QStringLiteral("recogniser_stopped"),
                       EngineFaultError{QStringLiteral("error_audio_error"),
                                        QStringLiteral("src/NSPOSIXErrorDomain/2"), true},
                       true, 1, EngineTrigger::heal)
              .diagnosed(3, withPeak, QStringLiteral("t-one-streaming"), QStringLiteral("v"), 55);
    const ReportTags expected{
        {QStringLiteral("lang"), QStringLiteral("pt_BR")},
        {QStringLiteral("engine"), QStringLiteral("t-one")},
        {QStringLiteral("surface"), QStringLiteral("prompter")},
        {QStringLiteral("backend"), QStringLiteral("other")},
        {QStringLiteral("code"), QStringLiteral("error_audio_error")},
        {QStringLiteral("first_code"), QStringLiteral("error_audio_error")},
        {QStringLiteral("cause"), QStringLiteral("recogniser_stopped")},
        {QStringLiteral("trigger"), QStringLiteral("heal")},
        {QStringLiteral("heard"), QStringLiteral("true")},
        {QStringLiteral("retries"), QStringLiteral("1")},
        {QStringLiteral("after_switch"), QStringLiteral("false")},
        {QStringLiteral("engine_seconds"), QStringLiteral("12")},
        {QStringLiteral("model_on_device"), QStringLiteral("true")},
        {QStringLiteral("system_error"), QStringLiteral("NSPOSIXErrorDomain/2")},
        {QStringLiteral("input_rate"), QStringLiteral("48000")},
        {QStringLiteral("input_peak_dbfs"), QStringLiteral("-12")},
        {QStringLiteral("audible_seconds"), QStringLiteral("3")},
        {QStringLiteral("pack"), QStringLiteral("t-one-streaming")},
        {QStringLiteral("pack_version"), QStringLiteral("v")},
        {QStringLiteral("worker_busy_pct"), QStringLiteral("55")},
    };
    EXPECT_EQ(made.reportTags(), expected);
    EXPECT_EQ(made.fingerprint(),
              (QStringList{QStringLiteral("engine-fault"), QStringLiteral("failed"),
                           QStringLiteral("t-one")}));
}

TEST(EngineFaultObservation, TheEventLeavesLanguageAndSecondsOffTheComputerForm)
{
    EngineFaultObservation made = observation(EngineFault::nearLimit)
                                      .because(QStringLiteral("deaf"), failure("error_nope"), true, 9,
                                               EngineTrigger::languageSwitch);
    const AnalyticsEvent event = made.toEvent();
    EXPECT_EQ(event.name, QStringLiteral("engine_fault"));
    EXPECT_EQ(event.properties.value(QStringLiteral("kind")), QStringLiteral("near_limit"));
    EXPECT_EQ(event.properties.value(QStringLiteral("lang")), QStringLiteral("pt-BR"));
    EXPECT_EQ(event.properties.value(QStringLiteral("engine_seconds")), 12);
    EXPECT_EQ(event.properties.value(QStringLiteral("retries")), 3);
    EXPECT_EQ(event.properties.value(QStringLiteral("trigger")), QStringLiteral("switch"));
    EXPECT_EQ(event.properties.value(QStringLiteral("fault_code")), QStringLiteral("error_nope"));
    EXPECT_EQ(event.properties.value(QStringLiteral("dont_switch")), false);
    const AnalyticsEvent small = event.onComputer();
    EXPECT_FALSE(small.properties.contains(QStringLiteral("lang")));
    EXPECT_FALSE(small.properties.contains(QStringLiteral("engine_seconds")));
    EXPECT_EQ(small.properties.size(), event.properties.size() - 2);
}

TEST(EngineFaultObservation, TokensOfTheEnums)
{
    EXPECT_EQ(tokenOf(FaultSurface::voiceSource), QStringLiteral("voice_source"));
    EXPECT_EQ(tokenOf(EngineFault::focusNoMemory), QStringLiteral("focus_no_memory"));
    EXPECT_EQ(tokenOf(VoiceStartOutcome::refused), QStringLiteral("refused"));
    EXPECT_EQ(faultDomainFromReported(QStringLiteral("unnamed")), FaultDomain::unnamed);
    EXPECT_EQ(faultDomainFromReported(QStringLiteral("nsposixerrordomain")), FaultDomain::other);
}

} // namespace
} // namespace kestrovale
