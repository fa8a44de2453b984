// The voice-sample recorder over a fake capture facility, and a real
// enrolment: espeak-ng's speech recorded, judged and kept by voice lock.
#include "kestrovale/speech/testing/fake_audio_capture.h"
#include "task_result.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/speech/microphone_privacy.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/speech/voice_sample_recorder.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::fakeCaptureFactory;
using testing::FakeCaptureScript;
using testing::resultOf;

MicrophoneOpenOptions allowed()
{
    return MicrophoneOpenOptions{.privacy = [] { return MicrophonePrivacy::notDenied; }};
}

QByteArray tone(qint64 frames, int channels, qint16 amplitude)
{
    QByteArray bytes(frames * channels * 2, Qt::Uninitialized);
    for (qint64 index = 0; index < frames * channels; ++index)
        qToLittleEndian<qint16>((index / channels) % 2 ? amplitude : qint16(-amplitude),
                                bytes.data() + 2 * index);
    return bytes;
}

struct Recorded {
    QList<QByteArray> chunks;
    QList<CaptureError> errors;
    bool closed = false;

    void listen(VoiceSampleStream *stream)
    {
        QObject::connect(stream, &VoiceSampleStream::chunkArrived,
                         [this](const QByteArray &pcm) { chunks << pcm; });
        QObject::connect(stream, &VoiceSampleStream::errorArrived,
                         [this](const CaptureError &error) { errors << error; });
        QObject::connect(stream, &VoiceSampleStream::closed, [this] { closed = true; });
    }
    qint64 bytes() const
    {
        qint64 total = 0;
        for (const QByteArray &chunk : chunks)
            total += chunk.size();
        return total;
    }
};

TEST(CaptureVoiceSampleRecorder, PassesSixteenKilohertzMonoOnAsItComes)
{
    const auto script = std::make_shared<FakeCaptureScript>();
    CaptureVoiceSampleRecorder recorder({}, fakeCaptureFactory(script), allowed());
    EXPECT_TRUE(resultOf(recorder.hasPermission()));
    const auto started = resultOf(recorder.start());
    ASSERT_TRUE(started);
    ASSERT_EQ(script->starts.size(), 1);
    EXPECT_EQ(script->starts[0].sampleRate, 16000);
    EXPECT_EQ(script->starts[0].channels, 1);
    EXPECT_FALSE(script->starts[0].device);
    EXPECT_FALSE(script->starts[0].autoGain || script->starts[0].echoCancel
                 || script->starts[0].noiseSuppress);

    Recorded recorded;
    recorded.listen(started.value());
    const QByteArray chunk = tone(1600, 1, 1000);
    Q_EMIT script->stream->chunkArrived(chunk);
    Q_EMIT script->stream->errorArrived(OtherCaptureError{u"glitch"_s});
    EXPECT_EQ(recorded.chunks, QList<QByteArray>{chunk});
    ASSERT_EQ(recorded.errors.size(), 1);
    EXPECT_FALSE(recorded.closed);

    Q_EMIT script->stream->ended();
    EXPECT_TRUE(recorded.closed);
    resultOf([&]() -> QCoro::Task<bool> {
        const auto disposing = recorder.dispose();
        co_await disposing;
        co_return true;
    }());
    EXPECT_EQ(script->disposes, 1);
}

TEST(CaptureVoiceSampleRecorder, ConvertsAChosenStereoMicrophoneAndStopsForwardingWhenStopped)
{
    const auto script = std::make_shared<FakeCaptureScript>();
    const CaptureEndpoint usb{u"usb"_s, u"USB Mic"_s, 48000, 2};
    CaptureVoiceSampleRecorder recorder([usb] { return std::optional(usb); }, fakeCaptureFactory(script),
                                        allowed());
    const auto started = resultOf(recorder.start());
    ASSERT_TRUE(started);
    ASSERT_EQ(script->starts.size(), 1);
    EXPECT_EQ(script->starts[0].sampleRate, 48000);
    EXPECT_EQ(script->starts[0].channels, 2);
    ASSERT_TRUE(script->starts[0].device);
    EXPECT_EQ(script->starts[0].device->id, u"usb"_s);

    Recorded recorded;
    recorded.listen(started.value());
    for (int chunk = 0; chunk < 10; ++chunk)
        Q_EMIT script->stream->chunkArrived(tone(4800, 2, 8000)); // 100 ms each
    // One second of stereo at 48 kHz is about a second of mono at 16 kHz.
    EXPECT_NEAR(double(recorded.bytes()), 32000.0, 400.0);

    CaptureStream *device = script->stream;
    resultOf([&]() -> QCoro::Task<bool> {
        const auto stopping = recorder.stop();
        co_await stopping;
        co_return true;
    }());
    EXPECT_TRUE(recorded.closed);
    EXPECT_EQ(script->stops, 1);
    const qint64 before = recorded.bytes();
    Q_EMIT device->chunkArrived(tone(4800, 2, 8000));
    EXPECT_EQ(recorded.bytes(), before);
}

