// Fault diagnostics: the input tags of a capture and what an engine adds to
// an observation.

#include "kestrovale/speech/engine_fault_diagnostics.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/local_capture_engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

struct TagsRow {
    std::string name;
    CaptureReport capture;
    ReportTags tags;
};

class InputTags : public ::testing::TestWithParam<TagsRow>
{};

ReportTags tags(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    ReportTags out;
    for (const auto &[name, value] : pairs)
        out.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return out;
}

CaptureReport capture(int rate, int channels, std::optional<double> peak, std::optional<StereoMix> mix = {})
{
    CaptureReport report;
    report.sampleRate = rate;
    report.channels = channels;
    report.peak = peak;
    report.mix = mix;
    return report;
}

TEST_P(InputTags, DescribeTheCapture)
{
    EXPECT_EQ(InputReport::from(GetParam().capture).tags(), GetParam().tags);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Captures, InputTags, ::testing::Values(
    TagsRow{"digital silence", capture(48000, 1, 0.0),
            tags({{"input_rate", "48000"}, {"input_channels", "1"}, {"input_peak_dbfs", "zeros"}})},
    TagsRow{"a quiet peak", capture(16000, 1, 0.0141),
            tags({{"input_rate", "16000"}, {"input_channels", "1"}, {"input_peak_dbfs", "-37"}})},
    TagsRow{"half way rounds away from zero", capture(16000, 1, std::pow(10.0, -36.5 / 20)),
            tags({{"input_rate", "16000"}, {"input_channels", "1"}, {"input_peak_dbfs", "-37"}})},
    TagsRow{"full scale", capture(44100, 2, 1.0, StereoMix::left),
            tags({{"input_rate", "44100"}, {"input_channels", "2"}, {"input_mix", "left"},
                  {"input_peak_dbfs", "0"}})},
    TagsRow{"no peak measured", capture(44100, 2, std::nullopt, StereoMix::both),
            tags({{"input_rate", "44100"}, {"input_channels", "2"}, {"input_mix", "both"},
                  {"input_peak_dbfs", "none"}})}),
    testing::RowName());
// clang-format on

class SilentEngine : public SpeechRecognitionEngine
{
public:
    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override { return {}; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> reset() override { co_return; }
};

class CapturingEngine final : public SilentEngine, public LocalCaptureEngine
{
public:
    QString packId() const override { return id; }
    std::optional<QString> packVersion() const override { return version; }
    std::optional<int> workerBusyPercent() const override { return busy; }
    std::optional<CaptureReport> capture() const override { return report; }

    QString id;
    std::optional<QString> version;
    std::optional<int> busy;
    std::optional<CaptureReport> report;
};

EngineFaultObservation observation()
{
    EngineFaultObservation held;
    held.kind = EngineFault::deaf;
    held.engine = QStringLiteral("gigaam");
    held.pack = QStringLiteral("held-pack");
    held.workerBusyPercent = 12;
    return held;
}

TEST(EngineFaultDiagnostics, AnEngineThatDoesNotCaptureAddsOnlyTheAudibleSeconds)
{
    SilentEngine engine;
    for (const SpeechRecognitionEngine *candidate : {static_cast<const SpeechRecognitionEngine *>(&engine),
                                                     static_cast<const SpeechRecognitionEngine *>(nullptr)}) {
        const EngineFaultObservation diagnosed = EngineFaultDiagnostics::diagnosedFrom(observation(),
                                                                                       candidate,
                                                                                       6'999'999us);
        EngineFaultObservation expected = observation();
        expected.audibleSeconds = 6;
        EXPECT_EQ(diagnosed, expected);
    }
}

TEST(EngineFaultDiagnostics, ALocalEngineAddsItsPackWorkerAndCapture)
{
    CapturingEngine engine;
    engine.id = QStringLiteral("gigaam-v3-ctc");
    engine.version = QStringLiteral("3.1");
    engine.busy = 64;
    engine.report = capture(48000, 2, 0.0141, StereoMix::right);
    const EngineFaultObservation diagnosed = EngineFaultDiagnostics::diagnosedFrom(observation(), &engine,
                                                                                   8s);
    EXPECT_EQ(diagnosed.audibleSeconds, 8);
    EXPECT_EQ(diagnosed.pack, QStringLiteral("gigaam-v3-ctc"));
    EXPECT_EQ(diagnosed.packVersion, QStringLiteral("3.1"));
    EXPECT_EQ(diagnosed.workerBusyPercent, 64);
    EXPECT_EQ(diagnosed.input,
              tags({{"input_rate", "48000"},
                    {"input_channels", "2"},
                    {"input_mix", "right"},
                    {"input_peak_dbfs", "-37"}}));
}

TEST(EngineFaultDiagnostics, UnknownFactsOfALocalEngineKeepWhatTheObservationHeld)
{
    CapturingEngine engine; // no pack yet, no worker, no capture
    const EngineFaultObservation diagnosed = EngineFaultDiagnostics::diagnosedFrom(observation(), &engine,
                                                                                   0us);
    EXPECT_EQ(diagnosed.audibleSeconds, 0);
    EXPECT_EQ(diagnosed.pack, QStringLiteral("held-pack"));
    EXPECT_EQ(diagnosed.workerBusyPercent, 12);
    EXPECT_FALSE(diagnosed.input) << "no capture report gives no input tags at all";
    EXPECT_FALSE(diagnosed.packVersion);
}

} // namespace
} // namespace kestrovale
