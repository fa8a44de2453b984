/*
 * Records one voice sample, from the microphone permission to the kept file. start() moves the
 * phase from ready to recording; chunks then reach the take through onChunk() and, when a pack was
 * chosen, a recognition engine whose words show how far the sentence was read. stop(), also called
 * by the two timers, moves to saving, checks the take and hands it to the core as a draft. Success
 * ends in finished(true), an error goes back to ready, and close() ends early with
 * finished(false). start() and stop() look at a QPointer after their waits, because the model can
 * be destroyed meanwhile.
 */
#include "kestrovale/voice_lock/veziz_avor_enrolment_model.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/speech/voice_sample_recorder.h"

#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

QString textOf(const MicrophoneOpenError &error)
{
    if (const auto *failure = std::get_if<RecognitionFailure>(&error))
        return failure->toString();
    return std::get<MicrophoneStartFailure>(error).message;
}

QString textOf(const ListeningError &error)
{
    return std::visit(
        [](const auto &failure) -> QString {
            // decltype gives a const reference here, so without the decay the comparison would
            // never match and toString() would not be chosen.
            if constexpr (std::is_same_v<std::decay_t<decltype(failure)>, RecognitionFailure>)
                return failure.toString();
            else
                return failure.message;
        },
        error);
}

/// A file failure without its path: the debug log names no file of the user.
QString textOf(const FileError &error)
{
    return error.operation + u": "_s + QString::fromStdString(error.code.message());
}

// start() builds the same code itself when permission is denied, so a refusal found before or
// during opening ends as the same error.
bool permissionRefused(const MicrophoneOpenError &error)
{
    const auto *failure = std::get_if<RecognitionFailure>(&error);
    return failure && failure->code() == u"error_permission"_s;
}

/// Lets the recorder go once it has stopped (when it was recording).
QCoro::Task<> letGo(std::unique_ptr<VoiceSampleRecorder> recorder, bool recording)
{
    if (!recorder)
        co_return;
    if (recording) {
        const auto stopping = recorder->stop();
        co_await stopping;
    }
    const auto disposing = recorder->dispose();
    co_await disposing;
}

QCoro::Task<> stopEngine(std::unique_ptr<SpeechRecognitionEngine> engine)
{
    const auto stopping = engine->stop();
    co_await stopping;
}

} // namespace

QString vezizAvorSentenceKey(int followed)
{
    // With 3 words followed the key is "voice-lock-sentence-3".
    return u"voice-lock-sentence-"_s + QString::number(followed);
}

/// The engine that follows the reading, fed the recorded chunks.
struct VezizAvorEnrolment::Follow {
    std::unique_ptr<PcmAudioSource> feed = std::make_unique<PcmAudioSource>();
    std::unique_ptr<SpeechRecognitionEngine> engine;
    std::unique_ptr<RecognitionStream> events;
};

VezizAvorEnrolment::VezizAvorEnrolment(VezizAvorEnrolmentSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    if (!m_settings.timers)
        m_settings.timers = TimerSource::system();
    if (!m_settings.files)
        m_settings.files = FileSystem::system();
    m_sentenceWords = kestrovale::sentenceWords(m_settings.sentence);
    // Chosen once: the read's pack when it may follow, else the first.
    const QList<SpeechModelSpec> offered = candidates();
    for (const SpeechModelSpec &pack : offered) {
        if (m_settings.preferredPack && pack.id == m_settings.preferredPack->id) {
            m_chosen = pack;
            break;
        }
    }
    // With packs A, B and C in order and only B and C installed, a preferred C is chosen, while a
    // preferred A falls back to B.
    if (!m_chosen && !offered.isEmpty())
        m_chosen = offered.first();
}

