// The enrolment card over a prompter-like page, light and dark: ready, or
// (built with KESTROVALE_SHOT_RECORDING) recording with the sentence half
// followed. Shown for looking at by eye, or, given a folder, written there.
#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/speech/testing/fake_audio_capture.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/microphone_privacy.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/speech/voice_sample_recorder.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"

#include <QLabel>
#include <QCoreApplication>
#include <QPointer>
#include <QtEndian>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

#ifdef KESTROVALE_SHOT_RECORDING
// The flag is a constant read by a plain if and by ?:, so both builds compile the recording branch
// and an error in it shows in either one.
constexpr bool recording = true;
#else
constexpr bool recording = false;
#endif

/// Recognises only what the shot says.
class ShotEngine final : public SpeechRecognitionEngine
{
public:
    // Ignores the language and the audio source, so the chunks the shot plays never turn into
    // words by themselves. The stream is noted in the static pointer before ownership passes to
    // the caller.
    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override
    {
        auto events = std::make_unique<RecognitionStream>([] {});
        stream = events.get();
        return events;
    }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> reset() override { co_return; }

    // Static because the engine is made inside the card's followEngine callback, where show() has
    // no handle on it. The pointer turns null when the stream is destroyed, and a later start()
    // replaces it.
    static inline QPointer<RecognitionStream> stream;
};

/// 100 ms of 16 kHz mono at `amplitude`.
QByteArray chunk(double amplitude)
{
    // 16000 samples a second for 0.1 s gives 1600 samples of two bytes, 3200 bytes in all. The
    // loop writes each pair, so nothing stays uninitialised.
    QByteArray bytes(1600 * 2, Qt::Uninitialized);
    // Each sample moves the sine on by 0.2 radians, a tone of about 509 Hz. `amplitude` is a share
    // of full scale and must stay within 1, or the product no longer fits a qint16; the loudest
    // chunk here uses 0.45.
    for (int index = 0; index < 1600; ++index)
        qToLittleEndian<qint16>(qint16(amplitude * 32767 * std::sin(index * 0.2)), bytes.data() + 2 * index);
    return bytes;
}

// Holds the fakes the card works on. The card's settings get a bare pointer to `manager`, and
// show() goes on using the members after it suspends, so a Shot must outlive both its card and its
// task.
struct Shot {
    std::shared_ptr<testing::FakePackStore> store = std::make_shared<testing::FakePackStore>();
    std::shared_ptr<testing::FakeCaptureScript> capture = std::make_shared<testing::FakeCaptureScript>();
    std::unique_ptr<SpeechModelManager> manager;
    QList<SpeechModelSpec> packs = DesktopPackPolicy::forLanguage(u"en"_s)->engines;

    Shot()
    {
        for (const SpeechModelSpec &pack : packs)
            store->packs[pack.id] = testing::FakePackStore::Pack{.installed = true,
                                                                 .version = pack.latestVersion()};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
    }

    QCoro::Task<bool> show(QWidget *over)
    {
        VezizAvorEnrolmentSettings settings;
        // Recording runs on the scripted capture, with no endpoint chosen and a privacy answer
        // that lets the start go on, so the picture doesn't depend on a real microphone.
        settings.recorder = std::make_unique<CaptureVoiceSampleRecorder>(
            CaptureEndpointFunction{}, testing::fakeCaptureFactory(capture),
            MicrophoneOpenOptions{.privacy = [] { return MicrophonePrivacy::notDenied; }});
        settings.models = manager.get();
        settings.packOrder = packs;
        settings.language = u"en"_s;
        settings.sentence = l10n::l10n(over).voiceFocusPangram();
        settings.followEngine = [](const SpeechModelSpec &) { return std::make_unique<ShotEngine>(); };
        // Copied now because `settings` is moved into the card below, and the recording branch
        // still needs the sentence afterwards.
        const QString sentence = settings.sentence;
        const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
        DeskModalOverlay *overlay = showVezizAvorEnrolmentCard(
            over, std::move(settings), {}, [answer](bool kept) { answer->complete(kept); });
        // Covers an overlay that goes away without calling back, which would leave the wait below
        // hanging. After an ordinary answer this completes the one-shot a second time, with false,
        // so the first answer has to be the one that counts.
        QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
        if (recording) {
            VezizAvorEnrolment *enrolment = overlay->findChild<VezizAvorEnrolmentCard *>()->enrolment();
            const auto starting = enrolment->start();
            // The capture stream is used right below, so the start has to be over before the first
            // chunk is sent.
            co_await starting;
            // The room, then two seconds of voice, rising and falling.
            for (int index = 0; index < 8; ++index)
                Q_EMIT capture->stream->chunkArrived(chunk(0.004));
            // 22 chunks are 2.2 s, with an amplitude between 0.05 and 0.45. With the 0.8 s of room
            // before them the recording is 3.0 s long.
            for (int index = 0; index < 22; ++index)
                Q_EMIT capture->stream->chunkArrived(chunk(0.25 + 0.2 * std::sin(index * 0.7)));
            if (ShotEngine::stream)
                ShotEngine::stream->add(RecognitionResult{
                    TranscriptionResult{sentenceWords(sentence).mid(0, 9), false}});
        }
        auto waiting = answer->wait();
        co_return co_await waiting;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Declared out here so that the Shot lives until the run returns; the task handed out by `ask`
    // still uses it after the lambda has ended. A second call of `ask` would destroy the earlier
    // Shot.
    std::unique_ptr<Shot> shot;
    return testing::runModalQuestionShot(
        argc, argv,
        testing::ModalQuestionShot{
            .title = u"Voice lock enrolment"_s,
            .fileStem = recording ? u"voice-lock-enrol-recording"_s : u"voice-lock-enrol-ready"_s,
            .fillPage =
                [](QWidget *page, QVBoxLayout *column) {
                    auto *text = new QLabel(u"Good evening, and welcome to the harbour festival. Tonight we "
                                            u"begin with the choir of the old school."_s,
                                            page);
                    QFont big = text->font();
                    big.setPixelSize(34);
                    big.setBold(true);
                    text->setFont(big);
                    text->setWordWrap(true);
                    column->addWidget(text);
                },
            .ask =
                [&shot](QWidget *over) {
                    shot = std::make_unique<Shot>();
                    return shot->show(over);
                },
        });
}
