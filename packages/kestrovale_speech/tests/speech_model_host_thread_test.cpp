// The model host over real recogniser workers on the synthetic pack.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/testing/unguarded_loads.h"

#include "host_test_support.h"
#include "kestrovale/speech/testing/speech_test_support.h"
#include "synthetic_pack_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace kestrovale {
namespace {

using testing::waitUntil;

/// The names of this process's threads that start with `prefix`.
QStringList threadsNamed(const QString &prefix)
{
    // Linux offers each thread of the process as a folder under /proc/self/task, and its comm file
    // holds the name followed by a newline, which trimmed() takes off. The list is a snapshot, so
    // callers that expect a thread to end ask again through waitUntil.
    QStringList names;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name
            = QString::fromUtf8(testing::readBytes(tasks + u'/' + task + u"/comm"_qs)).trimmed();
        if (name.startsWith(prefix))
            names << name;
    }
    return names;
}

/// Holds a worker inside a library call until the test lets it go.
struct Gate {
    // The mutex guards `open` alone. `entered` is atomic because the test thread polls it without
    // taking the lock.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered = false;

    // `entered` is set before the wait, so the test can see that the worker has arrived while it
    // is still held. The predicate lets a caller through at once if release() came first, and
    // since `open` is not set back, every later pass of the same gate goes straight through.
    void pass()
    {
        entered = true;
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    // Calling this twice is harmless, which the destruction test relies on: it releases once by
    // hand and once more from its scope guard.
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// Wraps a real recogniser and stops at the gate before each decode, so the inner decode has not
// begun while the worker is held. The gate is shared, not borrowed, because a held worker may
// still be inside pass() after the host that started it is gone.
class GatedWindowed final : public WindowedRecognizer
{
public:
    GatedWindowed(std::unique_ptr<WindowedRecognizer> inner, std::shared_ptr<Gate> gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate))
    {
    }
    Result<QString, SpeechError> decode(std::span<const float> samples) override
    {
        m_gate->pass();
        return m_inner->decode(samples);
    }

private:
    std::unique_ptr<WindowedRecognizer> m_inner;
    std::shared_ptr<Gate> m_gate;
};

/// The speech library with a gate before its windowed create or in every decode.
class GatedLibrary final : public RecognizerLibrary
{
public:
    enum class At { create, decode };
    GatedLibrary(At at, std::shared_ptr<Gate> gate) : m_at(at), m_gate(std::move(gate)) {}