TEST(CaptureVoiceSampleRecorder, AnotherRecordingTakesANewCaptureAndRefusalsAreFailures)
{
    const auto script = std::make_shared<FakeCaptureScript>();
    CaptureVoiceSampleRecorder recorder({}, fakeCaptureFactory(script), allowed());
    ASSERT_TRUE(resultOf(recorder.start()));
    ASSERT_TRUE(resultOf(recorder.start()));
    EXPECT_EQ(script->instances, 2);
    EXPECT_EQ(script->disposes, 1);

    CaptureVoiceSampleRecorder denied({}, fakeCaptureFactory(script), MicrophoneOpenOptions{.privacy = [] {
                                          return MicrophonePrivacy::denied;
                                      }});
    const auto refused = resultOf(denied.start());
    ASSERT_FALSE(refused);
    ASSERT_TRUE(std::holds_alternative<RecognitionFailure>(refused.error()));
    EXPECT_EQ(std::get<RecognitionFailure>(refused.error()).code(), u"error_permission"_s);
}

/// espeak-ng's speech as 16-bit mono PCM, with its rate.
std::optional<std::pair<QByteArray, int>> spoken(const QString &sentence)
{
    QProcess espeak;
    espeak.start(u"espeak-ng"_s, {u"--stdout"_s, sentence});
    if (!espeak.waitForFinished(60'000))
        return std::nullopt;
    const QByteArray wav = espeak.readAllStandardOutput();
    const qsizetype data = wav.indexOf("data");
    if (wav.size() < 44 || !wav.startsWith("RIFF") || data < 0)
        return std::nullopt;
    // espeak writes a streaming header: the samples run to the end.
    return std::pair{wav.mid(data + 8), int(qFromLittleEndian<quint32>(wav.constData() + 24))};
}

TEST(VoiceEnrolment, SpeechRecordedThroughTheRecorderIsASampleTheCoreEnrols)
{
    const QString sentence = u"The quick brown fox jumps over the lazy dog while the sun sets slowly behind "
                             u"the quiet hills near the old town."_s;
    const auto speech = spoken(sentence);
    ASSERT_TRUE(speech) << "espeak-ng did not speak";
    const auto [pcm, rate] = *speech;

    QTemporaryDir support;
    const auto store = std::make_shared<testing::FakePackStore>();
    store->packs[u"tessmere"_s] = testing::FakePackStore::Pack{.installed = true, .version = u"2026-10-26"_s};
    SpeechModelManager manager(SpeechModelCatalog::desktopCatalog(), store,
                               SpeechModelManagerSettings{.runStartupCleanup = false});
    class On final : public VoiceFocusSwitch
    {
    public:
        bool voiceFocus() const override { return true; }
        void setVoiceFocus(bool) override {}
    };
    VoiceFocusCore core(manager, std::make_shared<On>(), support.filePath(u"VoiceFocus"_s));
    ASSERT_FALSE(core.enrolled());

    const auto script = std::make_shared<FakeCaptureScript>();
    const CaptureEndpoint microphone{u"mic"_s, u"Desk Mic"_s, rate, 1};
    CaptureVoiceSampleRecorder recorder([microphone] { return std::optional(microphone); },
                                        fakeCaptureFactory(script), allowed());

    const auto recordTake = [&](int repeats) {
        VoiceSampleTake take;
        const auto started = resultOf(recorder.start());
        EXPECT_TRUE(started);
        if (!started)
            return take;
        QObject::connect(started.value(), &VoiceSampleStream::chunkArrived,
                         [&take](const QByteArray &chunk) { take.add(chunk); });
        // Half a second of the room first, then the speech in 100 ms chunks.
        const qsizetype chunkBytes = qsizetype(rate / 10) * 2;
        Q_EMIT script->stream->chunkArrived(QByteArray(chunkBytes * 5, '\0'));
        for (int round = 0; round < repeats; ++round) {
            for (qsizetype at = 0; at < pcm.size(); at += chunkBytes)
                Q_EMIT script->stream->chunkArrived(pcm.mid(at, chunkBytes));
        }
        resultOf([&]() -> QCoro::Task<bool> {
            const auto stopping = recorder.stop();
            co_await stopping;
            co_return true;
        }());
        return take;
    };
    const auto keepTake = [&](const VoiceSampleTake &take) {
        const Result<QString, FileError> draft = resultOf(core.startDraft());
        EXPECT_TRUE(draft);
        if (!draft)
            return;
        testing::writeBytes(*draft, take.wav());
        EXPECT_TRUE(resultOf(core.keep(*draft)));
    };

    const VoiceSampleTake take = recordTake(1);
    EXPECT_GE(take.length().count(), 4000);
    EXPECT_GE(take.voiced().count(), 3000);
    ASSERT_TRUE(take.enough());
    keepTake(take);
    EXPECT_TRUE(core.enrolled());
    ASSERT_TRUE(core.setup());
    EXPECT_NEAR(*VoiceFocusSetup::wavSeconds(core.voiceFile()), double(take.length().count()) / 1000, 0.001);
    const VoiceFocusSetup first = *core.setup();

    const VoiceSampleTake again = recordTake(2);
    ASSERT_TRUE(again.enough());
    keepTake(again);
    ASSERT_TRUE(core.setup());
    EXPECT_EQ(core.setup()->voiceSamplePath, first.voiceSamplePath);
    EXPECT_NE(core.setup()->sampleStamp, first.sampleStamp);

    resultOf([&]() -> QCoro::Task<bool> {
        const auto disposing = recorder.dispose();
        co_await disposing;
        co_return true;
    }());
}

} // namespace
} // namespace kestrovale
