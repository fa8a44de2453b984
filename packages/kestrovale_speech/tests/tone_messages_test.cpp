#include "kestrovale/speech/tone_messages.h"

#include <gmock/gmock.h>

namespace kestrovale {
namespace {

TEST(ToneAudioLedger, ConsumedRetiresEveryOlderPendingChunk)
{
    ToneAudioLedger ledger;
    std::vector<qint64> durations;
    for (int i = 0; i < 6; ++i) {
        const ToneAudio audio = ledger.post(QByteArray(320 * (i + 1), '\0'), 1, 0, 16000);
        EXPECT_EQ(audio.seq, i + 1);
        durations.push_back(audio.durationUs);
    }
    ledger.consumed(2);
    const qint64 before = ledger.inFlight();
    ledger.consumed(5); // 3 and 4 were never answered
    EXPECT_EQ(before - ledger.inFlight(), durations[2] + durations[3] + durations[4]);
    EXPECT_EQ(ledger.pendingCount(), 1);
    EXPECT_EQ(ledger.inFlight(), durations[5]);
    ledger.consumed(3); // stale answers change nothing
    EXPECT_EQ(ledger.pendingCount(), 1);
}

TEST(ToneAudioLedger, MovesTheBytesAndMeasuresStereo48k)
{
    ToneAudioLedger ledger;
    QByteArray pcm(3200, '\x01');
    const char *data = pcm.constData();
    const ToneAudio audio = ledger.post(std::move(pcm), 2, 77, 48000);
    EXPECT_EQ(audio.durationUs, 16666); // 800 frames
    EXPECT_EQ(audio.stampUs, 77);
    EXPECT_EQ(audio.pcm.constData(), data); // transferred, not copied
    EXPECT_EQ(skippedSamplesOf(3200, ToneInput{48000, 2}), 266);
    EXPECT_EQ(skippedSamplesOf(3200, ToneInput{}), 1600);
    EXPECT_EQ(AudioSkipped::of(ToneSkipped{266}).ms, 16);
}

TEST(ToneSessionPlan, StaleLimitAndWindowAtGrant)
{
    struct Case {
        bool guardStale, dictation;
        qint64 staleAfterUs;
    };
    for (const Case c : {Case{true, false, 1'500'000}, Case{true, true, 0}, Case{false, false, 0}}) {
        ToneSessionPlan plan{.guardStale = c.guardStale, .dictation = c.dictation};
        plan.window = c.dictation ? OfflineWindowProfile::dictation() : OfflineWindowProfile::reading();
        const ToneBegin begin = beginOf(plan, 3);
        EXPECT_EQ(begin.staleAfterUs, c.staleAfterUs);
        EXPECT_EQ(begin.session, 3);
        EXPECT_EQ(begin.window, plan.window);
    }
    EXPECT_EQ(OfflineWindowProfile::dictation(), (OfflineWindowProfile{20'000'000, 600'000, 1'100'000}));
    EXPECT_EQ(OfflineWindowProfile::reading(), (OfflineWindowProfile{8'000'000, 600'000, 500'000}));
}

TEST(ToneLoad, EqualityCoversWhatIsLoadedNotTheTrust)
{
    const ToneLoad base{.family = QStringLiteral("nemoOfflineCtc"),
                        .tokens = QStringLiteral("/p/tokens.txt"),
                        .model = QStringLiteral("/p/model.onnx"),
                        .version = QStringLiteral("2")};
    ToneLoad trusted = base;
    trusted.trusted = true;
    EXPECT_EQ(base, trusted);
    ToneLoad padded = base;
    padded.padsFinalFrame = true;
    EXPECT_NE(base, padded);
    ToneLoad otherVersion = base;
    otherVersion.version.reset();
    EXPECT_NE(base, otherVersion);
}

TEST(ToneMessages, ReceiversDispatchOnTheType)
{
    std::vector<ToneCommand> inbox;
    inbox.emplace_back(ToneInput{48000, 2});
    inbox.emplace_back(ToneAudio(1, 10, 0, QByteArray("ab")));
    inbox.emplace_back(ToneQuit{});
    QStringList seen;
    for (const ToneCommand &command : inbox) {
        std::visit(
            [&](const auto &message) {
                using T = std::decay_t<decltype(message)>;
                if constexpr (std::is_same_v<T, ToneInput>)
                    seen << QStringLiteral("input %1").arg(message.sampleRate);
                else if constexpr (std::is_same_v<T, ToneAudio>)
                    seen << QStringLiteral("audio %1").arg(message.seq);
                else if constexpr (std::is_same_v<T, ToneQuit>)
                    seen << QStringLiteral("quit");
            },
            command);
    }
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("input 48000"), QStringLiteral("audio 1"),
                           QStringLiteral("quit")}));
    EXPECT_EQ(stereoMixText(StereoMix::right), QStringLiteral("StereoMix.right"));
}

TEST(VoiceFocusSetup, TheSampleStampTellsSetupsApart)
{
    const VoiceFocusSetup a{QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("voice.wav"), 10};
    VoiceFocusSetup b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.sampleStamp = 11;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(VoiceFocusReport, SameAndTheFilter)
{
    struct Case {
        VoiceFocusReport a, b;
        bool same;
    };
    const std::vector<Case> cases{
        {VoiceFocusApplying{true}, VoiceFocusApplying{true}, true},
        {VoiceFocusApplying{true}, VoiceFocusApplying{false}, false},
        {VoiceFocusFailed{QStringLiteral("cannot keep up")},
         VoiceFocusFailed{QStringLiteral("cannot keep up")}, true},
        {VoiceFocusFailed{QStringLiteral("cannot keep up")}, VoiceFocusFailed{QStringLiteral("other")},
         false},
        {VoiceFocusRunning{}, VoiceFocusRunning{}, true},
        {VoiceFocusOff{}, VoiceFocusRunning{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(same(c.a, c.b), c.same);

    VoiceFocusReportFilter filter;
    EXPECT_FALSE(filter.admit(VoiceFocusDetached{})); // never first
    EXPECT_TRUE(filter.admit(VoiceFocusApplying{true}));
    EXPECT_FALSE(filter.admit(VoiceFocusApplying{true}));
    EXPECT_TRUE(filter.admit(VoiceFocusFailed{QStringLiteral("a")}));
    EXPECT_TRUE(filter.admit(VoiceFocusFailed{QStringLiteral("b")}));
    EXPECT_TRUE(filter.admit(VoiceFocusDetached{}));
}

} // namespace
} // namespace kestrovale