    Result<std::unique_ptr<StreamingRecognizer>, SpeechError> createStreaming(
        const ToneLoad &load, const QString &provider) override
    {
        // Streaming creates and frame judges go to the real library ungated; only the windowed
        // path can be held.
        return m_real->createStreaming(load, provider);
    }
    Result<std::unique_ptr<WindowedRecognizer>, SpeechError> createWindowed(const ToneLoad &load,
                                                                            const QString &provider) override
    {
        // The gate comes before the real create, so while the worker is held here no windowed
        // recogniser exists yet.
        if (m_at == At::create)
            m_gate->pass();
        auto made = m_real->createWindowed(load, provider);
        // A failed create is handed on as it is, because there is no value to wrap. In the create
        // mode the gate has done its work by now, so the real recogniser is returned bare and its
        // decodes are not held.
        if (!made || m_at == At::create)
            return made;
        return std::unique_ptr<WindowedRecognizer>(new GatedWindowed(std::move(made).value(), m_gate));
    }
    Result<std::unique_ptr<FrameJudge>, SpeechError> createFrameJudge(const QString &path) override
    {
        return m_real->createFrameJudge(path);
    }

private:
    At m_at;
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<RecognizerLibrary> m_real = sherpaRecognizerLibrary();
};

TEST(SpeechModelHostThreads, TwoRealWorkersAreLeasedReleasedAndEvictedAndNoThreadIsLeft)
{
    SpeechModelHost host(SpeechModelHostSettings{
        .policy = HostPolicy::desktop(),
        .entry = recogniserWorkerEntry({.guard = testing::unguardedLoads()}),
    });
    QStringList exits;
    QObject::connect(&host, &ResidentModelHost::residentExited, [&](const QString &id) { exits << id; });
    ToneSessionPlan plan{.presenceModel = QStringLiteral(KESTROVALE_SILERO_VAD_FILE),
                         .window = OfflineWindowProfile::reading()};

    std::vector<std::shared_ptr<ModelLease>> leases;
    std::vector<std::shared_ptr<QStringList>> outputs;
    // Both ids load the same synthetic pack; the differing ids are what make them two residents
    // with a worker each.
    for (const QString &id : {u"synthetic-a"_qs, u"synthetic-b"_qs}) {
        auto request = host.request(testing::hostSpec(id, 50), testing::syntheticPackLoad(), plan);
        ASSERT_TRUE(waitUntil([&] { return request->isDone(); })) << id.toStdString();
        ASSERT_TRUE(request->outcome()->ok()) << toString(request->outcome()->error()).toStdString();
        auto lease = request->outcome()->value();
        auto lines = std::make_shared<QStringList>();
        // The listener holds its own share of the list, so it can go on adding lines after this
        // round of the loop has ended.
        lease->listen([lines](const LeaseItem &item) { *lines << testing::describe(item); });
        // A granted lease alone does not show that the worker serves it. Waiting for this item
        // proves that the session has begun on the worker before the threads are counted.
        ASSERT_TRUE(waitUntil([&] { return lines->contains(u"Begun 1"_qs); }))
            << lines->join(u", "_qs).toStdString();
        leases.push_back(lease);
        outputs.push_back(lines);
    }
    EXPECT_EQ(host.liveWorkerThreads(), 2);

    for (const auto &lease : leases)
        lease->release();
    // The eviction below addresses idle residents, so both must have reached that state first;
    // asked for too early, it could pass over one that was still busy.
    ASSERT_TRUE(waitUntil([&] {
        const auto list = host.residents();
        return std::all_of(list.begin(), list.end(),
                           [](const ResidentSnapshot &r) { return r.state == ResidentState::idle; });
    }));
    host.evictAllIdle(u"removed"_qs);
    ASSERT_TRUE(waitUntil([&] { return host.liveWorkerThreads() == 0; }));
    // The two workers may end in either order, so the ids are sorted before they are compared.
    exits.sort();
    EXPECT_EQ(exits, (QStringList{u"synthetic-a"_qs, u"synthetic-b"_qs}));
    EXPECT_FALSE(host.hasActiveResident(u"synthetic-a"_qs));
}

TEST(SpeechModelHostThreads, ADestroyedHostLeavesNoWorkerRunningWhateverItsWorkerWasDoing)
{
    enum class Moment { idle, creating, decoding, probing };
    struct Case {
        const char *id;
        Moment moment;
    };
    // The ids keep the threads of each case apart: "speech-" and 8 bytes.
    for (const Case c : {Case{"gone-idl", Moment::idle}, Case{"gone-cre", Moment::creating},
                         Case{"gone-dec", Moment::decoding}, Case{"gone-pro", Moment::probing}}) {
        // Linux keeps at most 15 characters of a thread name. "speech-" takes 7 and the id 8, so
        // "speech-gone-idl" just fits and can be matched whole.
        const QString id = QString::fromLatin1(c.id);
        QTemporaryDir folder;
        auto gate = std::make_shared<Gate>();
        // Whatever fails, the worker is let out of the library in the end.
        const auto opening = qScopeGuard([gate] { gate->release(); });
        ToneWorkerEnvironment environment{.guard = testing::unguardedLoads()};
        // The idle and probing cases leave the library unset, so nothing passes their gate and
        // releasing it has no effect there.
        if (c.moment == Moment::creating || c.moment == Moment::decoding)
            environment.library = std::make_shared<GatedLibrary>(
                c.moment == Moment::creating ? GatedLibrary::At::create : GatedLibrary::At::decode, gate);
        const QString probeStarted = folder.path() + u"/probe-started"_qs;
        if (c.moment == Moment::probing) {
            // A probe that takes its whole time limit, as one of a pack that hangs.
            const QString probe = folder.path() + u"/hanging-probe.sh"_qs;
            // The touched file tells the test that the probe is running. With exec the sleep takes
            // over the shell's own process, so ending that process ends the sleep too and leaves
            // no child behind.
            testing::writeBytes(
                probe, "#!/bin/sh\ntouch '" + QFile::encodeName(probeStarted) + "'\nexec sleep 120\n");
            QFile::setPermissions(probe,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.guard = standardLoadGuard({.provider = {folder.path() + u"/provider"_qs, 8},
                                                   .probeProgram = probe});
        }
        auto host = std::make_unique<SpeechModelHost>(
            SpeechModelHostSettings{.policy = HostPolicy::desktop(),
                                    .entry = recogniserWorkerEntry(environment)});
        // The audio goes in at once, faster than a microphone gives it: as a
        // live session a loaded machine would skip it as stale, or trip the
        // lease as busy, before any decode began.
        ToneSessionPlan plan{.presenceModel = QStringLiteral(KESTROVALE_SILERO_VAD_FILE),
                             .window = OfflineWindowProfile::reading(),
                             .guardStale = false};
        auto request = host->request(
            testing::hostSpec(id, 50),
            testing::syntheticPackLoad(testing::syntheticPackFolder(), c.moment != Moment::probing), plan);

        switch (c.moment) {
        case Moment::idle: {
            ASSERT_TRUE(waitUntil([&] { return request->isDone(); })) << c.id;
            ASSERT_TRUE(request->outcome()->ok()) << c.id;
            request->outcome()->value()->release();
            ASSERT_TRUE(waitUntil([&] {
                const auto list = host->residents();
                // The list may still be empty while polling, so that is checked before first() is
                // called.
                return !list.isEmpty() && list.first().state == ResidentState::idle;
            })) << c.id;
            break;
        }
        case Moment::creating:
            // The request cannot be waited for here: its worker stands before the create, and the
            // host is destroyed with the load still under way.
            ASSERT_TRUE(waitUntil([&] { return gate->entered.load(); })) << c.id;
            break;
        case Moment::decoding: {
            ASSERT_TRUE(waitUntil([&] { return request->isDone(); })) << c.id;
            ASSERT_TRUE(request->outcome()->ok()) << c.id;
            const auto lease = request->outcome()->value();
            lease->send(ToneInput{48000, 2});
            // Each chunk is a copy of its own, so it can be moved into the lease.
            for (QByteArray chunk : testing::stereoSession48k(0.3, 0.6, 0.3))
                lease->sendAudio(std::move(chunk), 2, 48000);
            lease->send(ToneFlush{});
            // No release is called in this case, unlike the idle one: the host has to go while a
            // decode is held.
            ASSERT_TRUE(waitUntil([&] { return gate->entered.load(); })) << c.id;
            break;
        }
        case Moment::probing:
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(probeStarted); })) << c.id;
            break;
        }
        // Without this check the test could pass for nothing: had the thread not existed or borne
        // another name, the empty list expected at the end would prove nothing.
        ASSERT_EQ(threadsNamed(u"speech-"_qs + id).isEmpty(), false) << c.id;

