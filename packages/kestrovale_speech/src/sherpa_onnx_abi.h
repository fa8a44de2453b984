#pragma once

// Our own declarations of the speech recognition library's C interface
// (sherpa-onnx 1.13.8, libsherpa-onnx-c-api.so): the calls we make and the
// configuration records they read, laid out member by member as that
// release has them. The package ships no headers, so the sizes are asserted
// below; a release that grows a record still reads ours correctly because
// every record is handed over inside a larger zero-filled buffer
// (`ZeroFilledConfig`), and members it added read as zero.
//
// Every object the library returns is used and freed on the thread that
// created it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

extern "C" {

// ---- Records -------------------------------------------------------------

struct SoPathConfig {
    const char *model;
};

struct SoEncoderDecoderJoiner {
    const char *encoder;
    const char *decoder;
    const char *joiner;
};

struct SoEncoderDecoder {
    const char *encoder;
    const char *decoder;
};

struct SoFeatureConfig {
    int32_t sampleRate;
    int32_t featureDim;
};

struct SoHomophoneReplacerConfig {
    const char *dictDir;
    const char *lexicon;
    const char *ruleFsts;
};

struct SoOnlineModelConfig {
    SoEncoderDecoderJoiner transducer;
    SoEncoderDecoder paraformer;
    SoPathConfig zipformer2Ctc;
    const char *tokens;
    int32_t numThreads;
    const char *provider;
    int32_t debug;
    const char *modelType;
    const char *modelingUnit;
    const char *bpeVocab;
    const char *tokensBuf;
    int32_t tokensBufSize;
    SoPathConfig nemoCtc;
    SoPathConfig toneCtc;
};

struct SoOnlineCtcFstDecoderConfig {
    const char *graph;
    int32_t maxActive;
};

struct SoOnlineRecognizerConfig {
    SoFeatureConfig feat;
    SoOnlineModelConfig model;
    const char *decodingMethod;
    int32_t maxActivePaths;
    int32_t enableEndpoint;
    float rule1MinTrailingSilence;
    float rule2MinTrailingSilence;
    float rule3MinUtteranceLength;
    const char *hotwordsFile;
    float hotwordsScore;
    SoOnlineCtcFstDecoderConfig ctcFstDecoder;
    const char *ruleFsts;
    const char *ruleFars;
    float blankPenalty;
    const char *hotwordsBuf;
    int32_t hotwordsBufSize;
    SoHomophoneReplacerConfig homophones;
};

struct SoOnlineRecognizerResult {
    const char *text;
    const char *tokens;
    const char *const *tokensArr;
    float *timestamps;
    int32_t count;
    const char *json;
};

struct SoOfflineWhisperConfig {
    const char *encoder;
    const char *decoder;
    const char *language;
    const char *task;
    int32_t tailPaddings;
    int32_t enableTokenTimestamps;
    int32_t enableSegmentTimestamps;
};

struct SoOfflineSenseVoiceConfig {
    const char *model;
    const char *language;
    int32_t useItn;
};

struct SoOfflineMoonshineConfig {
    const char *preprocessor;
    const char *encoder;
    const char *uncachedDecoder;
    const char *cachedDecoder;
    const char *mergedDecoder;
};

struct SoOfflineCanaryConfig {
    const char *encoder;
    const char *decoder;
    const char *srcLang;
    const char *tgtLang;
    int32_t usePnc;
};

struct SoOfflineFunAsrNanoConfig {
    const char *encoderAdaptor;
    const char *llm;
    const char *embedding;
    const char *tokenizer;
    const char *systemPrompt;
    const char *userPrompt;
    int32_t maxNewTokens;
    float temperature;
    float topP;
    int32_t seed;
    const char *language;
    int32_t itn;
    const char *hotwords;
};

struct SoOfflineQwen3AsrConfig {
    const char *convFrontend;
    const char *encoder;
    const char *decoder;
    const char *tokenizer;
    int32_t maxTotalLen;
    int32_t maxNewTokens;
    float temperature;
    float topP;
    int32_t seed;
    const char *hotwords;
};

struct SoOfflineCohereTranscribeConfig {
    const char *encoder;
    const char *decoder;
    const char *language;
    int32_t usePunct;
    int32_t useItn;
};

struct SoOfflineModelConfig {
    SoEncoderDecoderJoiner transducer;
    SoPathConfig paraformer;
    SoPathConfig nemoCtc;
    SoOfflineWhisperConfig whisper;
    SoPathConfig tdnn;
    const char *tokens;
    int32_t numThreads;
    int32_t debug;
    const char *provider;
    const char *modelType;
    const char *modelingUnit;
    const char *bpeVocab;
    const char *telespeechCtc;
    SoOfflineSenseVoiceConfig senseVoice;
    SoOfflineMoonshineConfig moonshine;
    SoEncoderDecoder fireRedAsr;
    SoPathConfig dolphin;
    SoPathConfig zipformerCtc;
    SoOfflineCanaryConfig canary;
    SoPathConfig wenetCtc;
    SoPathConfig omnilingual;
    SoPathConfig medAsr;
    SoOfflineFunAsrNanoConfig funAsrNano;
    SoPathConfig fireRedAsrCtc;
    SoOfflineQwen3AsrConfig qwen3Asr;
    SoOfflineCohereTranscribeConfig cohereTranscribe;
};

struct SoOfflineLmConfig {
    const char *model;
    float scale;
};

struct SoOfflineRecognizerConfig {
    SoFeatureConfig feat;
    SoOfflineModelConfig model;
    SoOfflineLmConfig lm;
    const char *decodingMethod;
    int32_t maxActivePaths;
    const char *hotwordsFile;
    float hotwordsScore;
    const char *ruleFsts;
    const char *ruleFars;
    float blankPenalty;
    SoHomophoneReplacerConfig homophones;
};

struct SoOfflineRecognizerResult {
    const char *text;
    float *timestamps;
    int32_t count;
    const char *tokens;
    const char *const *tokensArr;
    const char *json;
    const char *lang;
    const char *emotion;
    const char *event;
    float *durations;
    float *ysLogProbs;
    const float *segmentTimestamps;
    const float *segmentDurations;
    const char *segmentTexts;
    const char *const *segmentTextsArr;
    int32_t segmentCount;
};

struct SoVadDetectorConfig {
    const char *model;
    float threshold;
    float minSilenceDuration;
    float minSpeechDuration;
    int32_t windowSize;
    float maxSpeechDuration;
};

struct SoVadModelConfig {
    SoVadDetectorConfig sileroVad;
    int32_t sampleRate;
    int32_t numThreads;
    const char *provider;
    int32_t debug;
    SoVadDetectorConfig tenVad;
};

struct SoSpeechSegment {
    int32_t start;
    float *samples;
    int32_t n;
};

struct SoDenoiserModelConfig {
    SoPathConfig gtcrn;
    int32_t numThreads;
    int32_t debug;
    const char *provider;
    SoPathConfig dpdfnet;
};

struct SoOnlineDenoiserConfig {
    SoDenoiserModelConfig model;
};

// The speaker-locked model's paths, appended after the library's own model
// record (one word left unwritten between). A library without that model
// reads only the first 32 bytes.
struct SoTessmereModelConfig {
    const char *enrollModel;
    const char *chunkModel;
    const char *voiceSample;
};

struct SoFocusDenoiserModelConfig {
    SoDenoiserModelConfig base;
    const void *reserved;
    SoTessmereModelConfig tessmere;
};

struct SoFocusDenoiserConfig {
    SoFocusDenoiserModelConfig model;
};

struct SoDenoisedAudio {
    const float *samples;
    int32_t n;
    int32_t sampleRate;
};

// Opaque objects.
struct SoOnlineRecognizer;
struct SoOnlineStream;
struct SoOfflineRecognizer;
struct SoOfflineStream;
struct SoVoiceActivityDetector;
struct SoOnlineDenoiser;

// ---- Calls ---------------------------------------------------------------

const char *SherpaOnnxGetVersionStr();

const SoOnlineRecognizer *SherpaOnnxCreateOnlineRecognizer(const SoOnlineRecognizerConfig *config);
void SherpaOnnxDestroyOnlineRecognizer(const SoOnlineRecognizer *recognizer);
const SoOnlineStream *SherpaOnnxCreateOnlineStream(const SoOnlineRecognizer *recognizer);
void SherpaOnnxDestroyOnlineStream(const SoOnlineStream *stream);
void SherpaOnnxOnlineStreamAcceptWaveform(const SoOnlineStream *stream, int32_t sampleRate,
                                          const float *samples, int32_t n);
int32_t SherpaOnnxIsOnlineStreamReady(const SoOnlineRecognizer *recognizer, const SoOnlineStream *stream);
void SherpaOnnxDecodeOnlineStream(const SoOnlineRecognizer *recognizer, const SoOnlineStream *stream);
const SoOnlineRecognizerResult *SherpaOnnxGetOnlineStreamResult(const SoOnlineRecognizer *recognizer,
                                                                const SoOnlineStream *stream);
void SherpaOnnxDestroyOnlineRecognizerResult(const SoOnlineRecognizerResult *result);
void SherpaOnnxOnlineStreamReset(const SoOnlineRecognizer *recognizer, const SoOnlineStream *stream);
void SherpaOnnxOnlineStreamInputFinished(const SoOnlineStream *stream);
int32_t SherpaOnnxOnlineStreamIsEndpoint(const SoOnlineRecognizer *recognizer, const SoOnlineStream *stream);
void SherpaOnnxOnlineStreamSetOption(const SoOnlineStream *stream, const char *key, const char *value);

const SoOfflineRecognizer *SherpaOnnxCreateOfflineRecognizer(const SoOfflineRecognizerConfig *config);
void SherpaOnnxDestroyOfflineRecognizer(const SoOfflineRecognizer *recognizer);
const SoOfflineStream *SherpaOnnxCreateOfflineStream(const SoOfflineRecognizer *recognizer);
void SherpaOnnxDestroyOfflineStream(const SoOfflineStream *stream);
void SherpaOnnxAcceptWaveformOffline(const SoOfflineStream *stream, int32_t sampleRate, const float *samples,
                                     int32_t n);
void SherpaOnnxDecodeOfflineStream(const SoOfflineRecognizer *recognizer, const SoOfflineStream *stream);
const SoOfflineRecognizerResult *SherpaOnnxGetOfflineStreamResult(const SoOfflineStream *stream);
void SherpaOnnxDestroyOfflineRecognizerResult(const SoOfflineRecognizerResult *result);

const SoVoiceActivityDetector *SherpaOnnxCreateVoiceActivityDetector(const SoVadModelConfig *config,
                                                                     float bufferSizeInSeconds);
void SherpaOnnxDestroyVoiceActivityDetector(const SoVoiceActivityDetector *detector);
void SherpaOnnxVoiceActivityDetectorAcceptWaveform(const SoVoiceActivityDetector *detector,
                                                   const float *samples, int32_t n);
int32_t SherpaOnnxVoiceActivityDetectorEmpty(const SoVoiceActivityDetector *detector);
int32_t SherpaOnnxVoiceActivityDetectorDetected(const SoVoiceActivityDetector *detector);
void SherpaOnnxVoiceActivityDetectorPop(const SoVoiceActivityDetector *detector);
void SherpaOnnxVoiceActivityDetectorClear(const SoVoiceActivityDetector *detector);
const SoSpeechSegment *SherpaOnnxVoiceActivityDetectorFront(const SoVoiceActivityDetector *detector);
void SherpaOnnxDestroySpeechSegment(const SoSpeechSegment *segment);
void SherpaOnnxVoiceActivityDetectorReset(const SoVoiceActivityDetector *detector);
void SherpaOnnxVoiceActivityDetectorFlush(const SoVoiceActivityDetector *detector);

const SoOnlineDenoiser *SherpaOnnxCreateOnlineSpeechDenoiser(const SoOnlineDenoiserConfig *config);
void SherpaOnnxDestroyOnlineSpeechDenoiser(const SoOnlineDenoiser *denoiser);
const SoDenoisedAudio *SherpaOnnxOnlineSpeechDenoiserRun(const SoOnlineDenoiser *denoiser,
                                                         const float *samples, int32_t n, int32_t sampleRate);
const SoDenoisedAudio *SherpaOnnxOnlineSpeechDenoiserFlush(const SoOnlineDenoiser *denoiser);
void SherpaOnnxOnlineSpeechDenoiserReset(const SoOnlineDenoiser *denoiser);
int32_t SherpaOnnxOnlineSpeechDenoiserGetSampleRate(const SoOnlineDenoiser *denoiser);
int32_t SherpaOnnxOnlineSpeechDenoiserGetFrameShiftInSamples(const SoOnlineDenoiser *denoiser);
void SherpaOnnxDestroyDenoisedAudio(const SoDenoisedAudio *audio);

} // extern "C"

