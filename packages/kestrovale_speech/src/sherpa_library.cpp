/*
 * Puts the sherpa-onnx C functions behind the recogniser interfaces. SherpaLibrary fills a config
 * struct, calls the matching create function and turns a null handle into a SpeechError; otherwise
 * a wrapper object takes the handle and destroys it in its destructor. Streams keep a borrowed
 * pointer to their recogniser, so they must be gone before it is. Audio is handed over as float
 * samples at 16000 Hz, with no resampling here, so callers must deliver that rate.
 */
#include "kestrovale/speech/recognizer_library.h"

#include "sherpa_onnx_abi.h"

#include <QByteArray>

namespace kestrovale {

namespace {

using sherpa::ZeroFilledConfig;

// An unset path becomes an empty array, whose constData() points to an empty C string and is not
// null.
QByteArray utf8(const std::optional<QString> &text)
{
    return text ? text->toUtf8() : QByteArray();
}

// Owns the stream but only borrows the recogniser, which nearly all of its calls need.
class SherpaStream final : public StreamingStream
{
public:
    SherpaStream(const SoOnlineRecognizer *recognizer, const SoOnlineStream *stream)
        : m_recognizer(recognizer), m_stream(stream)
    {
    }
    ~SherpaStream() override { SherpaOnnxDestroyOnlineStream(m_stream); }

    // An empty block is not passed on, yet decoding still runs. A block of 1600 samples is 0.1 s
    // of audio.
    void acceptAndDecode(std::span<const float> samples) override
    {
        if (!samples.empty())
            SherpaOnnxOnlineStreamAcceptWaveform(m_stream, 16000, samples.data(), int32_t(samples.size()));
        decodeWhileReady();
    }
    QString text() override
    {
        // The result belongs to the caller and holds the text's memory, so the text is copied into
        // a QString before the result is destroyed. No result and a result without text both read
        // as an empty string.
        const SoOnlineRecognizerResult *result = SherpaOnnxGetOnlineStreamResult(m_recognizer, m_stream);
        if (!result)
            return {};
        const QString text = QString::fromUtf8(result->text ? result->text : "").trimmed();
        SherpaOnnxDestroyOnlineRecognizerResult(result);
        return text;
    }
    bool isEndpoint() override { return SherpaOnnxOnlineStreamIsEndpoint(m_recognizer, m_stream) != 0; }
    void reset() override { SherpaOnnxOnlineStreamReset(m_recognizer, m_stream); }
    // Once the end of input is marked, the library can release the last frames it held back, so
    // decoding runs again; text() read before this may lack the tail.
    void finishInput() override
    {
        SherpaOnnxOnlineStreamInputFinished(m_stream);
        decodeWhileReady();
    }

private:
    // One decode call need not use up all the audio that is waiting, so this repeats until the
    // library has too little for another step.
    void decodeWhileReady()
    {
        while (SherpaOnnxIsOnlineStreamReady(m_recognizer, m_stream))
            SherpaOnnxDecodeOnlineStream(m_recognizer, m_stream);
    }

    const SoOnlineRecognizer *m_recognizer;
    const SoOnlineStream *m_stream;
};

class SherpaStreamingRecognizer final : public StreamingRecognizer
{
public:
    explicit SherpaStreamingRecognizer(const SoOnlineRecognizer *recognizer) : m_recognizer(recognizer) {}
    ~SherpaStreamingRecognizer() override { SherpaOnnxDestroyOnlineRecognizer(m_recognizer); }

    // Failure is a null pointer here, not a SpeechError, so callers must test for it. The language
    // is set before the stream gets its first audio.
    std::unique_ptr<StreamingStream> createStream(const std::optional<QString> &language) override
    {
        const SoOnlineStream *stream = SherpaOnnxCreateOnlineStream(m_recognizer);
        if (!stream)
            return nullptr;
        if (language)
            SherpaOnnxOnlineStreamSetOption(stream, "language", language->toUtf8().constData());
        return std::make_unique<SherpaStream>(m_recognizer, stream);
    }

private:
    const SoOnlineRecognizer *m_recognizer;
};

// Each decode opens and destroys its own stream, so nothing carries over from one window to the
// next.
class SherpaWindowedRecognizer final : public WindowedRecognizer
{
public:
    explicit SherpaWindowedRecognizer(const SoOfflineRecognizer *recognizer) : m_recognizer(recognizer) {}
    ~SherpaWindowedRecognizer() override { SherpaOnnxDestroyOfflineRecognizer(m_recognizer); }

