/*
 * Reads server-sent events from bytes that arrive in chunks of any size, and turns the data of
 * each into a step: a piece of text, a skip, an end or a failure. The reader carries the open
 * line, the event's data, the decoder's state and the last bytes from one `feed` to the next. Call
 * `finish` once after the last chunk, as it hands out an event that no blank line closed.
 * Malformed UTF-8 stops a reader for good.
 */
#include "kestrovale/ai/server_sent_events.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/white_space.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The data value after "data:": leading white space, the byte order mark
/// included, is not part of it.
QStringView dataValue(QStringView line)
{
    return trimTextStartView(line.mid(5));
}

} // namespace

void SseReader::takeLine(QStringList &events)
{
    // Empties `m_line` before any return, so the next line starts afresh whatever this one held.
    const QString line = std::exchange(m_line, QString());
    if (line.isEmpty()) {
        if (!m_data.isEmpty())
            events.append(std::exchange(m_data, QString()));
        return;
    }
    if (!line.startsWith(u"data:"))
        return; // "event:", "id:", "retry:" and comments
    // Several data lines of one event are joined by line breaks: "data: a" and "data: b" give
    // "a\nb".
    if (!m_data.isEmpty())
        m_data += u'\n';
    m_data += dataValue(line);
}

namespace {

/// True when the bytes end inside a UTF-8 sequence.
bool endsInsideCharacter(QByteArrayView tail)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, tail.size()); ++back) {
        const auto byte = static_cast<unsigned char>(tail[tail.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return back < length;
    }
    return false;
}

} // namespace

QStringList SseReader::feed(QByteArrayView bytes)
{
    QStringList events;
    if (m_malformed)
        return events;
    // Three bytes are enough, since a cut-off sequence has at most three. They are gathered across
    // chunks, as a chunk may hold a single byte.
    m_tail = QByteArray(m_tail + bytes.toByteArray()).right(3);
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_malformed = true;
        return {};
    }
    for (const QChar unit : text) {
        // The flag outlives the call, so a CRLF split between two chunks is still one line break.
        // Read as two, it would add a blank line and end the event early.
        if (unit == u'\n' && m_afterCarriageReturn) {
            m_afterCarriageReturn = false; // the second half of a CRLF
            continue;
        }
        m_afterCarriageReturn = false;
        if (unit == u'\r' || unit == u'\n') {
            m_afterCarriageReturn = unit == u'\r';
            takeLine(events);
            continue;
        }
        m_line += unit;
    }
    return events;
}

QStringList SseReader::finish()
{
    QStringList events;
    if (m_malformed)
        return events;
    // A character cut off at the very end is malformed text too.
    if (endsInsideCharacter(m_tail)) {
        m_malformed = true;
        return {};
    }
    // The last line may lack its line break. It must be taken before `m_data` is handed out, as it
    // may belong to that event.
    if (!m_line.isEmpty())
        takeLine(events);
    if (!m_data.isEmpty())
        events.append(std::exchange(m_data, QString()));
    return events;
}

// Validity is asked for only after `finish`, since a character cut off at the end shows up there.
std::optional<QStringList> sseDataEvents(QByteArrayView body)
{
    SseReader reader;
    QStringList events = reader.feed(body);
    events += reader.finish();
    if (reader.malformed())
        return std::nullopt;
    return events;
}

// Only text deltas give a piece. Events of other types, or with no type, are skipped, so they
// don't end the stream.
AiStreamStep anthropicStreamStep(const QString &event)
{
    const OrderedJson data = parseJson(event);
    if (data.is_discarded() || !data.is_object())
        return AiRequestException{0, u"The answer could not be read."_s};
    const auto type = data.contains("type") ? jsonText(data["type"]) : std::nullopt;
    if (type == u"content_block_delta") {
        const auto delta = data.find("delta");
        if (delta != data.end() && delta->is_object() && delta->contains("type")
            && jsonText((*delta)["type"]) == u"text_delta" && delta->contains("text")) {
            if (const auto text = jsonText((*delta)["text"]))
                return AiStreamPiece{*text};
        }
        return AiStreamSkip{};
    }
    if (type == u"error") {
        const auto error = data.find("error");
        if (error != data.end() && error->is_object() && error->contains("message")) {
            if (const auto message = jsonText((*error)["message"]))
                return AiRequestException{0, *message};
        }
        return AiRequestException{0, u"stream error"_s};
    }
    if (type == u"message_stop")
        return AiStreamEnd{};
    return AiStreamSkip{};
}

AiStreamStep openAiStreamStep(const QString &event)
{
    // This marker isn't JSON, so it must be caught before parsing, which would report a failure.
    if (event == u"[DONE]")
        return AiStreamEnd{};
    const OrderedJson data = parseJson(event);
    if (data.is_discarded() || !data.is_object())
        return AiRequestException{0, u"The answer could not be read."_s};
    const auto choices = data.find("choices");
    // A chunk without choices is no error, it just carries no text. Only the first choice is read.
    if (choices == data.end() || !choices->is_array() || choices->empty())
        return AiStreamSkip{};
    const OrderedJson &first = choices->front();
    if (!first.is_object())
        return AiStreamSkip{};
    const auto delta = first.find("delta");
    if (delta == first.end() || !delta->is_object() || !delta->contains("content"))
        return AiStreamSkip{};
    const auto content = jsonText((*delta)["content"]);
    if (!content || content->isEmpty())
        return AiStreamSkip{};
    return AiStreamPiece{*content};
}

// A failure event discards the pieces gathered so far and is returned alone. Events after the end
// are not read, and a body without an end event still gives its pieces.
std::variant<QStringList, AiRequestException> anthropicTextDeltas(QByteArrayView body)
{
    const auto events = sseDataEvents(body);
    if (!events)
        return AiRequestException{0, u"The answer is not UTF-8 text."_s};
    QStringList pieces;
    for (const QString &event : *events) {
        const AiStreamStep step = anthropicStreamStep(event);
        if (const auto *piece = std::get_if<AiStreamPiece>(&step))
            pieces.append(piece->text);
        else if (const auto *failure = std::get_if<AiRequestException>(&step))
            return *failure;
        else if (std::holds_alternative<AiStreamEnd>(step))
            break;
    }
    return pieces;
}

} // namespace kestrovale
