/*
 * Checks the wire texts of linking, unlinking, measurement objections and privacy answers. As in
 * the other codec tables, a row gives a text and the message it must decode to, or std::nullopt
 * for a refusal, and a second text where writing does not give the first one back. expectCodecRows
 * runs the rows.
 */
#include "codec_table.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Wrong types are treated by what the value decides. A name, token, reason or note that is no text
// refuses the message, while null for a name counts as missing. An ok that is no flag reads as
// false, so a malformed answer can't pass for an acceptance. Privacy answers need at least one
// real flag: usage "yes" alone is refused, but with crash false beside it the message stands,
// because false is an answer too. A time must be a whole number; 5.0 and a missing one both become
// 0, which is written out.
std::vector<CodecRow> trustRows()
{
    // clang-format off
    return {
        {"offer", uR"({"t":"linkOffer","id":"d1","name":"Desk","tok":"T"})"_s, LinkOffer{u"d1"_s, u"Desk"_s, u"T"_s}},
        {"offer with an empty name", uR"({"t":"linkOffer","id":"d1","name":""})"_s, LinkOffer{u"d1"_s}},
        {"offer without name", uR"({"t":"linkOffer","id":"d1","name":null})"_s, LinkOffer{u"d1"_s},
         uR"({"t":"linkOffer","id":"d1","name":""})"_s},
        {"offer whose token is a number", uR"({"t":"linkOffer","id":"d1","tok":5})"_s, std::nullopt},
        {"offer whose name is a number", uR"({"t":"linkOffer","id":"d1","name":5})"_s, std::nullopt},
        {"offer without id", uR"({"t":"linkOffer","name":"Desk"})"_s, std::nullopt},
        {"acceptance", uR"({"t":"linkResponse","ok":true,"tok":"U"})"_s, LinkOfferResponse{true, std::nullopt, u"U"_s}},
        {"refusal for the cap", uR"({"t":"linkResponse","ok":false,"reason":"cap"})"_s, LinkOfferResponse{false, u"cap"_s}},
        {"an answer of the tag alone is a refusal", uR"({"t":"linkResponse"})"_s, LinkOfferResponse{},
         uR"({"t":"linkResponse","ok":false})"_s},
        {"an ok that is no flag is a refusal", uR"({"t":"linkResponse","ok":"true"})"_s, LinkOfferResponse{},
         uR"({"t":"linkResponse","ok":false})"_s},
        {"an answer whose reason is a number", uR"({"t":"linkResponse","ok":false,"reason":1})"_s, std::nullopt},
        {"unlink note", uR"({"t":"linkRevoke","note":"n.s"})"_s, LinkRevoke{u"n.s"_s}},
        {"unlink without note", uR"({"t":"linkRevoke"})"_s, std::nullopt},
        {"objection", uR"({"t":"measureOff","note":"n.s"})"_s, MeasurementObjection{u"n.s"_s}},
        {"objection whose note is an object", uR"({"t":"measureOff","note":{}})"_s, std::nullopt},
        {"answers", uR"({"t":"privacyAnswers","usage":true,"crash":false,"at":1700000000})"_s,
         PrivacyAnswersOffer{true, false, 1700000000}},
        {"answers with usage as a text and no crash", uR"({"t":"privacyAnswers","usage":"yes"})"_s, std::nullopt},
        {"answers with crash false and no time", uR"({"t":"privacyAnswers","usage":"yes","crash":false})"_s,
         PrivacyAnswersOffer{std::nullopt, false}, uR"({"t":"privacyAnswers","crash":false,"at":0})"_s},
        {"answers whose time is a real", uR"({"t":"privacyAnswers","crash":true,"at":5.0})"_s,
         PrivacyAnswersOffer{std::nullopt, true}, uR"({"t":"privacyAnswers","crash":true,"at":0})"_s},
    };
    // clang-format on
}

// Covers both directions, so a change to a default shows up in the second text of a row even if
// reading still works.
TEST(SessionTrustMessages, ReadsAndWritesEveryWireText)
{
    expectCodecRows(trustRows());
}

} // namespace