VezizAvorEnrolment::~VezizAvorEnrolment()
{
    cancelTimers();
    cancelChunks();
    stopFollowing();
    // After close() the phase is already ready and the recorder was told to stop, so it is only
    // disposed of here.
    detach(letGo(std::move(m_settings.recorder), m_phase == EnrolmentPhase::recording),
           u"VezizAvor: letting the recorder go"_s);
}

// Keeps the order of packOrder. Without a model manager the list is empty, so no pack is chosen
// and the recording runs without following.
QList<SpeechModelSpec> VezizAvorEnrolment::candidates() const
{
    QList<SpeechModelSpec> offered;
    if (!m_settings.models)
        return offered;
    for (const SpeechModelSpec &pack : m_settings.packOrder) {
        if (std::holds_alternative<ModelInstalled>(m_settings.models->stateOf(pack)))
            offered << pack;
    }
    return offered;
}

void VezizAvorEnrolment::choosePack(const SpeechModelSpec &pack)
{
    // The pack may change only in the ready phase, so a running recording keeps the engine it
    // began with.
    if (m_phase != EnrolmentPhase::ready || (m_chosen && m_chosen->id == pack.id))
        return;
    m_chosen = pack;
    stopFollowing();
    Q_EMIT changed();
}

QCoro::Task<> VezizAvorEnrolment::start()
{
    // The phase stays ready while permission and microphone are awaited, so m_starting is what
    // turns away a second start() in that time.
    if (m_phase != EnrolmentPhase::ready || m_closing || m_starting || !m_settings.recorder)
        co_return;
    const QPointer<VezizAvorEnrolment> self(this);
    m_starting = true;
    m_error.reset();
    Q_EMIT changed();

    VoiceSampleRecorder *recorder = m_settings.recorder.get();
    std::optional<MicrophoneOpenError> failure;
    VoiceSampleStream *stream = nullptr;
    const auto asking = recorder->hasPermission();
    const bool allowed = co_await asking;
    if (!self)
        co_return;
    if (!allowed) {
        failure = MicrophoneOpenError(RecognitionFailure(u"error_permission"_s));
    } else {
        const auto starting = recorder->start();
        const Result<VoiceSampleStream *, MicrophoneOpenError> started = co_await starting;
        if (!self)
            co_return;
        if (started)
            stream = started.value();
        else
            failure = started.error();
    }
    m_starting = false;

    if (failure) {
        log(u"VezizAvor: recording did not start: "_s + textOf(*failure));
        // A failure that arrives after close() is logged but sets no error, as finished(false) has
        // already gone out.
        if (!m_closing) {
            m_error = permissionRefused(*failure) ? EnrolmentError::permission
                                                  : EnrolmentError::microphoneFailed;
            Q_EMIT changed();
        }
        co_return;
    }
    if (m_closing) {
        // Closed while the microphone opened: nothing records for a card that went.
        detach(recorder->stop(), u"VezizAvor: stopping the recorder"_s);
        co_return;
    }

    // A take that was too short or could not be saved leads back to ready, so the next recording
    // must begin without its audio and words.
    m_take.clear();
    m_heardWords.clear();
    m_partialWords.clear();
    m_followed = 0;
    if (!m_follow)
        startFollowing();
    m_chunks = connect(stream, &VoiceSampleStream::chunkArrived, this, &VezizAvorEnrolment::onChunk);
    m_limitTimer = m_settings.timers->singleShot(recordingLimit, [self] {
        if (!self)
            return;
        // The handle is dropped first because stop() calls cancelTimers(), which would otherwise
        // cancel a timer that has already fired.
        self->m_limitTimer.reset();
        detach(self->stop(), u"VezizAvor: stopping at the limit"_s);
    });
    m_phase = EnrolmentPhase::recording;
    Q_EMIT changed();
}

