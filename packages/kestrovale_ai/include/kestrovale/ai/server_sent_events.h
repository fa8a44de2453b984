#pragma once

#include "kestrovale/ai/ai_chat.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>
#include <variant>

namespace kestrovale {

/// Reads the data of server-sent events from bytes as they arrive: any
/// split of the same bytes gives the same events. The data lines of one
/// block are joined by line feeds; a block without data is no event. Lines
/// end at LF, CR or CRLF, also when a CRLF is split between two pieces.
///
///     SseReader reader;
///     for (const QString &event : reader.feed(bytes)) ...
///     for (const QString &event : reader.finish()) ...   // a last block without blank line
class SseReader
{
public:
    /// The events completed by these bytes; none once the text was found
    /// not to be UTF-8 (`malformed`).
    QStringList feed(QByteArrayView bytes);
    /// The events left at the end of the body.
    QStringList finish();
    /// The bytes were not UTF-8; nothing more is read.
    bool malformed() const { return m_malformed; }

private:
    void takeLine(QStringList &events);

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_line;
    QString m_data;
    QByteArray m_tail; ///< the last bytes fed, to see a character cut off at the end
    bool m_afterCarriageReturn = false;
    bool m_malformed = false;
};

/// All events of a whole body, or none when it is not UTF-8.
std::optional<QStringList> sseDataEvents(QByteArrayView body);

/// What one event of a streamed chat answer says.
struct AiStreamPiece {
    QString text;
};
struct AiStreamEnd {};
struct AiStreamSkip {};
using AiStreamStep = std::variant<AiStreamPiece, AiStreamEnd, AiStreamSkip, AiRequestException>;

/// An event of an Anthropic (or hosted) streamed answer: a text delta, the
/// end ("message_stop"), an error event (status 0), or nothing to pass on.
/// Data that is not a JSON object fails the stream.
AiStreamStep anthropicStreamStep(const QString &event);
/// An event of an OpenAI streamed answer: "[DONE]" ends, a non-empty
/// "content" of the first choice's delta is a piece.
AiStreamStep openAiStreamStep(const QString &event);

/// The text pieces of a whole Anthropic streamed body, or the failure.
std::variant<QStringList, AiRequestException> anthropicTextDeltas(QByteArrayView body);

} // namespace kestrovale
