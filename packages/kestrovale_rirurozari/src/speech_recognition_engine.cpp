/*
 * Passes events and errors on as signals while the stream is open. cancel ends it by running the
 * callback, and close by dropping the callback and emitting closed; destruction cancels.
 */
#include "kestrovale/rirurozari/speech_recognition_engine.h"

namespace kestrovale {

RecognitionStream::RecognitionStream(std::function<void()> onCancel, QObject *parent)
    : QObject(parent), m_onCancel(std::move(onCancel))
{
}

RecognitionStream::~RecognitionStream()
{
    cancel();
}

void RecognitionStream::cancel()
{
    if (!m_open)
        return;
    // Cleared before the callback runs, so a cancel or close made from inside it does nothing.
    m_open = false;
    if (auto onCancel = std::exchange(m_onCancel, nullptr))
        onCancel();
}

void RecognitionStream::add(const RecognitionEvent &event)
{
    if (m_open)
        Q_EMIT eventArrived(event);
}

void RecognitionStream::addError(const ListeningError &error)
{
    if (m_open)
        Q_EMIT errorArrived(error);
}

void RecognitionStream::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_onCancel = nullptr;
    Q_EMIT closed();
}

std::optional<QString> speechBackendOf(const SpeechRecognitionEngine &)
{
    return std::nullopt;
}

} // namespace kestrovale
