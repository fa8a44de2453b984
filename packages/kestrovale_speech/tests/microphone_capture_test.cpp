#include "kestrovale/speech/testing/fake_audio_capture.h"
#include "task_result.h"

#include "kestrovale/speech/capture_report.h"
#include "kestrovale/speech/microphone_capture.h"
#include "kestrovale/speech/microphone_privacy.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeAudioCapture;
using testing::fakeCaptureFactory;
using testing::FakeCaptureScript;

PlatformChannelError channelError(QString code, std::optional<QString> message = std::nullopt,
                                  std::optional<QString> details = std::nullopt)
{
    return PlatformChannelError{std::move(code), std::move(message), std::move(details)};
}

QByteArray pcmOf(std::initializer_list<qint16> samples)
{
    QByteArray bytes;
    for (const qint16 sample : samples) {
        bytes.append(char(quint16(sample) & 0xff));
        bytes.append(char(quint16(sample) >> 8));
    }
    return bytes;
}

QList<qint16> samplesOf(const QByteArray &bytes)
{
    QList<qint16> samples;
    for (qsizetype index = 0; index + 1 < bytes.size(); index += 2)
        samples << qint16(quint16(uchar(bytes[index])) | quint16(uchar(bytes[index + 1])) << 8);
    return samples;
}

// ---- classification and description --------------------------------------

std::optional<QString> fakeSystemMessage(quint32 hresult)
{
    if (hresult == 0x80070005)
        return u"Access is denied.\r\n"_s;
    if (hresult == 0x8889000A)
        return u"  "_s; // a blank text matches nothing
    return std::nullopt;
}

struct ClassifyCase {
    const char *name;
    CaptureError error;
    MicrophoneFault expected;
};

TEST(MicrophoneClassification, readsCodesNamesAndSystemTexts)
{
    const ClassifyCase cases[] = {
        {"hex in message, upper case", channelError(u"x"_s, u"Failed: 0x8889000A"_s), MicrophoneFault::inUse},
        {"hex in message, lower case", channelError(u"x"_s, u"failed: 0x8889000a"_s), MicrophoneFault::inUse},
        {"hex in details", channelError(u"x"_s, {}, u"hr=0x88890010"_s), MicrophoneFault::serviceDown},
        {"symbolic code", channelError(u"AUDCLNT_E_SERVICE_NOT_RUNNING"_s), MicrophoneFault::serviceDown},
        {"unknown hex falls through to the name",
         channelError(u"x"_s, u"0x12345678 AUDCLNT_E_DEVICE_INVALIDATED"_s), MicrophoneFault::noDevice},
        {"first known hex wins", channelError(u"x"_s, u"0x12345678 then 0xC00D36B4 then 0x80070005"_s),
         MicrophoneFault::unsupportedFormat},
        {"hex before names", channelError(u"E_ACCESSDENIED"_s, u"0x8889000A"_s), MicrophoneFault::inUse},
        {"names in table order", channelError(u"mf_e_no_capture_devices_available e_accessdenied"_s),
         MicrophoneFault::refused},
        {"system text equals a part", channelError(u"x"_s, u"  access is denied.  "_s),
         MicrophoneFault::refused},
        {"system text inside a part is no match", channelError(u"x"_s, u"Access is denied. Really"_s),
         MicrophoneFault::other},
        {"other error by its text", OtherCaptureError{u"boom 0xC00D3EA0"_s}, MicrophoneFault::inUse},
        {"nothing known", channelError(u"whatever"_s, u"it broke"_s), MicrophoneFault::other},
        {"empty", OtherCaptureError{u""_s}, MicrophoneFault::other},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(classifyMicrophoneError(testCase.error, fakeSystemMessage), testCase.expected);
    }
    EXPECT_TRUE(isMicrophoneAccessDenied(channelError(u"x"_s, u"Access is denied."_s), fakeSystemMessage));
    // On Linux the system has no such texts: only codes and names count.
    EXPECT_EQ(classifyMicrophoneError(channelError(u"x"_s, u"Access is denied."_s)), MicrophoneFault::other);
}

