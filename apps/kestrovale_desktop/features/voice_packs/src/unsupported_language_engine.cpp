#include "kestrovale/voice_packs/unsupported_language_engine.h"

#include <QPointer>

namespace kestrovale {

std::unique_ptr<RecognitionStream> UnsupportedLanguageEngine::start(const QString &language, PcmAudioSource *)
{
    auto stream = std::make_unique<RecognitionStream>(nullptr);
    // After `start` returns, so that the listener is connected.
    QMetaObject::invokeMethod(
        stream.get(),
        [stream = QPointer<RecognitionStream>(stream.get()), language] {
            if (!stream)
                return;
            stream->addError(OtherListeningError{QStringLiteral("No desktop speech model covers \"")
                                                 + language + u'"'});
            // The listener may let go of the stream on the error.
            if (stream)
                stream->close();
        },
        Qt::QueuedConnection);
    return stream;
}

QCoro::Task<> UnsupportedLanguageEngine::stop()
{
    co_return;
}

QCoro::Task<> UnsupportedLanguageEngine::reset()
{
    co_return;
}

} // namespace kestrovale