QCoro::Task<> VezizAvorEnrolment::stop()
{
    if (m_phase != EnrolmentPhase::recording)
        co_return;
    const QPointer<VezizAvorEnrolment> self(this);
    cancelTimers();
    // Leaving the recording phase before the first wait makes a second stop(), from a timer or a
    // caller, return at once.
    m_phase = EnrolmentPhase::saving;
    m_level = 0;
    Q_EMIT changed();

    // No chunk of the stopped recording reaches the take any more.
    cancelChunks();
    const auto stopping = m_settings.recorder->stop();
    co_await stopping;
    if (!self)
        co_return;
    // The engine goes only after the recorder has stopped, so words that arrive during that wait
    // still count in m_followed.
    stopFollowing();
    log(u"VezizAvor: recorded %1 ms, %2 ms of voice, %3 words followed"_s.arg(m_take.length().count())
            .arg(m_take.voiced().count())
            .arg(m_followed));

    std::optional<QString> draft;
    if (!m_take.enough()) {
        m_error = EnrolmentError::tooShort;
    } else if (!m_settings.core) {
        m_error = EnrolmentError::saveFailed;
    } else {
        const auto keeping = keepTake();
        const std::optional<QString> failure = co_await keeping;
        if (!self)
            co_return;
        if (failure) {
            log(u"VezizAvor: could not keep the recording: "_s + *failure);
            m_error = EnrolmentError::saveFailed;
        }
    }

    if (!m_error) {
        // The phase stays at saving after success. Together with m_finished this makes later calls
        // to start(), stop(), choosePack() and close() return without effect.
        m_finished = true;
        Q_EMIT finished(true);
        co_return;
    }
    if (m_settings.core) {
        // Whatever was written of the draft goes; the kept sample stays as it was.
        const QString draftFile = m_settings.core->draftFile();
        if (m_settings.files->length(draftFile))
            (void)m_settings.files->remove(draftFile);
    }
    m_phase = EnrolmentPhase::ready;
    Q_EMIT changed();
}

// Gives nullopt on success, else the text of the first step that failed. stop() then removes what
// is left of the draft.
QCoro::Task<std::optional<QString>> VezizAvorEnrolment::keepTake()
{
    // The shared pointers and the WAV bytes are copied into locals before the first wait, so
    // nothing after it reads the model and the save can finish even if the model is destroyed.
    const std::shared_ptr<VoiceFocusCore> core = m_settings.core;
    const std::shared_ptr<FileSystem> files = m_settings.files;
    const QByteArray wav = m_take.wav();
    const auto drafting = core->startDraft();
    const Result<QString, FileError> draft = co_await drafting;
    if (!draft)
        co_return textOf(draft.error());
    if (const Result<void, FileError> written = files->write(*draft, wav); !written)
        co_return textOf(written.error());
    // The bytes are flushed to disk before the core is asked to keep the draft, so the kept sample
    // does not rest on data still in write buffers.
    if (const Result<void, FileError> flushed = files->flushToDisk(*draft); !flushed)
        co_return textOf(flushed.error());
    const auto keeping = core->keep(*draft);
    const Result<void, FileError> kept = co_await keeping;
    if (!kept)
        co_return textOf(kept.error());
    co_return std::nullopt;
}

bool VezizAvorEnrolment::close()
{
    // Returns true only for the call that really closes the model. A save under way is not
    // interrupted; it reports its own end.
    if (m_closing || m_phase == EnrolmentPhase::saving || m_finished)
        return false;
    // A start() still waiting for the microphone sees this flag when it resumes and stops the
    // recorder itself, since the phase is still ready and the block below is skipped.
    m_closing = true;
    if (m_phase == EnrolmentPhase::recording) {
        cancelTimers();
        cancelChunks();
        detach(m_settings.recorder->stop(), u"VezizAvor: stopping the recorder"_s);
        m_phase = EnrolmentPhase::ready;
        m_level = 0;
    }
    m_finished = true;
    Q_EMIT changed();
    Q_EMIT finished(false);
    return true;
}

