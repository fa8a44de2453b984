#include "kestrovale/speech/recognizer_backend.h"

namespace kestrovale {

namespace {

bool isWindowedFamily(const QString &family)
{
    return family == QLatin1String("nemoOfflineCtc") || family == QLatin1String("nemoOfflineTransducer");
}

} // namespace

RecognizerBackend::RecognizerBackend(RecognizerBackendSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.clock)
        m_settings.clock = MonotonicClock::system();
}

RecognizerBackend::~RecognizerBackend()
{
    release();
}

Result<void, SpeechError> RecognizerBackend::load(const ToneLoad &load)
{
    // A worker makes its backend on its own thread; everything after runs there.
    m_thread = std::this_thread::get_id();
    if (m_streaming || m_windowed)
        return SpeechError{QStringLiteral("the worker has loaded its recogniser already")};
    m_padsFinalFrame = load.padsFinalFrame;
    // Files missing from the message fail before anything touches the disk.
    if (const auto files = modelFilesOf(load); !files)
        return files.error();
    // The library ends the process on a bad pack: nothing is loaded unchecked.
    if (!m_settings.guard)
        return SpeechError{QStringLiteral("the worker has no load guard")};
    auto guarded = m_settings.guard(load);
    if (!guarded)
        return guarded.error();
    const QString provider = *guarded;
    m_provider = provider;
    if (isWindowedFamily(load.family)) {
        auto created = m_settings.library->createWindowed(load, provider);
        if (!created)
            return created.error();
        m_windowed = std::move(created).value();
        if (!m_windowed)
            return SpeechError{QStringLiteral("the speech library could not create the windowed recogniser")};
    } else {
        m_focusChunk = 3200;
        auto created = m_settings.library->createStreaming(load, provider);
        if (!created)
            return created.error();
        m_streaming = std::move(created).value();
        if (!m_streaming)
            return SpeechError{
                QStringLiteral("the speech library could not create the streaming recogniser")};
    }
    return {};
}

Result<void, SpeechError> RecognizerBackend::begin(const ToneBegin &begin)
{
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    if (m_windowed)
        m_window = OfflineWindow::forProfile(begin.window);
    if (m_streaming) {
        auto stream = m_streaming->createStream(begin.language);
        if (!stream)
            return SpeechError{QStringLiteral("the recogniser could not open a stream")};
        m_stream = std::move(stream);
        m_language = begin.language;
    }
    m_lastPartial.clear();
    m_lastLevel = -1;
    m_samplesSinceLevel = 0;
    m_peakRms = 0;
    if (m_presence && m_presencePath && *m_presencePath == begin.presenceModel) {
        m_presence->reset();
        return {};
    }
    if (m_presence)
        m_presence->close();
    m_presencePath = begin.presenceModel;
    m_presence = SpeechPresence::silero(begin.presenceModel, m_settings.library, m_settings.clock);
    return {};
}

void RecognizerBackend::input(const ToneInput &input)
{
    m_resampler.reset();
    m_downmix.reset();
    if (input.sampleRate != 16000)
        m_resampler.emplace(input.sampleRate);
    if (input.channels == 2)
        m_downmix.emplace(input.sampleRate);
}

FocusAudio RecognizerBackend::prepare(const ToneAudio &audio)
{
    DecodedPcm decoded = decodePcm(audio.pcm);
    FocusAudio prepared{std::move(decoded.samples), decoded.rms};
    if (m_downmix) {
        prepared.samples = m_downmix->process(prepared.samples);
        prepared.rms = rmsOf(prepared.samples);
    }
    if (m_resampler)
        prepared.samples = m_resampler->process(prepared.samples);
    return prepared;
}

void RecognizerBackend::meter(const FocusAudio &audio)
{
    if (m_presence)
        m_presence->addSamples(audio.samples);
    const double level = quantizedLevel(levelFromRms(audio.rms));
    m_samplesSinceLevel += qint64(audio.samples.size());
    m_peakRms = std::max(m_peakRms, audio.rms);
    if (level == m_lastLevel && m_samplesSinceLevel < 16000)
        return;
    m_lastLevel = level;
    m_samplesSinceLevel = 0;
    std::optional<StereoMix> mix;
    if (m_downmix)
        mix = m_downmix->mode();
    m_settings.link(ToneLevel{level, m_presence ? m_presence->speech() : std::nullopt, m_peakRms, mix});
    m_peakRms = 0;
}

