// A child process of the host thread tests: a program that ends while its
// resident recogniser is still at work, as the desktop program can.
//
//   kestrovale_resident_exit_check <pack folder> <voice-activity model>
//
// Two runs on one resident worker of the synthetic pack: the first is heard
// to its end and released, the second is still being heard when the
// application object goes and the program returns from main, its host
// still held. Prints "left:" and the names of this process's speech threads
// still alive a while after the application object went, and exits 0; 3 when a run could not
// start. Whatever the speech library says while the process ends reaches
// the standard error.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/testing/unguarded_loads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace kestrovale;

using testing::waitUntil;

/// A real model loads and hears here, in a process started by a test that
/// may run under AddressSanitizer.
constexpr std::chrono::milliseconds runLimit = std::chrono::seconds(60);

/// 16 kHz mono 16-bit: half a second of silence, 0.6 s of noise at 0.3, one of silence.
QByteArray burst()
{
    constexpr int rate = 16000;
    const int samples = int(2.1 * rate);
    QByteArray pcm(samples * 2, '\0');
    auto *values = reinterpret_cast<qint16 *>(pcm.data());
    quint32 seed = 1;
    for (int at = 0; at < samples; ++at) {
        const double seconds = double(at) / rate;
        double value = 0;
        if (seconds >= 0.5 && seconds < 1.1) {
            seed = seed * 1103515245u + 12345u;
            value = 0.3 * (double((seed >> 16) & 0x7fff) / 16384.0 - 1.0);
        }
        values[at] = qint16(value * 32767);
    }
    return pcm;
}

QStringList speechThreads()
{
    QStringList names;
    const QString tasks = u"/proc/self/task"_s;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + task + u"/comm"_s);
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (name.startsWith(u"speech-"_s))
            names << name;
    }
    return names;
}

/// Let go of only after main returns, as by a static of the program: the
/// worker is never asked to quit by its host before the process ends.
std::shared_ptr<SpeechModelHost> heldPastMain;

} // namespace

int main(int argc, char **argv)
{
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString pack = arguments[1];

    heldPastMain = std::make_shared<SpeechModelHost>(
        SpeechModelHostSettings{.policy = HostPolicy::desktop(),
                                .entry = recogniserWorkerEntry({.guard = testing::unguardedLoads()})});
    SpeechModelHost *host = heldPastMain.get();
    SpeechModelSpec spec{.id = u"exiting"_s,
                         .displayName = u"Exiting"_s,
                         .family = SpeechModelFamily::nemoOfflineCtc,
                         .loadPeakMb = 50,
                         .releases = {ModelRelease{.version = u"1"_s}}};
    const ToneLoad load{.family = u"nemoOfflineCtc"_s,
                        .tokens = pack + u"/tokens.txt"_s,
                        .model = pack + u"/model.onnx"_s,
                        .trusted = true};
    const ToneSessionPlan plan{.presenceModel = arguments[2], .window = OfflineWindowProfile::reading()};
    const QByteArray pcm = burst();
    constexpr qsizetype kChunk = 320; // 10 ms

    std::shared_ptr<ModelLease> lease;
    for (const int bursts : {1, 100}) {
        const auto request = host->request(spec, load, plan);
        if (!waitUntil([&] { return request->isDone(); }, runLimit) || !request->outcome()->ok())
            return 3;
        lease = request->outcome()->value();
        const auto consumed = std::make_shared<std::atomic<int>>(0);
        lease->listen([consumed](const LeaseItem &item) {
            if (const auto *reply = std::get_if<ToneReply>(&item);
                reply && std::holds_alternative<ToneConsumed>(*reply))
                ++*consumed;
        });
        lease->send(ToneInput{16000, 1});
        int sent = 0;
        for (int round = 0; round < bursts; ++round) {
            for (qsizetype at = 0; at < pcm.size(); at += kChunk, ++sent)
                lease->sendAudio(pcm.mid(at, kChunk), 1, 16000);
        }
        if (bursts > 1) {
            // The second run is still being heard when the program ends.
            if (!waitUntil([&] { return *consumed >= 50; }, runLimit))
                return 3;
            break;
        }
        if (!waitUntil([&] { return *consumed >= sent; }, runLimit))
            return 3;
        lease->release(true);
        lease.reset();
        const bool idle = waitUntil(
            [&] {
                const auto residents = host->residents();
                return !residents.isEmpty() && residents.first().state == ResidentState::idle;
            },
            runLimit);
        if (!idle)
            return 3;
    }

    application.reset();
    // A thread's last moment (its own clean-up after its run) is its own;
    // a worker still at work (seconds of audio are queued) stays past it.
    QDeadlineTimer deadline(1000);
    while (!speechThreads().isEmpty() && !deadline.hasExpired())
        QThread::msleep(10);
    std::printf("left:%s\n", qPrintable(speechThreads().join(u' ')));
    std::fflush(stdout);
    return 0;
}