TEST(MicrophoneClassification, describesChannelErrorsByMessageDetailsOrCode)
{
    struct Case {
        CaptureError error;
        QString expected;
    };
    const Case cases[] = {
        {channelError(u"busy_code"_s, u"   "_s, u"device busy"_s), u"device busy"_s},
        {channelError(u"busy_code"_s), u"busy_code"_s},
        {channelError(u"c"_s, u" Cannot open "_s, u" held by another app "_s),
         u"Cannot open \u2014 held by another app"_s},
        {channelError(u"c"_s, u"only message"_s), u"only message"_s},
        {OtherCaptureError{u"plain text"_s}, u"plain text"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(describeMicrophoneError(testCase.error), testCase.expected);
    const auto failure = microphoneStartFailureOf(channelError(u"AUDCLNT_E_DEVICE_IN_USE"_s, u"held"_s));
    EXPECT_EQ(failure, (MicrophoneStartFailure{u"held"_s, MicrophoneFault::inUse}));
    EXPECT_EQ(microphoneStartFailureText(failure), u"Could not open the microphone: held"_s);
}

// ---- conversion and report -----------------------------------------------

TEST(Pcm16ToVoiceTest, scalesWithRoundingAndClampingAtVoiceRate)
{
    Pcm16ToVoice convert(1, 16000);
    EXPECT_FALSE(convert.downmixes());
    EXPECT_FALSE(convert.resamples());
    EXPECT_EQ(samplesOf(convert.process(pcmOf({16384, 32767, -32768, 0, 1, -1, -16384}))),
              (QList<qint16>{16384, 32766, -32767, 0, 1, -1, -16384}));
    EXPECT_TRUE(convert.process(QByteArray()).isEmpty());
}

TEST(Pcm16ToVoiceTest, downmixesAndResamplesAcrossChunks)
{
    Pcm16ToVoice convert(2, 48000);
    EXPECT_TRUE(convert.downmixes());
    EXPECT_TRUE(convert.resamples());
    // 100 ms of a 440 Hz tone on both channels, in two uneven chunks.
    QByteArray stereo;
    for (int frame = 0; frame < 4800; ++frame) {
        const auto value = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * frame / 48000.0)));
        stereo += pcmOf({value, value});
    }
    const QByteArray first = convert.process(stereo.left(1000 * 4));
    const QByteArray second = convert.process(stereo.mid(1000 * 4));
    const qsizetype samples = (first.size() + second.size()) / 2;
    EXPECT_NEAR(samples, 1600, 2);
    double peak = 0;
    for (const qint16 sample : samplesOf(first + second))
        peak = std::max(peak, std::abs(double(sample)));
    EXPECT_NEAR(peak, 8000, 400);
}

