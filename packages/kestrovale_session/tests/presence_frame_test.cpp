/*
 * Checks the JSON text frames of the presence protocol: reading a dial, recognising a delivery
 * acknowledgement and writing a dial. The tables mix valid frames with wrong types, missing fields
 * and surrounding text, and a last test sends a written frame back through the reader.
 */
#include "kestrovale/session/presence_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace kestrovale {
namespace {

// A dial needs "t" equal to "dial" and strings in both "from" and "body". Key order and extra keys
// do not matter, and an empty string is still a string. An enclosing array or text after the
// object makes the whole frame unreadable.
TEST(PresenceFrame, OnlyADialWithTextSenderAndBodyReads)
{
    // clang-format off
    const std::vector<std::pair<QString, std::optional<QString>>> rows = {
        {uR"({"t":"dial","from":"desk-7","body":"sealed"})"_qs, u"sealed"_qs},
        {uR"({"body":"sealed","from":"","t":"dial","extra":1})"_qs, u"sealed"_qs},
        {uR"({"t":"dial","from":"desk-7","body":""})"_qs, u""_qs},
        {uR"({"t":"dial","from":"desk-7","body":5})"_qs, std::nullopt},
        {uR"({"t":"dial","from":"desk-7","body":null})"_qs, std::nullopt},
        {uR"({"t":"dial","from":"desk-7"})"_qs, std::nullopt},
        {uR"({"t":"dial","body":"sealed"})"_qs, std::nullopt},
        {uR"({"t":"dial","from":7,"body":"sealed"})"_qs, std::nullopt},
        {uR"({"t":"ack","from":"desk-7","body":"sealed"})"_qs, std::nullopt},
        {uR"({"t":["dial"],"from":"desk-7","body":"sealed"})"_qs, std::nullopt},
        {uR"([{"t":"dial","from":"desk-7","body":"sealed"}])"_qs, std::nullopt},
        {uR"({"t":"dial","from":"desk-7","body":"sealed"} x)"_qs, std::nullopt},
        {u"not json"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    // clang-format on
    for (const auto &[text, body] : rows) {
        const std::optional<ReceivedDial> dial = readPresenceDial(text);
        // Comparing optionals keeps an accepted empty body apart from a refused frame, which a
        // plain string comparison would blur.
        EXPECT_EQ(dial ? std::optional(dial->body) : std::nullopt, body) << text.toStdString();
    }
}

TEST(PresenceFrame, OnlyAnAckDeliveredTrueIsADelivery)
{
    // Only the JSON value true counts, so the text "true" and the number 1 are refused, as is a
    // second object after a good one.
    const std::vector<std::pair<QString, bool>> rows = {
        {uR"({"t":"ack","delivered":true})"_qs, true},    {uR"({"delivered":true,"t":"ack"})"_qs, true},
        {uR"({"t":"ack","delivered":false})"_qs, false},  {uR"({"t":"ack","delivered":"true"})"_qs, false},
        {uR"({"t":"ack","delivered":1})"_qs, false},      {uR"({"t":"ack"})"_qs, false},
        {uR"({"t":"dial","delivered":true})"_qs, false},  {uR"([{"t":"ack","delivered":true}])"_qs, false},
        {uR"({"t":"ack","delivered":true}{})"_qs, false}, {u"true"_qs, false},
    };
    for (const auto &[text, delivered] : rows)
        EXPECT_EQ(isPresenceDelivery(text), delivered) << text.toStdString();
}

TEST(PresenceFrame, ADialFrameReadsBackItsBody)
{
    // Quotes, a backslash, a non-ASCII letter and a character that takes two UTF-16 units all have
    // to survive escaping and parsing.
    const QString body = u"{\"v\":2,\"box\":\"a\\\"b\"} \u00e9\U0001F600"_qs;
    const QString frame = presenceDialFrame(u"desk \"7\""_qs, body);
    // Fixes the key order t, from, body and the compact layout, and shows the quotes in the
    // sender's name escaped.
    EXPECT_TRUE(frame.startsWith(uR"({"t":"dial","from":"desk \"7\"","body":)"_qs)) << frame.toStdString();
    EXPECT_EQ(readPresenceDial(frame), ReceivedDial{body});
}

} // namespace
} // namespace kestrovale