    Result<QString, SpeechError> decode(std::span<const float> samples) override
    {
        const SoOfflineStream *stream = SherpaOnnxCreateOfflineStream(m_recognizer);
        if (!stream)
            return SpeechError{QStringLiteral("the recogniser could not open a stream")};
        SherpaOnnxAcceptWaveformOffline(stream, 16000, samples.data(), int32_t(samples.size()));
        SherpaOnnxDecodeOfflineStream(m_recognizer, stream);
        const SoOfflineRecognizerResult *result = SherpaOnnxGetOfflineStreamResult(stream);
        QString text;
        if (result) {
            text = QString::fromUtf8(result->text ? result->text : "").trimmed();
            SherpaOnnxDestroyOfflineRecognizerResult(result);
        }
        // The stream is destroyed before the missing result is reported, so both outcomes free it.
        // By now the result itself is freed and its pointer serves only as a yes or no.
        SherpaOnnxDestroyOfflineStream(stream);
        if (!result)
            return SpeechError{QStringLiteral("the recogniser gave no result")};
        return text;
    }

private:
    const SoOfflineRecognizer *m_recognizer;
};

class SileroFrameJudge final : public FrameJudge
{
public:
    explicit SileroFrameJudge(const SoVoiceActivityDetector *detector) : m_detector(detector) {}
    ~SileroFrameJudge() override { SherpaOnnxDestroyVoiceActivityDetector(m_detector); }

    // The detector keeps state between calls, so frames must come in order, with reset() before
    // unrelated audio. The answer is the detector's current speech flag; the finished segments it
    // also queues are not used and are cleared, or they would pile up.
    Result<bool, SpeechError> judge(std::span<const float, kFrameSamples> frame) override
    {
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(m_detector, frame.data(), kFrameSamples);
        const bool detected = SherpaOnnxVoiceActivityDetectorDetected(m_detector) != 0;
        if (!SherpaOnnxVoiceActivityDetectorEmpty(m_detector))
            SherpaOnnxVoiceActivityDetectorClear(m_detector);
        return detected;
    }
    Result<void, SpeechError> reset() override
    {
        SherpaOnnxVoiceActivityDetectorReset(m_detector);
        return {};
    }

private:
    const SoVoiceActivityDetector *m_detector;
};

class SherpaLibrary final : public RecognizerLibrary
{
public:
    Result<std::unique_ptr<StreamingRecognizer>, SpeechError> createStreaming(
        const ToneLoad &load, const QString &provider) override
    {
        // The config stores bare pointers into these arrays, so they must be named locals that
        // live until the create call returns; a temporary would leave a dangling pointer.
        const QByteArray tokens = load.tokens.toUtf8(), model = utf8(load.model),
                         encoder = utf8(load.encoder), decoder = utf8(load.decoder),
                         joiner = utf8(load.joiner), providerText = provider.toUtf8();
        ZeroFilledConfig<SoOnlineRecognizerConfig> config;
        config->feat = {16000, 80};
        SoOnlineModelConfig &m = config->model;
        // Every model slot listed here gets a value first, then the family decides which one is
        // overwritten with real paths.
        m.transducer = {"", "", ""};
        m.paraformer = {"", ""};
        m.zipformer2Ctc = {""};
        m.nemoCtc = {""};
        m.toneCtc = {""};
        // Any family other than nemoTransducer takes the second branch and is loaded from
        // load.model.
        if (load.family == QLatin1String("nemoTransducer"))
            m.transducer = {encoder.constData(), decoder.constData(), joiner.constData()};
        else
            m.toneCtc = {model.constData()};
        m.tokens = tokens.constData();
        m.numThreads = 2;
        m.provider = providerText.constData();
        m.debug = 1;
        m.modelType = "";
        m.modelingUnit = "";
        m.bpeVocab = "";
        // Greedy search follows a single path, so maxActivePaths has no effect unless the method
        // is changed to a beam search.
        config->decodingMethod = "greedy_search";
        config->maxActivePaths = 4;
        // isEndpoint() depends on this switch and the three rules, any of which is enough. 2.4 s
        // of silence ends a stretch even with nothing recognised, 1.0 s is enough once there is
        // text, and 25 s of length ends it without a pause.
        config->enableEndpoint = 1;
        config->rule1MinTrailingSilence = 2.4f;
        config->rule2MinTrailingSilence = 1.0f;
        config->rule3MinUtteranceLength = 25.0f;
        config->hotwordsFile = "";
        config->hotwordsScore = 1.5f;
        config->ctcFstDecoder = {"", 3000};
        config->ruleFsts = "";
        config->ruleFars = "";
        config->blankPenalty = 0;
        // Only failures reported as null come back as an error; a load that ends the process never
        // returns here.
        const SoOnlineRecognizer *recognizer = SherpaOnnxCreateOnlineRecognizer(config.get());
        if (!recognizer)
            return SpeechError{
                QStringLiteral("the speech library could not create the streaming recogniser")};
        return std::unique_ptr<StreamingRecognizer>(new SherpaStreamingRecognizer(recognizer));
    }