static_assert(sizeof(void *) == 8, "the record sizes below are those of 64-bit builds");
static_assert(sizeof(SoOnlineModelConfig) == 136);
static_assert(sizeof(SoOnlineRecognizerConfig) == 272);
static_assert(sizeof(SoOfflineModelConfig) == 504);
static_assert(sizeof(SoOfflineRecognizerConfig) == 608);
static_assert(sizeof(SoVadModelConfig) == 88);
static_assert(sizeof(SoDenoiserModelConfig) == 32);
static_assert(sizeof(SoFocusDenoiserConfig) == 64);
static_assert(offsetof(SoFocusDenoiserConfig, model.base.numThreads) == 8);
static_assert(offsetof(SoFocusDenoiserConfig, model.base.debug) == 12);
static_assert(offsetof(SoFocusDenoiserConfig, model.base.provider) == 16);
static_assert(offsetof(SoFocusDenoiserConfig, model.base.dpdfnet) == 24);
static_assert(offsetof(SoFocusDenoiserConfig, model.tessmere.enrollModel) == 40);
static_assert(offsetof(SoFocusDenoiserConfig, model.tessmere.chunkModel) == 48);
static_assert(offsetof(SoFocusDenoiserConfig, model.tessmere.voiceSample) == 56);
static_assert(offsetof(SoOnlineRecognizerConfig, homophones) == 248);
static_assert(offsetof(SoOfflineRecognizerConfig, lm) == 512);

namespace kestrovale::sherpa {

/// A configuration record inside a zero-filled buffer four times its size,
/// so that a later library release reading members appended after ours
/// finds zeros (their "not set") instead of our stack.
template <typename Config>
class ZeroFilledConfig
{
    static_assert(alignof(Config) <= alignof(std::max_align_t));
    static constexpr std::size_t kUnits = (4 * sizeof(Config) + sizeof(std::max_align_t) - 1)
        / sizeof(std::max_align_t);

public:
    ZeroFilledConfig() : m_storage(std::make_unique<std::max_align_t[]>(kUnits))
    {
        std::memset(static_cast<void *>(m_storage.get()), 0, kUnits * sizeof(std::max_align_t));
        m_config = new (m_storage.get()) Config{};
    }
    Config *operator->() { return m_config; }
    Config &operator*() { return *m_config; }
    const Config *get() const { return m_config; }

private:
    std::unique_ptr<std::max_align_t[]> m_storage;
    Config *m_config = nullptr;
};

} // namespace kestrovale::sherpa
