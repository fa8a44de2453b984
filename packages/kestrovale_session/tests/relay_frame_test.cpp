#include "kestrovale/session/relay_frame.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(RelayFrameTest, AFrameTheLegsCannotUseChangesNothing)
{
    const QString malformed[] = {
        u""_qs,
        u"[]"_qs,
        u"\"peer\""_qs,
        u"{}"_qs,
        u"{\"t\":7}"_qs,
        u"{\"t\":\"who\",\"id\":\"m1\",\"connected\":true}"_qs,
        u"{\"t\":\"peer\",\"id\":\"m1\",\"connected\":\"yes\"}"_qs,
        u"{\"t\":\"peer\",\"id\":\"m1\"}"_qs,
        u"{\"t\":\"peer\",\"id\":5,\"connected\":true}"_qs,
        u"{\"t\":\"msg\",\"from\":\"m1\",\"body\":5}"_qs,
        u"{\"t\":\"msg\",\"from\":\"m1\",\"body\":\"{\\\"t\\\":\\\"nope\\\"}\"}"_qs,
        u"{\"t\":\"msg\",\"body\":\"{\\\"t\\\":\\\"bye\\\"}\"}"_qs, // no sender on the host leg
        u"{\"t\":\"err\",\"code\":\"bad\"}"_qs,
        u"{\"t\":\"peer\",\"id\":\"m1\",\"connected\":true"_qs,
    };
    for (const QString &text : malformed) {
        RelayHostIntake intake;
        intake.take(u"{\"t\":\"caps\",\"multicast\":4}"_qs, 0);
        intake.take(u"{\"t\":\"peer\",\"id\":\"m0\",\"connected\":true}"_qs, 0);
        const RelayIntakeEffect effect = intake.take(text, 0);
        EXPECT_FALSE(effect.event || effect.message || effect.kick) << text.toStdString();
        EXPECT_EQ(intake.members(), QStringList{u"m0"_qs}) << text.toStdString();
        EXPECT_EQ(intake.multicastLimit(), 4) << text.toStdString();
    }
}

TEST(RelayFrameTest, TheMemberLegReadsTheHostsPresenceAndMessages)
{
    RelayMemberIntake intake;
    EXPECT_FALSE(intake.take(u"{\"t\":\"peer\",\"connected\":false}"_qs).event);
    EXPECT_EQ(intake.take(u"{\"t\":\"peer\",\"id\":7,\"connected\":true}"_qs).event,
              (TransportPeerEvent{.id = u"host"_qs, .connected = true}));
    const auto message = intake.take(u"{\"t\":\"msg\",\"body\":\"{\\\"t\\\":\\\"bye\\\"}\"}"_qs).message;
    ASSERT_TRUE(message);
    EXPECT_EQ(message->from, u"host"_qs);
    EXPECT_TRUE(std::holds_alternative<SessionBye>(message->body));
    EXPECT_EQ(intake.dropAll(), (TransportPeerEvent{.id = u"host"_qs, .connected = false}));
    EXPECT_FALSE(intake.dropAll());
}

} // namespace
} // namespace kestrovale