    Result<std::unique_ptr<WindowedRecognizer>, SpeechError> createWindowed(const ToneLoad &load,
                                                                            const QString &provider) override
    {
        const QByteArray tokens = load.tokens.toUtf8(), model = utf8(load.model),
                         encoder = utf8(load.encoder), decoder = utf8(load.decoder),
                         joiner = utf8(load.joiner), providerText = provider.toUtf8();
        ZeroFilledConfig<SoOfflineRecognizerConfig> config;
        config->feat = {16000, 80};
        SoOfflineModelConfig &m = config->model;
        // The transducer needs its modelType set along with its three paths. The slots not named
        // in either branch stay as ZeroFilledConfig made them.
        if (load.family == QLatin1String("nemoOfflineTransducer")) {
            m.transducer = {encoder.constData(), decoder.constData(), joiner.constData()};
            m.modelType = "nemo_transducer";
        } else {
            m.nemoCtc = {model.constData()};
            m.modelType = "";
        }
        m.tokens = tokens.constData();
        m.numThreads = 2;
        m.debug = 0;
        m.provider = providerText.constData();
        config->lm = {"", 1.0f};
        config->decodingMethod = "greedy_search";
        config->maxActivePaths = 4;
        config->hotwordsFile = "";
        config->hotwordsScore = 1.5f;
        config->ruleFsts = "";
        config->ruleFars = "";
        config->blankPenalty = 0;
        const SoOfflineRecognizer *recognizer = SherpaOnnxCreateOfflineRecognizer(config.get());
        if (!recognizer)
            return SpeechError{QStringLiteral("the speech library could not create the windowed recogniser")};
        return std::unique_ptr<WindowedRecognizer>(new SherpaWindowedRecognizer(recognizer));
    }

    Result<std::unique_ptr<FrameJudge>, SpeechError> createFrameJudge(const QString &path) override
    {
        const QByteArray model = path.toUtf8();
        ZeroFilledConfig<SoVadModelConfig> config;
        // The values are matched to the struct's fields by position, so their order must follow
        // its declaration. The model array must live until the create call returns.
        config->sileroVad = {model.constData(), 0.6f, 0.25f, 0.25f, 512, 5.0f};
        config->sampleRate = 16000;
        config->numThreads = 1;
        // Unlike the two recognisers, the detector takes no provider from the caller and runs on
        // the CPU.
        config->provider = "cpu";
        config->debug = 0;
        config->tenVad = {"", 0, 0, 0, 0, 0};
        const SoVoiceActivityDetector *detector = SherpaOnnxCreateVoiceActivityDetector(config.get(), 30.0f);
        if (!detector)
            return SpeechError{
                QStringLiteral("the speech library could not create the voice-activity detector")};
        return std::unique_ptr<FrameJudge>(new SileroFrameJudge(detector));
    }
};

} // namespace

// The library object has no state of its own, so one instance, made on the first call, serves all
// callers; C++ makes that first construction thread-safe.
std::shared_ptr<RecognizerLibrary> sherpaRecognizerLibrary()
{
    static const auto library = std::make_shared<SherpaLibrary>();
    return library;
}

QString sherpaLibraryVersion()
{
    return QString::fromUtf8(SherpaOnnxGetVersionStr());
}

} // namespace kestrovale
