// The sheet's state over a real hub with phones on loopback: which member
// is chosen, when lists are asked, what the receive panel shows for a
// device's offer and path, and how offers of texts are followed.
#include "handoff_phone.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/session/testing/fake_relay.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

int listAsks(const ScriptedPeer &peer)
{
    return int(std::count_if(peer.heard().cbegin(), peer.heard().cend(), [](const SessionMessage &message) {
        return std::holds_alternative<MediaListRequest>(message);
    }));
}

QList<TransferOffer> offersHeard(const ScriptedPeer &peer)
{
    QList<TransferOffer> offers;
    for (const SessionMessage &message : peer.heard()) {
        if (const auto *offer = std::get_if<TransferOffer>(&message))
            offers.append(*offer);
    }
    return offers;
}

Script textOf(const QString &id, const QString &title)
{
    return Script(ScriptFields{.id = id,
                               .title = title,
                               .languageCode = u"en"_s,
                               .text = u"Some words"_s,
                               .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                               .coverColor = 0xFF336699});
}

class HandoffSheetTest : public TestFixture
{
protected:
    HandoffHub hub;

    std::unique_ptr<HandoffSheetState> sheet(HandoffMode mode, std::optional<QString> initial = std::nullopt,
                                             bool mediaOnly = false)
    {
        auto state = std::make_unique<HandoffSheetState>(HandoffSheetSettings{
            .hub = hub.f.hub.get(),
            .media = hub.media,
            .mode = mode,
            .initialDeviceId = std::move(initial),
            .mediaOnly = mediaOnly,
        });
        state->open();
        state->firstFrameShown();
        return state;
    }
    bool loaded(const HandoffSheetState &state)
    {
        return hub.f.stepUntil([&] { return !state.isLoading(); });
    }
};

TEST_F(HandoffSheetTest, TheInitialDeviceIsChosenWhenItIsAMemberElseTheFirstMember)
{
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    auto tablet = hub.join(u"tablet"_s, u"Tablet"_s);
    ASSERT_TRUE(phone && tablet);
    ASSERT_EQ(hub.f.hub->members().size(), 2);
    const std::pair<std::optional<QString>, QString> rows[] = {
        {std::nullopt, u"phone"_s},
        {u"tablet"_s, u"tablet"_s},
        {u"not-connected"_s, u"phone"_s},
    };
    for (const auto &[initial, chosen] : rows) {
        SCOPED_TRACE(initial.value_or(u"none"_s).toStdString());
        auto state = sheet(HandoffMode::receive, initial);
        EXPECT_EQ(state->chosenKey(), chosen);
        EXPECT_TRUE(state->isLoading()) << "receive mode asks the chosen device at once";
        EXPECT_TRUE(loaded(*state));
    }
}

TEST_F(HandoffSheetTest, TheFirstDeviceAdmittedIsChosenAtOnceAndAskedForItsList)
{
    hub.offer.addText(u"t1"_s, u"Welcome"_s, u"Hello there"_s);
    auto state = sheet(HandoffMode::receive);
    EXPECT_TRUE(state->members().isEmpty()) << "the pairing view";
    EXPECT_EQ(state->chosenKey(), std::nullopt);
    EXPECT_FALSE(hub.f.hub->pin().isEmpty()) << "opening hosts, so the PIN exists";

    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    ASSERT_TRUE(hub.f.stepUntil([&] { return state->chosenKey() == u"phone"_s; }));
    ASSERT_TRUE(loaded(*state));
    EXPECT_EQ(listAsks(*phone), 1);
    ASSERT_EQ(state->sections().scripts.size(), 1);
    EXPECT_EQ(state->sections().scripts.front().name, u"Welcome"_s);
}

TEST_F(HandoffSheetTest, SendModeAsksForNoListUntilTheReceiveTabIsShown)
{
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    auto state = sheet(HandoffMode::send);
    EXPECT_EQ(state->panel(), HandoffPanel::send);
    EXPECT_EQ(state->chosenKey(), u"phone"_s);
    hub.settle();
    EXPECT_EQ(listAsks(*phone), 0);
    EXPECT_FALSE(state->isLoading());

    state->showPanel(HandoffPanel::receive);
    EXPECT_TRUE(state->isLoading());
    ASSERT_TRUE(loaded(*state));
    EXPECT_EQ(listAsks(*phone), 1);
}

TEST_F(HandoffSheetTest, WhatTheReceivePanelShowsFollowsTheOfferAndTheMode)
{
    struct Row {
        const char *name;
        std::function<void(PhoneOffer &)> offer;
        bool mediaOnly;
        int scripts, videos, audio;
        bool empty;
    };
    const Row rows[] = {
        {"photos only: the empty state",
         [](PhoneOffer &o) {
             o.addMedia(u"p1"_s, u"a.jpg"_s, u"photo"_s, "jpg");
             o.addMedia(u"p2"_s, u"b.heic"_s, u"image"_s, "heic");
         },
         false, 0, 0, 0, true},
        {"media only never shows texts",
         [](PhoneOffer &o) {
             o.addText(u"t1"_s, u"Talk"_s, u"Words"_s);
             o.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, "0123", 61'000);
             o.addMedia(u"a1"_s, u"memo.m4a"_s, u"audio"_s, "01");
         },
         true, 0, 1, 1, false},
        {"texts, videos and audio",
         [](PhoneOffer &o) {
             o.addText(u"t1"_s, u"Talk"_s, u"Words"_s);
             o.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, "0123", 61'000);
             o.addMedia(u"a1"_s, u"memo.m4a"_s, u"audio"_s, "01");
         },
         false, 1, 1, 1, false},
    };
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        hub.offer = {};
        row.offer(hub.offer);
        auto state = sheet(HandoffMode::receive, std::nullopt, row.mediaOnly);
        ASSERT_TRUE(loaded(*state));
        const HandoffReceiveSections sections = state->sections();
        EXPECT_EQ(sections.scripts.size(), row.scripts);
        EXPECT_EQ(sections.videos.size(), row.videos);
        EXPECT_EQ(sections.audio.size(), row.audio);
        EXPECT_EQ(sections.isEmpty() && !state->lanNoteDue(), row.empty);
        EXPECT_FALSE(state->lanNoteDue()) << "the phone is on the LAN";
    }
}

