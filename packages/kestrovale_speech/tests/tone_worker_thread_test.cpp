// The worker facility, and a recogniser worker on a real thread with the
// real backend on the synthetic pack.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/tone_worker_loop.h"
#include "kestrovale/core/worker_thread.h"
#include "kestrovale/speech/testing/unguarded_loads.h"

#include "kestrovale/speech/testing/speech_test_support.h"
#include "synthetic_pack_support.h"
#include "worker_loop_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace kestrovale {
namespace {

using testing::waitUntil;

// ---- Thread names ----------------------------------------------------------------

struct NameCase {
    // The limit counts UTF-8 bytes, not letters: an umlaut takes two of them.
    const char *full;
    const char *os;
};

class ThreadNames : public ::testing::TestWithParam<NameCase>
{};

// clang-format off
const NameCase kNameCases[] = {
    {"tessmere", "tessmere"},
    {"speech-nemotron-3.5-streaming-max", "speech-nemotron"},
    {"speech-abcdefgh", "speech-abcdefgh"},
    {"speech-äöüßçéèx", "speech-äöüß"}, // never half a character
};
// clang-format on

TEST_P(ThreadNames, TheOsNameIsCutToFifteenBytes)
{
    // "speech-" takes 7 bytes and "nemotron" 8, so the long model name keeps just these 15, while
    // "speech-abcdefgh" is exactly 15 long and stays whole.
    const QByteArray os = osThreadName(QString::fromUtf8(GetParam().full));
    EXPECT_EQ(os, QByteArray(GetParam().os));
    EXPECT_LE(os.size(), 15);
}

INSTANTIATE_TEST_SUITE_P(Worker, ThreadNames, ::testing::ValuesIn(kNameCases));

// ---- The facility ------------------------------------------------------------------

using Report = std::variant<Inbox<ToneCommand>, QString, WorkerFault, WorkerEnded>;

struct Collected {
    std::vector<Report> reports;
    bool ended() const { return !reports.empty() && std::holds_alternative<WorkerEnded>(reports.back()); }
};

// The indexes below rely on the order of the reports: 0 is the worker's inbox, 1 the buffer
// address of the first audio, 2 the fault from the flush, 3 the address of the second audio, and
// WorkerEnded closes the list.
TEST(WorkerFacility, AudioBytesAreMovedAFaultIsReportedAndTheEndIsTheLastReport)
{
    Collected collected;
    InboxReceiver<Report> replies([&](Report &&report) { collected.reports.push_back(std::move(report)); });
    const Inbox<Report> address = replies.address();
    auto thread = spawnWorker<Report>(u"speech-nemotron-3.5-streaming-max"_qs, address, [address] {
        // The setup function returns the inbox and so shares its ownership with the facility. The
        // handler captures a raw pointer, because a shared_ptr to the inbox kept inside its own
        // handler would form a cycle and never be freed.
        auto inbox = std::make_shared<InboxReceiver<ToneCommand>>();
        InboxReceiver<ToneCommand> *self = inbox.get();
        inbox->setHandler([address, self](ToneCommand &&command) {
            if (auto *audio = std::get_if<ToneAudio>(&command)) {
                // The address travels as a number, so it can be compared after the buffer is gone.
                // constData() never detaches, whereas data() on a shared QByteArray would copy and
                // give another address.
                address.post(Report(QString::number(quintptr(audio->pcm.constData()))));
            } else if (std::holds_alternative<ToneFlush>(command)) {
                throw std::runtime_error("flush exploded");
            } else if (std::holds_alternative<ToneQuit>(command)) {
                self->close();
                WorkerThread::quitCurrent();
            }
        });
        // Posted once the handler is in place, so no command can come in without one, and as the
        // first report, which the test takes from front().
        address.post(Report(inbox->address()));
        return inbox;
    });
    ASSERT_TRUE(waitUntil([&] { return !collected.reports.empty(); }));
    const auto commands = std::get<Inbox<ToneCommand>>(collected.reports.front());

    QByteArray bytes(3200, 'x');
    // Read before the move, which leaves bytes empty. Moving a QByteArray hands over its buffer,
    // so the address stays the same unless something on the way makes a deep copy.
    const quintptr sent = quintptr(bytes.constData());
    ASSERT_TRUE(commands.post(ToneAudio(1, 100'000, 0, std::move(bytes))));
    ASSERT_TRUE(commands.post(ToneFlush{}));
    ASSERT_TRUE(commands.post(ToneAudio(2, 100'000, 0, QByteArray(10, 'y'))));
    ASSERT_TRUE(waitUntil([&] { return collected.reports.size() >= 4; }));
    EXPECT_EQ(std::get<QString>(collected.reports[1]), QString::number(sent))
        << "the very buffer, not a copy";
    const auto &fault = std::get<WorkerFault>(collected.reports[2]);
    EXPECT_EQ(fault.error, u"flush exploded"_qs);
    EXPECT_TRUE(fault.stack.contains(u"speech-nemotron-3.5-streaming-max"_qs)) << fault.stack.toStdString();
    EXPECT_TRUE(std::holds_alternative<QString>(collected.reports[3]))
        << "the worker carries on after a fault";
    EXPECT_EQ(thread->osName(), QByteArray("speech-nemotron"));
    EXPECT_EQ(thread->fullName(), u"speech-nemotron-3.5-streaming-max"_qs);

    ASSERT_TRUE(commands.post(ToneQuit{}));
    ASSERT_TRUE(waitUntil([&] { return collected.ended(); }));
    EXPECT_FALSE(commands.isOpen());
    EXPECT_FALSE(commands.post(ToneFlush{})) << "a closed inbox drops what is posted";
}

// ---- A recogniser worker on its own thread ---------------------------------------------

TEST(ToneWorkerThread, AnswersEveryCommandWithItsReplyPairsOnTheSyntheticPack)
{
    // Declared before the receiver and the worker, so it is destroyed after them: the handler
    // below writes to it by reference.
    std::vector<ToneWorkerReport> reports;
    InboxReceiver<ToneWorkerReport> replies([&](ToneWorkerReport &&report) {
        reports.push_back(std::move(report));
    });
    auto worker = spawnToneWorker(u"synthetic-ctc"_qs, replies.address(),
                                  {.guard = testing::unguardedLoads()});
    ASSERT_TRUE(waitUntil([&] { return !reports.empty(); }));
    const auto commands = std::get<Inbox<ToneCommand>>(reports.front());
    // "speech-" is put before the id, which leaves 8 of the 15 bytes for "synthetic-ctc".
    EXPECT_EQ(worker->osName(), QByteArray("speech-syntheti"));

    // Replies as short lines, levels left out.
    QStringList seen;
    // Index of the first report not yet turned into a line. It starts at 1 because report 0 is the
    // inbox, and it only moves forward, so old lines do not come back after seen.clear().
    size_t taken = 1;
    const auto lines = [&] {
        for (; taken < reports.size(); ++taken) {
            if (const auto *reply = std::get_if<ToneReply>(&reports[taken])) {
                if (!std::holds_alternative<ToneLevel>(*reply))
                    seen << testing::describe(*reply);
            } else if (std::holds_alternative<WorkerEnded>(reports[taken])) {
                seen << u"ended"_qs;
            } else if (const auto *fault = std::get_if<WorkerFault>(&reports[taken])) {
                seen << u"fault "_qs + fault->error;
            }
        }
        return seen;
    };
    // Matches a whole line, with case: "Ended 1" is the session's reply, "ended" the end of the
    // thread.
    const auto waitFor = [&](const QString &line) {
        return waitUntil([&] { return lines().contains(line); });
    };

    commands.post(testing::syntheticPackLoad());
    ASSERT_TRUE(waitFor(u"Ready"_qs)) << lines().join(u", "_qs).toStdString();
    commands.post(ToneBegin{.session = 1,
                            .window = OfflineWindowProfile::reading(),
                            .staleAfterUs = 0,
                            .presenceModel = QStringLiteral(KESTROVALE_SILERO_VAD_FILE)});
    ASSERT_TRUE(waitFor(u"Begun 1"_qs));
    // The exact list also fixes the order: a focus answer under id 0, which no ToneSetFocus asked
    // for, comes before Begun.
    EXPECT_EQ(seen, (QStringList{u"Ready"_qs, u"Applied 0 off - 0"_qs, u"Begun 1"_qs}));
    seen.clear();

    commands.post(ToneInput{48000, 2});
    ToneAudioLedger ledger;
    qint64 lastSeq = 0;
    for (QByteArray chunk : testing::stereoSession48k(1.0, 0.6, 1.5)) {
        ToneAudio audio = ledger.post(std::move(chunk), 2, monotonicMicroseconds(), 48000);
        // The ledger gives out the number, which has to be read before the audio is moved into the
        // command.
        lastSeq = audio.seq;
        commands.post(std::move(audio));
    }
    commands.post(ToneFlush{});
    ASSERT_TRUE(waitFor(u"Flushed"_qs)) << lines().join(u", "_qs).toStdString();
    // Exactly one Consumed per chunk, in seq order, and the final text before Flushed.
    qint64 expectedSeq = 1;
    // Three chunks, for example, must give Consumed 1, 2 and 3, which leaves expectedSeq at 4,
    // that is lastSeq + 1. A missing, doubled or swapped reply breaks the line comparison or this
    // sum.
    for (const QString &line : std::as_const(seen)) {
        if (line.startsWith(u"Consumed "_qs)) {
            EXPECT_EQ(line, QStringLiteral("Consumed %1").arg(expectedSeq));
            ledger.consumed(expectedSeq);
            ++expectedSeq;
        }
    }
    EXPECT_EQ(expectedSeq, lastSeq + 1);
    EXPECT_EQ(ledger.inFlight(), 0);
    EXPECT_TRUE(seen.contains(u"Text kestrel final"_qs)) << seen.join(u", "_qs).toStdString();
    EXPECT_EQ(seen.last(), u"Flushed"_qs);
    seen.clear();

    // Focus requests are answered with their own id; the shipped library
    // has no speaker-locked model, so a real stage fails to build and audio
    // goes on unfocused. A reset has no reply.
    commands.post(
        ToneSetFocus{1, VoiceFocusSetup{u"/m/enroll.onnx"_qs, u"/m/chunk.onnx"_qs, u"/v/voice.wav"_qs, 1}});
    commands.post(ToneReset{});
    commands.post(ToneSetFocus{2, std::nullopt});
    ASSERT_TRUE(waitFor(u"Applied 2 off - 0"_qs)) << lines().join(u", "_qs).toStdString();
    // After "off" comes the error of the failed build, or "-" where there was none. The answer to
    // request 2 shows that the worker carries on after the failure.
    EXPECT_EQ(
        seen,
        (QStringList{u"Applied 1 off Failed to create online speech denoiser. Please check your config 0"_qs,
                     u"Applied 2 off - 0"_qs}));
    seen.clear();

    commands.post(ToneEnd{1, false});
    ASSERT_TRUE(waitFor(u"Ended 1"_qs));
    commands.post(ToneDropFocus{});
    commands.post(ToneQuit{});
    ASSERT_TRUE(waitFor(u"ended"_qs));
    // ToneDropFocus has no reply line, so only the end of the thread follows Ended 1.
    EXPECT_EQ(seen, (QStringList{u"Ended 1"_qs, u"ended"_qs}));
}

} // namespace
} // namespace kestrovale