TEST(CaptureReportTest, describesDeviceFormatMixAndPeak)
{
    struct Case {
        CaptureReport report;
        QString expected;
    };
    const Case cases[] = {
        {{std::nullopt, 16000, 1, std::nullopt, std::nullopt},
         u"16000 Hz \u00b7 1 ch \u00b7 no audio received"_s},
        {{u"USB Mic"_s, 48000, 2, 0.0708, StereoMix::both},
         u"USB Mic \u00b7 48000 Hz \u00b7 2 ch (L+R) \u00b7 peak \u221223 dBFS"_s},
        {{u""_s, 44100, 2, 0.0, StereoMix::left},
         u"44100 Hz \u00b7 2 ch (L) \u00b7 peak \u2212\u221e dBFS (only zeros)"_s},
        {{u"Mic"_s, 16000, 2, 1.0, StereoMix::right},
         u"Mic \u00b7 16000 Hz \u00b7 2 ch (R) \u00b7 peak 0 dBFS"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(testCase.report.describe(), testCase.expected);
}

TEST(CaptureReportTest, peakOnlyGrowsAndMixFollowsTheLatest)
{
    CaptureReport report{u"Mic"_s, 48000, 2};
    report.heard(StereoMix::both, 0.2);
    report.heard(StereoMix::left, 0.1);
    EXPECT_EQ(report.peak, 0.2);
    EXPECT_EQ(report.mix, StereoMix::left);
    report.heard(std::nullopt, 0.5);
    EXPECT_EQ(report.peak, 0.5);
    EXPECT_EQ(report.mix, std::nullopt);
}

TEST(CaptureEndpointTest, textForm)
{
    EXPECT_EQ((CaptureEndpoint{u"id"_s, u"USB Mic"_s, 48000, 2}).toString(),
              u"USB Mic \u00b7 48000 Hz \u00b7 2 ch"_s);
}

// ---- rates and listing -----------------------------------------------------

TEST(CaptureRates, nativeRateIsTheOneRateAllDevicesShare)
{
    struct Case {
        QList<QList<int>> rates;
        int expected;
    };
    const Case cases[] = {
        {{{48000}, {48000, 4000}}, 48000}, {{{44100}}, 44100}, {{{44100}, {48000}}, 48000},
        {{{4000}, {7999}}, 48000},         {{}, 48000},        {{{16000}, {}}, 16000},
    };
    for (const auto &testCase : cases) {
        auto script = std::make_shared<FakeCaptureScript>();
        for (const auto &rates : testCase.rates)
            script->devices << CaptureDeviceInfo{u"d"_s, u"D"_s, rates};
        FakeAudioCapture capture(script);
        EXPECT_EQ(testing::resultOf(nativeInputRate(capture)), testCase.expected);
    }
    auto failing = std::make_shared<FakeCaptureScript>();
    failing->listFailure = OtherCaptureError{u"gone"_s};
    FakeAudioCapture capture(failing);
    EXPECT_EQ(testing::resultOf(nativeInputRate(capture)), 48000);
}

TEST(CaptureRates, listedEndpointsTakeVoiceRateWhenOffered)
{
    auto script = std::make_shared<FakeCaptureScript>();
    script->devices = {{u"a"_s, u"Wide"_s, {44100, 48000}},
                       {u"b"_s, u"Voice"_s, {8000, 16000}},
                       {u"c"_s, u"Unknown"_s, {}},
                       {u""_s, u"No id"_s, {16000}}};
    const auto endpoints = testing::resultOf(listCaptureEndpoints(fakeCaptureFactory(script)));
    EXPECT_EQ(endpoints,
              (QList<CaptureEndpoint>{{u"a"_s, u"Wide"_s, 48000, 1},
                                      {u"b"_s, u"Voice"_s, 16000, 1},
                                      {u"c"_s, u"Unknown"_s, 16000, 1}}));
    EXPECT_EQ(script->disposes, 1);

    script->listFailure = OtherCaptureError{u"no server"_s};
    EXPECT_TRUE(testing::resultOf(listCaptureEndpoints(fakeCaptureFactory(script))).isEmpty());
    EXPECT_EQ(script->disposes, 2);
}

// ---- opening -----------------------------------------------------------------

struct OpenRun {
    std::shared_ptr<FakeCaptureScript> script = std::make_shared<FakeCaptureScript>();
    std::optional<CaptureEndpoint> endpoint;
    MicrophonePrivacy privacy = MicrophonePrivacy::notDenied;

    Result<MicrophoneOpening, MicrophoneOpenError> open()
    {
        FakeAudioCapture capture(script);
        auto endpointCopy = endpoint;
        MicrophoneOpenOptions options;
        options.privacy = [this] { return privacy; };
        return testing::resultOf(openMicrophone(
            capture, voiceCaptureConfiguration, [endpointCopy] { return endpointCopy; }, options));
    }
};

bool isPermissionFailure(const Result<MicrophoneOpening, MicrophoneOpenError> &result)
{
    if (result.ok())
        return false;
    const auto *failure = std::get_if<RecognitionFailure>(&result.error());
    return failure && failure->code() == u"error_permission"_s;
}

TEST(OpenMicrophone, opensTheEndpointWithAtMostTwoChannels)
{
    OpenRun run;
    run.endpoint = CaptureEndpoint{u"dev-1"_s, u"Array Mic"_s, 48000, 6};
    const auto opened = run.open();
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened->channels, 2);
    EXPECT_EQ(opened->sampleRate, 48000);
    EXPECT_EQ(opened->device, u"Array Mic"_s);
    EXPECT_NE(opened->audio, nullptr);
    ASSERT_EQ(run.script->starts.size(), 1);
    const auto &start = run.script->starts.front();
    ASSERT_TRUE(start.device.has_value());
    EXPECT_EQ(start.device->id, u"dev-1"_s);
    EXPECT_TRUE(start.device->sampleRates.isEmpty());
    EXPECT_FALSE(start.autoGain || start.echoCancel || start.noiseSuppress);
}

TEST(OpenMicrophone, fallsBackToVoiceRateThenToTheNativeRate)
{
    OpenRun run;
    run.endpoint = CaptureEndpoint{u"dev-1"_s, u"Mic"_s, 44100, 1};
    run.script->devices = {{u"dev-1"_s, u"Mic"_s, {44100}}};
    run.script->startFailures = {channelError(u"AUDCLNT_E_DEVICE_IN_USE"_s, u"held"_s),
                                 channelError(u"x"_s, u"unsupported"_s)};
    const auto opened = run.open();
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened->sampleRate, 44100);
    EXPECT_EQ(opened->channels, 1);
    EXPECT_EQ(opened->device, std::nullopt);
    ASSERT_EQ(run.script->starts.size(), 3);
    EXPECT_EQ(run.script->starts[1].sampleRate, 16000);
    EXPECT_FALSE(run.script->starts[1].device.has_value());
    EXPECT_EQ(run.script->starts[2].sampleRate, 44100);
}