        QElapsedTimer destroying;
        destroying.start();
        // The gate is still closed here, so in the creating and decoding cases the host must go
        // without waiting for the library call to return. The limit of ten seconds also lies far
        // below the 120 seconds that the hanging probe sleeps.
        host.reset();
        EXPECT_LT(destroying.elapsed(), 10'000) << c.id;
        // Only now can a held worker leave the library call, so its thread is expected to end
        // after this and not before.
        gate->release();
        EXPECT_TRUE(waitUntil([&] { return threadsNamed(u"speech-"_qs + id).isEmpty(); }))
            << c.id << " left " << threadsNamed(u"speech-"_qs + id).join(u", "_qs).toStdString();
    }
}

TEST(SpeechModelHostThreads, AProgramThatEndsWhileItsResidentWorksLeavesTheLibraryQuiet)
{
    // The speech library's runtime is torn down as the process ends: a worker
    // still deciding on voice there runs the presence model's If node on
    // parts already gone. The message is printed only when the timing meets,
    // so the program ends a few times; a worker alive once the application
    // object went is the fault itself, whatever the timing.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QProcess program;
        program.start(QStringLiteral(KESTROVALE_RESIDENT_EXIT_CHECK),
                      {testing::syntheticPackFolder(), QStringLiteral(KESTROVALE_SILERO_VAD_FILE)});
        ASSERT_TRUE(program.waitForFinished(testing::safetyLimitMs * 3)) << "attempt " << attempt;
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray errors = program.readAllStandardError();
        // An exit code means something only after a normal exit, so a crash is told apart first.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << errors.toStdString();
        // The match is exact: anything printed after "left:" fails the attempt, even when the exit
        // code is 0.
        EXPECT_EQ(output.toStdString(), "left:\n") << "attempt " << attempt;
        EXPECT_FALSE(errors.contains("Non-zero status code")) << errors.toStdString();
    }
}

} // namespace
} // namespace kestrovale
