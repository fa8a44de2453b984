/*
 * Checks the reading of server-sent events in two steps: from bytes to the text of each event, and
 * from that text to the pieces of an answer in the Anthropic and OpenAI stream formats. The first
 * step is tried on whole bodies and on bodies cut into pieces, which must agree.
 */
#include "kestrovale/ai/server_sent_events.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Each slice runs from the last cut to the next, so the cuts must not fall and must lie within the
// bytes. Two equal cuts feed an empty piece.
QStringList eventsInPieces(const QByteArray &bytes, const QList<qsizetype> &cuts)
{
    SseReader reader;
    QStringList events;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        events += reader.feed(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    events += reader.feed(QByteArrayView(bytes).sliced(from));
    // An event with no blank line after it is still held by the reader, and finish() gives it out.
    events += reader.finish();
    EXPECT_FALSE(reader.malformed());
    return events;
}

TEST(ServerSentEvents, DataLinesJoinAndBlankLinesEndEvents)
{
    // The second event has only blank data and is dropped, while a blank data line between others
    // stays as an empty line, so x, nothing and y give "x\n\ny". The no-break space and byte order
    // mark before "last" are trimmed away.
    const QByteArray body = ": comment\nevent: delta\ndata: one\ndata:\ttwo\n\n"
                            "id: 4\ndata: \ndata:   \n\n"
                            "data: x\ndata:\ndata: y\n\n"
                            "data:\xC2\xA0\xEF\xBB\xBFlast"; // no blank line at the end
    EXPECT_EQ(*sseDataEvents(body), (QStringList{u"one\ntwo"_s, u"x\n\ny"_s, u"last"_s}));
}

TEST(ServerSentEvents, EveryLineEndGivesTheSameEvents)
{
    const QByteArray lf = "data: a\ndata: ü\n\ndata: b\n\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    // With CR alone a blank line is two CRs in a row, which must count as two line ends, whereas
    // CR LF counts as one.
    QByteArray cr = lf;
    cr.replace("\n", "\r");
    const QStringList expected{u"a\nü"_s, u"b"_s};
    EXPECT_EQ(*sseDataEvents(lf), expected);
    EXPECT_EQ(*sseDataEvents(crlf), expected);
    EXPECT_EQ(*sseDataEvents(cr), expected);
}

TEST(ServerSentEvents, AnySplitOfTheBytesGivesTheSameEvents)
{
    // Splits fall inside "data:", inside the two-byte "ü" and the four-byte
    // emoji, and between the CR and LF of a line end.
    const QByteArray body = "data: grüße\r\n\r\ndata: \xF0\x9F\x98\x80 ok\r\ndata: two\r\n\r\n: c\r\ndata:z";
    const QStringList whole = *sseDataEvents(body);
    ASSERT_EQ(whole, (QStringList{u"grüße"_s, u"😀 ok\ntwo"_s, u"z"_s}));
    // Both ends are included, so the first or last piece may be empty. The second cut starts at
    // the first to keep the order, and its steps of 7 hold down the number of pairs.
    for (qsizetype first = 0; first <= body.size(); ++first) {
        EXPECT_EQ(eventsInPieces(body, {first}), whole) << first;
        for (qsizetype second = first; second <= body.size(); second += 7)
            EXPECT_EQ(eventsInPieces(body, {first, second}), whole) << first << ' ' << second;
    }
}

TEST(ServerSentEvents, MalformedTextFailsAlsoWhenCutAtTheEnd)
{
    // C3 opens a two-byte character, but 28 cannot continue it.
    EXPECT_FALSE(sseDataEvents("data: \xC3\x28\n\n"));
    // The input ends inside a three-byte character, and the good event before it does not save the
    // result.
    EXPECT_FALSE(sseDataEvents("data: ok\n\ndata: \xE2\x82"));
}

TEST(ServerSentEvents, AnthropicEventsAsTheyCome)
{
    // The input_json_delta also has a text field, so the type of the delta decides. The last event
    // is not JSON but comes after message_stop and does no harm.
    const auto pieces = anthropicTextDeltas(
        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"A\"}}\n\n"
        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"input_json_delta\",\"text\":\"no\"}}\n\n"
        "data: {\"type\":\"ping\"}\n\n"
        "data: {\"type\":\"message_stop\"}\n\n"
        "data: not json\n\n");
    EXPECT_EQ(std::get<QStringList>(pieces), QStringList{u"A"_s});
    EXPECT_EQ(std::get<AiRequestException>(anthropicTextDeltas("data: [\"x\"]\n\n")).status, 0);
    // The message is a number here, so the failure falls back to a fixed text.
    EXPECT_EQ(std::get<AiRequestException>(
                  anthropicTextDeltas("data: {\"type\":\"error\",\"error\":{\"message\":7}}\n\n")),
              (AiRequestException{0, u"stream error"_s}));
}

TEST(ServerSentEvents, OpenAiEventsAsTheyCome)
{
    // The end mark is not JSON itself, yet it must not fail as "nope" does below.
    EXPECT_TRUE(std::holds_alternative<AiStreamEnd>(openAiStreamStep(u"[DONE]"_s)));
    // Valid JSON without usable text is skipped, so one odd event does not end the stream.
    for (const QString &skipped :
         {uR"({"choices":[]})"_s, uR"({"x":1})"_s, uR"({"choices":[{"delta":{}}]})"_s,
          uR"({"choices":[{"delta":{"content":""}}]})"_s, uR"({"choices":[{}]})"_s,
          uR"({"choices":[{"delta":{"content":5}}]})"_s, uR"({"choices":[7]})"_s})
        EXPECT_TRUE(std::holds_alternative<AiStreamSkip>(openAiStreamStep(skipped))) << skipped.toStdString();
    EXPECT_EQ(
        std::get<AiStreamPiece>(openAiStreamStep(uR"({"choices":[{"delta":{"content":"Hi"}}]})"_s)).text,
        u"Hi"_s);
    EXPECT_TRUE(std::holds_alternative<AiRequestException>(openAiStreamStep(u"nope"_s)));
}

} // namespace