TEST(OpenMicrophone, failsWithTheFirstFailureAndSkipsANativeRateOfSixteenThousand)
{
    OpenRun run;
    run.endpoint = CaptureEndpoint{u"dev-1"_s, u"Mic"_s, 48000, 2};
    run.script->devices = {{u"dev-1"_s, u"Mic"_s, {16000}}};
    run.script->startFailures = {channelError(u"AUDCLNT_E_DEVICE_IN_USE"_s, u"held"_s),
                                 channelError(u"MF_E_NO_AUDIO_RECORDING_DEVICE"_s, u"none"_s)};
    const auto opened = run.open();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(std::get<MicrophoneStartFailure>(opened.error()),
              (MicrophoneStartFailure{u"held"_s, MicrophoneFault::inUse}));
    EXPECT_EQ(run.script->starts.size(), 2);

    OpenRun withoutEndpoint;
    withoutEndpoint.script->startFailures = {channelError(u"MF_E_NO_AUDIO_RECORDING_DEVICE"_s, u"none"_s),
                                             channelError(u"AUDCLNT_E_DEVICE_IN_USE"_s)};
    const auto fallback = withoutEndpoint.open();
    ASSERT_FALSE(fallback.ok());
    EXPECT_EQ(std::get<MicrophoneStartFailure>(fallback.error()).fault, MicrophoneFault::noDevice);
    EXPECT_EQ(withoutEndpoint.script->starts.size(), 2);
}

