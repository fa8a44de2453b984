#pragma once

#include "kestrovale/speech/speech_model_host.h"

#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace kestrovale::testing {

/// Lines that print readably when a comparison fails.
struct Lines : QStringList {
    using QStringList::QStringList;
    Lines(QStringList lines) : QStringList(std::move(lines)) {}
};
inline void PrintTo(const Lines &lines, std::ostream *out)
{
    *out << "{ " << lines.join(QStringLiteral(" | ")).toStdString() << " }";
}

/// Fake recogniser workers for the model host. Each worker is a real thread
/// (so the host's thread bookkeeping is the real one), but the thread only
/// idles: its command inbox lives on the test's thread, where the fake
/// answers as its behaviour says. Only a worker's start and end cross
/// threads; everything between runs in the test's event loop.
class FakeToneWorkers
{
public:
    struct Behaviour {
        bool deliversPort = true;
        /// False: a quit is noted and ignored, as by a worker stuck in a load.
        bool obeysQuit = true;
        bool answersLoad = true;
        std::optional<QString> loadError;
        bool answersEnd = true;
        /// Whether a focus stage starts; when not, the reason it gives (none: no reason).
        bool focusRuns = true;
        std::optional<QString> focusFailure;
    };

    struct Worker {
        int index = 0;
        Behaviour behaviour;
        Inbox<ToneWorkerReport> replies;
        std::unique_ptr<InboxReceiver<ToneCommand>> commands;
        QPointer<QThread> thread; ///< null once the host deleted it
        QStringList received;
        std::optional<VoiceFocusSetup> stage;
        bool ended = false;

        void reply(ToneReply reply) const { replies.post(ToneWorkerReport(std::move(reply))); }
        Lines take() { return std::exchange(received, {}); }
    };

    FakeToneWorkers();
    ~FakeToneWorkers();

    /// The behaviour of workers started from now on.
    Behaviour next;

    ToneWorkerEntry entry();

    /// Spins until `count` workers have started.
    bool waitStarted(int count);
    /// Spins until the worker's thread has ended.
    bool waitEnded(int index);
    Worker &worker(int index) { return *m_workers.at(size_t(index)); }
    int startedCount() const { return int(m_workers.size()); }
    /// Worker bodies alive on their threads.
    int alive() const { return m_alive->load(); }
    /// Lets a worker that ignores quits end.
    void endWorker(int index);

    struct Shared;

private:
    void handle(Worker &worker, ToneCommand &&command);

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<std::atomic<int>> m_alive;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

/// One line per command, short enough for tables.
QString describe(const ToneCommand &command);

/// Runs what the event loop holds until nothing more comes.
void settleEvents();

} // namespace kestrovale::testing
