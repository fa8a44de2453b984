#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/speech_model_spec.h"
#include "kestrovale/speech/voice_sample.h"
#include "kestrovale/speech/voice_sample_recorder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class SpeechModelManager;
class VoiceFocusCore;

/// Where the enrolment card stands.
enum class EnrolmentPhase { ready, recording, saving };

/// Why the last recording did not become the voice sample.
enum class EnrolmentError {
    permission,       ///< the microphone (or speech recognition) is not allowed
    microphoneFailed, ///< the microphone would not open
    tooShort,         ///< too little voice, or too short
    saveFailed,       ///< the draft could not be written or kept
};

/// The element key of the sentence as it shows `followed` words: a new key
/// whenever the count changes, so that the sentence is rebuilt.
QString vezizAvorSentenceKey(int followed);

struct VezizAvorEnrolmentSettings {
    /// Records the sample; required.
    std::unique_ptr<VoiceSampleRecorder> recorder;
    /// Keeps the sample; none: nothing can be kept.
    std::shared_ptr<VoiceFocusCore> core;
    /// The speech packs; none: nothing follows the reading.
    SpeechModelManager *models = nullptr;
    /// The packs that may follow, in order (the interface language's pack
    /// policy); only the installed ones are offered.
    QList<SpeechModelSpec> packOrder;
    /// The read's pack, chosen when it is among the offered ones.
    std::optional<SpeechModelSpec> preferredPack;
    /// The interface language the follow engine listens in.
    QString language;
    /// The sentence the reader reads aloud.
    QString sentence;
    /// Makes the engine that follows the reading on a pack; it is fed the
    /// recording, never its own microphone.
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const SpeechModelSpec &pack)> followEngine;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// The app's debug log; silent when not given.
    std::function<void(const QString &line)> debugLog;
    /// Where the draft is written.
    std::shared_ptr<FileSystem> files = FileSystem::system();
};

/// The state of the enrolment card, without widgets: it records the voice
/// sample while a speech pack follows the sentence, judges the take and
/// keeps it through the voice-lock core. A recording stops by hand, after
/// `recordingLimit`, or `readThroughStop` after the reader got through the
/// sentence. Notifies `changed` on every change it shows; `finished` once,
/// with true when a sample was kept and false when the card was closed.
class VezizAvorEnrolment final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds recordingLimit{20};
    static constexpr std::chrono::milliseconds readThroughStop{700};
    /// The voice a take needs, shown beside what it has.
    static constexpr double neededVoiceSeconds = 3.0;

    explicit VezizAvorEnrolment(VezizAvorEnrolmentSettings settings, QObject *parent = nullptr);
    /// Stops what runs: the timers, following, and the recorder, which is
    /// then let go.
    ~VezizAvorEnrolment() override;

    EnrolmentPhase phase() const { return m_phase; }
    bool closing() const { return m_closing; }
    const VoiceSampleTake &take() const { return m_take; }
    /// The level of the last chunk, 0 to 1; 0 outside a recording.
    double level() const { return m_level; }
    const std::optional<EnrolmentError> &error() const { return m_error; }

    /// The installed packs that may follow, in order; asked again on each call.
    QList<SpeechModelSpec> candidates() const;
    /// The pack that follows the reading, or none.
    const std::optional<SpeechModelSpec> &chosenPack() const { return m_chosen; }
    /// Another pack follows from the next recording on; only while ready.
    void choosePack(const SpeechModelSpec &pack);
    /// An engine follows the reading now.
    bool following() const { return m_follow != nullptr; }
    /// The sentence's words followed so far.
    int followed() const { return m_followed; }
    const QStringList &sentenceWords() const { return m_sentenceWords; }

    /// Starts a recording (only while ready).
    QCoro::Task<> start();
    /// Stops the recording and keeps the take when it is good (only while
    /// recording); ends when the card closes or is ready again.
    QCoro::Task<> stop();
    /// The user closes the card: false while saving or closing already.
    /// A running recording is dropped; `finished(false)` follows.
    bool close();

Q_SIGNALS:
    void changed();
    void finished(bool kept);

private:
    struct Follow;

    void startFollowing();
    void stopFollowing();
    void heard(const QStringList &words, bool isFinal);
    void cancelTimers();
    void cancelChunks();
    void onChunk(const QByteArray &pcm16);
    QCoro::Task<std::optional<QString>> keepTake();
    void log(const QString &line) const;

    VezizAvorEnrolmentSettings m_settings;
    QStringList m_sentenceWords;
    EnrolmentPhase m_phase = EnrolmentPhase::ready;
    bool m_closing = false;
    bool m_starting = false;
    bool m_finished = false;
    VoiceSampleTake m_take;
    double m_level = 0;
    std::optional<EnrolmentError> m_error;
    std::optional<SpeechModelSpec> m_chosen;
    std::unique_ptr<Follow> m_follow;
    QStringList m_heardWords;
    QStringList m_partialWords;
    int m_followed = 0;
    std::optional<TimerId> m_limitTimer;
    std::optional<TimerId> m_readThroughTimer;
    QMetaObject::Connection m_chunks;
};

} // namespace kestrovale