TEST(OpenMicrophone, permissionRules)
{
    OpenRun denied;
    denied.privacy = MicrophonePrivacy::denied;
    EXPECT_TRUE(isPermissionFailure(denied.open()));
    EXPECT_TRUE(denied.script->starts.isEmpty());

    OpenRun refused;
    refused.endpoint = CaptureEndpoint{u"d"_s, u"Mic"_s, 16000, 1};
    refused.script->startFailures = {channelError(u"E_ACCESSDENIED"_s)};
    EXPECT_TRUE(isPermissionFailure(refused.open()));
    EXPECT_EQ(refused.script->starts.size(), 1);

    OpenRun switchOff;
    switchOff.privacy = MicrophonePrivacy::appsSwitchOff;
    switchOff.script->startFailures = {channelError(u"AUDCLNT_E_DEVICE_IN_USE"_s)};
    EXPECT_TRUE(isPermissionFailure(switchOff.open()));

    OpenRun switchOffButWorking;
    switchOffButWorking.privacy = MicrophonePrivacy::appsSwitchOff;
    EXPECT_TRUE(switchOffButWorking.open().ok());
}

// ---- privacy -------------------------------------------------------------------

TEST(MicrophonePrivacyRules, decideOverTheReadings)
{
    const QString family = u"Kestrovale.Desk_abc123"_s;
    struct Case {
        const char *name;
        std::optional<QString> package;
        MicrophonePrivacyReadings readings;
        MicrophonePrivacy expected;
    };
    const Case cases[] = {
        {"nothing set, unpackaged", std::nullopt, {}, MicrophonePrivacy::notDenied},
        {"policy deny, unpackaged",
         std::nullopt,
         {.letAppsAccessMicrophone = 2},
         MicrophonePrivacy::appsSwitchOff},
        {"policy deny, unpackaged, desktop apps off",
         std::nullopt,
         {.letAppsAccessMicrophone = 2, .nonPackagedConsent = u"deny"_s},
         MicrophonePrivacy::denied},
        {"user switch Deny with a blank",
         std::nullopt,
         {.userConsent = u"Deny "_s},
         MicrophonePrivacy::appsSwitchOff},
        {"policy allow hides the user switch",
         std::nullopt,
         {.letAppsAccessMicrophone = 1, .userConsent = u"deny"_s},
         MicrophonePrivacy::notDenied},
        {"policy deny, packaged", family, {.letAppsAccessMicrophone = 2}, MicrophonePrivacy::denied},
        {"policy deny, packaged but allowed in another case",
         family,
         {.letAppsAccessMicrophone = 2, .forceAllowTheseApps = {u" kestrovale.desk_ABC123 "_s}},
         MicrophonePrivacy::notDenied},
        {"allowed by list, own value deny",
         family,
         {.letAppsAccessMicrophone = 2, .forceAllowTheseApps = {family}, .packageConsent = u"deny"_s},
         MicrophonePrivacy::denied},
        {"force deny list", family, {.forceDenyTheseApps = {family.toUpper()}}, MicrophonePrivacy::denied},
        {"packaged, user switch off, own value allow",
         family,
         {.userConsent = u"deny"_s, .packageConsent = u"allow"_s},
         MicrophonePrivacy::denied},
        {"packaged, policy allow, user in control",
         family,
         {.letAppsAccessMicrophone = 1, .userInControlOfTheseApps = {family}, .userConsent = u"deny"_s},
         MicrophonePrivacy::denied},
        {"packaged, policy allow",
         family,
         {.letAppsAccessMicrophone = 1, .userConsent = u"deny"_s},
         MicrophonePrivacy::notDenied},
        {"machine deny, unpackaged", std::nullopt, {.machineConsent = u"DENY"_s}, MicrophonePrivacy::denied},
        {"machine deny, policy allow, packaged",
         family,
         {.letAppsAccessMicrophone = 1, .machineConsent = u"deny"_s},
         MicrophonePrivacy::denied},
        {"packaged, nothing set", family, {}, MicrophonePrivacy::notDenied},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(readMicrophonePrivacy(testCase.package, testCase.readings), testCase.expected);
    }
    EXPECT_EQ(windowsMicrophonePrivacy(), MicrophonePrivacy::notDenied);
}

} // namespace
} // namespace kestrovale