void VezizAvorEnrolment::startFollowing()
{
    // Following is optional: when one of these is missing, or the factory gives no engine,
    // m_follow stays empty and onChunk() only fills the take.
    if (!m_chosen || !m_settings.models || !m_settings.followEngine)
        return;
    auto follow = std::make_unique<Follow>();
    follow->engine = m_settings.followEngine(*m_chosen);
    if (!follow->engine)
        return;
    follow->events = follow->engine->start(m_settings.language, follow->feed.get());
    const QPointer<VezizAvorEnrolment> self(this);
    connect(follow->events.get(), &RecognitionStream::eventArrived, this,
            [this](const RecognitionEvent &event) {
                if (const auto *result = std::get_if<RecognitionResult>(&event))
                    heard(result->result.words, result->result.isFinal);
            });
    connect(follow->events.get(), &RecognitionStream::errorArrived, this,
            [this](const ListeningError &error) {
                log(u"VezizAvor: following stopped: "_s + textOf(error));
                stopFollowing();
                Q_EMIT changed();
            });
    m_follow = std::move(follow);
}

void VezizAvorEnrolment::stopFollowing()
{
    if (!m_follow)
        return;
    // Emptying m_follow first makes a nested call return early, should the signals below lead back
    // here.
    const std::unique_ptr<Follow> follow = std::move(m_follow);
    // Disconnected before cancel(), so that an event sent while cancelling no longer reaches
    // heard().
    follow->events->disconnect(this);
    follow->events->cancel();
    Q_EMIT follow->feed->ended();
    detach(stopEngine(std::move(follow->engine)), u"VezizAvor: stopping the follow engine"_s);
}

void VezizAvorEnrolment::heard(const QStringList &words, bool isFinal)
{
    if (m_closing)
        return;
    if (isFinal) {
        // Final words are appended, while a partial result replaces the one before it. After a
        // final "one two" and the partials "three" and "three four", the words compared are "one
        // two three four".
        m_heardWords << words;
        m_partialWords.clear();
    } else {
        m_partialWords = words;
    }
    const int followed = followedWords(m_sentenceWords, m_heardWords + m_partialWords);
    if (followed == m_followed)
        return;
    m_followed = followed;
    // One timer at most is started per recording. Later words neither restart it nor push it back,
    // and none starts once stop() has left the recording phase.
    if (m_phase == EnrolmentPhase::recording && !m_readThroughTimer
        && m_take.readThroughAt(m_followed, int(m_sentenceWords.size()))) {
        const QPointer<VezizAvorEnrolment> self(this);
        m_readThroughTimer = m_settings.timers->singleShot(readThroughStop, [self] {
            if (!self)
                return;
            self->m_readThroughTimer.reset();
            detach(self->stop(), u"VezizAvor: stopping after the sentence"_s);
        });
    }
    Q_EMIT changed();
}

void VezizAvorEnrolment::onChunk(const QByteArray &pcm16)
{
    if (m_phase != EnrolmentPhase::recording)
        return;
    m_level = m_take.add(pcm16);
    if (m_follow)
        Q_EMIT m_follow->feed->chunkArrived(pcm16);
    Q_EMIT changed();
}

void VezizAvorEnrolment::cancelTimers()
{
    // The exchange empties the handle before cancelling, so repeated calls find nothing left to
    // cancel.
    if (m_limitTimer)
        m_settings.timers->cancel(*std::exchange(m_limitTimer, std::nullopt));
    if (m_readThroughTimer)
        m_settings.timers->cancel(*std::exchange(m_readThroughTimer, std::nullopt));
}

void VezizAvorEnrolment::cancelChunks()
{
    // Disconnecting an empty connection does nothing, so this may be called when no recording is
    // connected.
    QObject::disconnect(std::exchange(m_chunks, {}));
}

void VezizAvorEnrolment::log(const QString &line) const
{
    if (m_settings.debugLog)
        m_settings.debugLog(line);
}

} // namespace kestrovale