void RecognizerBackend::sendPartial(const QString &text)
{
    if (text.isEmpty() || text == m_lastPartial)
        return;
    m_lastPartial = text;
    m_settings.link(ToneText{text, false});
}

Result<void, SpeechError> RecognizerBackend::decodeWindowAsFinal()
{
    std::vector<float> samples = m_window->materialize();
    if (m_padsFinalFrame)
        samples = padForFinalFrame(samples);
    const auto text = m_windowed->decode(samples);
    m_window->clear();
    m_lastPartial.clear();
    if (!text)
        return text.error();
    if (const QString final = text->trimmed(); !final.isEmpty())
        m_settings.link(ToneText{final, true});
    return {};
}

Result<void, SpeechError> RecognizerBackend::hear(const std::optional<FocusAudio> &audio)
{
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    if (!audio || audio->samples.empty())
        return {};
    if (m_windowed && m_window) {
        meter(*audio);
        m_window->add(audio->samples, audio->rms);
        if (!m_window->heard())
            return {};
        if (m_window->quiet() >= m_window->finalSamples() || m_window->total() >= m_window->maxSamples())
            return decodeWindowAsFinal();
        if (m_window->sinceEmit() >= m_window->partialSamples()) {
            m_window->markEmitted();
            std::vector<float> samples = m_window->materialize();
            if (m_padsFinalFrame)
                samples = padForFinalFrame(samples);
            const auto text = m_windowed->decode(samples);
            if (!text)
                return text.error();
            sendPartial(text->trimmed());
        }
        return {};
    }
    if (m_streaming && m_stream) {
        meter(*audio);
        m_stream->acceptAndDecode(audio->samples);
        const QString text = m_stream->text();
        if (m_stream->isEndpoint()) {
            if (!text.isEmpty())
                m_settings.link(ToneText{text, true});
            m_lastPartial.clear();
            m_stream->reset();
            return {};
        }
        sendPartial(text);
    }
    return {};
}

Result<void, SpeechError> RecognizerBackend::absorb(const std::optional<FocusAudio> &held)
{
    if (!held || held->samples.empty())
        return {};
    if (m_window)
        m_window->add(held->samples, rmsOf(held->samples));
    if (m_streaming && m_stream)
        m_stream->acceptAndDecode(held->samples);
    return {};
}

Result<void, SpeechError> RecognizerBackend::flush(const std::optional<FocusAudio> &held)
{
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    if (held && !held->samples.empty()) {
        if (m_window)
            m_window->add(held->samples, rmsOf(held->samples));
        if (m_streaming && m_stream)
            m_stream->acceptAndDecode(held->samples);
    }
    Result<void, SpeechError> outcome;
    if (m_windowed && m_window && m_window->heard() && m_window->total() > 0)
        outcome = decodeWindowAsFinal();
    if (m_streaming && m_stream) {
        const std::vector<float> silence(24000, 0.0f);
        m_stream->acceptAndDecode(silence);
        m_stream->finishInput();
        const QString text = m_stream->text();
        if (!text.isEmpty())
            m_settings.link(ToneText{text, true});
        // A finished stream takes no more audio: hearing goes on in a
        // fresh one, so what is said after a flush is not lost.
        auto fresh = m_streaming->createStream(m_language);
        if (!fresh) {
            m_stream.reset();
            outcome = SpeechError{QStringLiteral("the recogniser could not open a stream after the flush")};
        } else {
            m_stream = std::move(fresh);
        }
    }
    m_lastPartial.clear();
    return outcome;
}

void RecognizerBackend::reset()
{
    if (m_streaming && m_stream)
        m_stream->reset();
    if (m_window)
        m_window->clear();
    m_lastPartial.clear();
}

void RecognizerBackend::end()
{
    m_stream.reset();
    m_window.reset();
    m_lastPartial.clear();
}

void RecognizerBackend::release()
{
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    m_stream.reset();
    m_streaming.reset();
    m_windowed.reset();
    if (m_presence)
        m_presence->close();
    m_presence.reset();
}

std::vector<std::function<void()>> RecognizerBackend::releaseActions()
{
    return {[this] { m_stream.reset(); }, [this] { m_streaming.reset(); }, [this] { m_windowed.reset(); },
            [this] {
                if (m_presence)
                    m_presence->close();
                m_presence.reset();
            }};
}

std::pair<QString, int> RecognizerBackend::focusConfig() const
{
    return {m_provider, m_focusChunk};
}

} // namespace kestrovale
