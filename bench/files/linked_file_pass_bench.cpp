// One refresh pass over 200 linked text files of 100 KB each, one of them
// changed since the last pass, as the sources hub runs it: the real platform
// (reads in background jobs), the gateway and the mirror over a cache folder.
// Wall time of the pass (budget 1 s); "loop_stall_ms" is the longest the
// event loop went without running a 1 ms timer during the pass (budget 50 ms).
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/linked_file_sync_repository.h"
#include "kestrovale/files/file_script_source.h"
#include "kestrovale/files/linux_linked_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>

using namespace kestrovale;

namespace {

constexpr int fileCount = 200;
constexpr qsizetype fileBytes = 100'000;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_files_linked_file_pass_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray textOf(unsigned seed)
{
    std::mt19937 random(seed);
    const char *const words[] = {"the",    "reader", "follows", "voice",  "script", "line",  "slowly",
                                 "camera", "studio", "light",   "moment", "answer", "story", "welcome"};
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    QByteArray text;
    text.reserve(fileBytes + 16);
    int inLine = 0;
    while (text.size() < fileBytes) {
        text += words[pick(random)];
        text += ++inLine % 12 == 0 ? (inLine % 60 == 0 ? "\n\n" : "\n") : " ";
    }
    text.truncate(fileBytes);
    return text;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("could not write the linked file");
}

/// Runs the task on the event loop with a 1 ms timer watching it; answers
/// the longest gap between two ticks.
template <typename T>
qint64 runWatched(QCoro::Task<T> task)
{
    bool done = false;
    auto run = [](QCoro::Task<T> t, bool *finished) -> QCoro::Task<> {
        co_await t;
        *finished = true;
    };
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
    sinceTick.start();
    ticks.start();
    auto running = run(std::move(task), &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ticks.stop();
    return qMax(longest, sinceTick.elapsed());
}

struct Mirror {
    QTemporaryDir folder;
    std::shared_ptr<LinuxLinkedFilePlatform> platform = std::make_shared<LinuxLinkedFilePlatform>();
    QList<LinkedFileRef> refs;
    std::shared_ptr<LinkedFileGateway> gateway;
    std::shared_ptr<LinkedFileSyncRepository> sync;

    Mirror()
    {
        for (int i = 0; i < fileCount; ++i) {
            const QString name = QStringLiteral("talk-%1.txt").arg(i);
            const QString path = folder.filePath(name);
            write(path, textOf(unsigned(i)));
            refs.append(LinkedFileRef{.id = QString::number(i),
                                      .displayName = name,
                                      .location = path,
                                      .kind = LinkedFileKind::bookmark,
                                      .writable = true});
        }
        gateway = std::make_shared<LinkedFileGateway>(*platform, [this] { return refs; });
        sync = std::make_shared<LinkedFileSyncRepository>(LinkedFileSyncInputs{
            .cache = std::make_shared<FileScriptRepository>(folder.filePath(QStringLiteral("cache")),
                                                            FileScriptRepositorySettings::sourceCache()),
            .gateway = gateway,
            .replace = [](LinkedFileRef) -> QCoro::Task<> { co_return; },
            .holds = [](const QString &) { return false; },
            .languageCode = [] { return QStringLiteral("en"); },
            .library = std::make_shared<FileScriptRepository>(folder.filePath(QStringLiteral("scripts")),
                                                              FileScriptRepositorySettings::sourceCache()),
            .wallClock = {}});
        runWatched(sync->sync()); // every file seen once
    }
};

void BM_PassOver200FilesWithOneChanged(benchmark::State &state)
{
    application();
    Mirror mirror;
    unsigned round = 1000;
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        write(mirror.refs[int(round % fileCount)].location, textOf(round));
        ++round;
        state.ResumeTiming();
        longestStall = qMax(longestStall, runWatched(mirror.sync->sync()));
    }
    state.counters["files"] = fileCount;
    state.counters["loop_stall_ms"] = double(longestStall);
}

} // namespace

BENCHMARK(BM_PassOver200FilesWithOneChanged)->Unit(benchmark::kMillisecond)->UseRealTime();