TEST_F(HandoffSheetTest, ForTwoTextsSentInARowTheLastEventWins)
{
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    auto state = sheet(HandoffMode::send);
    EXPECT_EQ(state->pushOutcomeFor(u"phone"_s), std::nullopt);
    state->send(textOf(u"s1"_s, u"First"_s));
    EXPECT_EQ(state->pushOutcomeFor(u"phone"_s), HandoffPushOutcome::sent);
    state->send(textOf(u"s2"_s, u"Second"_s));
    ASSERT_TRUE(hub.f.stepUntil([&] { return offersHeard(*phone).size() == 2; }));
    const QList<TransferOffer> offers = offersHeard(*phone);
    EXPECT_EQ(offers.at(0).note, u"First"_s);

    // The second offer is declined first, then the first is accepted: what
    // came last shows, whichever offer it answers.
    phone->send(TransferOfferResponse{.o = offers.at(1).o, .acc = {}});
    ASSERT_TRUE(hub.f.stepUntil([&] {
        return state->pushOutcomeFor(u"phone"_s) == HandoffPushOutcome::declined;
    }));
    phone->send(TransferOfferResponse{.o = offers.at(0).o, .acc = {offers.at(0).items.front().id}});
    ASSERT_TRUE(hub.f.stepUntil([&] {
        return state->pushOutcomeFor(u"phone"_s) == HandoffPushOutcome::accepted;
    }));
}

TEST_F(HandoffSheetTest, WhenTheLastMemberLeavesTheChoiceGoesAndThePairingViewReturns)
{
    auto phone = hub.join(u"phone"_s, u"Phone"_s);
    ASSERT_TRUE(phone);
    auto state = sheet(HandoffMode::receive);
    ASSERT_TRUE(loaded(*state));
    EXPECT_EQ(state->chosenKey(), u"phone"_s);
    hub.f.run(phone->close());
    ASSERT_TRUE(hub.f.stepUntil([&] { return state->members().isEmpty(); }));
    EXPECT_EQ(state->chosenKey(), std::nullopt);
    EXPECT_TRUE(state->items().isEmpty());
}

/// A phone in the relay room: its texts come, its media cannot.
class HandoffOverRelayTest : public TestFixture
{
protected:
    FakeRelay relay;
    HubFixture f{HubLan::loopback};
    std::unique_ptr<TransportMemberSession> member;
    PhoneOffer offer;

    void SetUp() override
    {
        f.settings.relay = relay.config();
        f.build();
        f.host();
        ASSERT_TRUE(f.hub->invite() && f.hub->invite()->relay);
        member = f.dialRelay(*f.hub->invite()->relay,
                             MemberSessionSettings{.deviceId = u"far-phone"_s,
                                                   .deviceName = u"Far phone"_s,
                                                   .credential = f.hub->pin()});
        ASSERT_TRUE(member);
        ASSERT_TRUE(f.connected(*member));
        QObject::connect(member.get(), &MemberSession::messageReceived, member.get(),
                         [this](const SessionMessage &message) {
                             for (const SessionMessage &answer : offer.answer(message))
                                 member->sendMedia(answer);
                         });
        ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"far-phone"_s) != nullptr; }));
    }
    void TearDown() override { f.close(member); }
};

TEST_F(HandoffOverRelayTest, ADeviceOverTheRelayShowsItsTextsAndTheLanNoteAndNoVideos)
{
    offer.addText(u"t1"_s, u"Talk"_s, u"Words"_s);
    offer.addMedia(u"v1"_s, u"take.mov"_s, u"video"_s, "0123", 61'000);
    offer.addMedia(u"a1"_s, u"memo.m4a"_s, u"audio"_s, "01");
    HandoffSheetState state(HandoffSheetSettings{.hub = f.hub.get(), .mode = HandoffMode::receive});
    state.open();
    state.firstFrameShown();
    ASSERT_EQ(state.chosenKey(), u"far-phone"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !state.isLoading(); }));
    ASSERT_EQ(state.items().size(), 3) << "the list comes over the relay";
    const HandoffReceiveSections sections = state.sections();
    EXPECT_EQ(sections.scripts.size(), 1);
    EXPECT_TRUE(sections.videos.isEmpty());
    EXPECT_TRUE(sections.audio.isEmpty());
    EXPECT_TRUE(state.lanNoteDue());
}

} // namespace
