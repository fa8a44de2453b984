// Listing a library of 10,000 script files of about 5 KB each, cold (a new
// repository over files evicted from the page cache) and warm, and one
// save while a watcher listens: the save itself and the fresh list that
// follows it.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/domain/script_versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace kestrovale;

namespace {

constexpr int scriptCount = 10000;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_data_file_script_repository_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// The longest time the event loop went without turning while a benchmark
/// waited: how long the user interface would have frozen.
double longestStallMs = 0;

/// Runs the event loop until the condition holds, noting the longest gap
/// between two ticks of a millisecond timer; false after two minutes.
bool waitNotingStalls(const std::function<bool()> &condition)
{
    QElapsedTimer sinceLastTurn;
    sinceLastTurn.start();
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, double(sinceLastTurn.nsecsElapsed()) / 1e6);
        sinceLastTurn.restart();
    });
    tick.start();
    return testing::waitUntil(condition, std::chrono::minutes(2));
}

template <typename T>
QCoro::Task<> finish(QCoro::Task<T> task, std::shared_ptr<bool> done)
{
    co_await task;
    *done = true;
}

template <typename T>
void await(QCoro::Task<T> task)
{
    auto done = std::make_shared<bool>(false);
    finish(std::move(task), done);
    waitNotingStalls([&] { return *done; });
}

Script sampleScript(int index)
{
    // Four paragraphs of plain words, block ids, a reader and a collection:
    // a record of about 5 KB.
    QStringList paragraphs;
    for (int p = 0; p < 4; ++p) {
        QString paragraph = QStringLiteral("Paragraph %1 of script %2:").arg(p).arg(index);
        while (paragraph.size() < 1150)
            paragraph += QStringLiteral(" steady spoken words");
        paragraphs.append(paragraph);
    }
    const DateTime updatedAt = DateTime::fromMicrosecondsSinceEpoch(
        1'700'000'000'000'000 + index * 1'000'000LL, false);
    return ScriptVersions::withBlocks(Script({.id = u"s" + QString::number(1'700'000'000'000'000 + index, 36),
                                              .title = QStringLiteral("Script %1").arg(index),
                                              .languageCode = QStringLiteral("en"),
                                              .text = paragraphs.join(QStringLiteral("\n\n")),
                                              .readers = {QStringLiteral("Host")},
                                              .updatedAt = updatedAt,
                                              .coverColor = 0xFF0A84FF,
                                              .createdAt = updatedAt,
                                              .collectionIds = {QStringLiteral("c1")}}));
}

/// The folder of 10,000 files, written once per run and flushed, so that
/// its pages can be evicted for the cold listing.
class Library
{
public:
    static Library &instance()
    {
        static Library library;
        return library;
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("scripts")); }
    qint64 bytes() const { return m_bytes; }

    /// Asks the kernel to forget the cached pages of every file.
    void evictFromPageCache() const
    {
        for (const QString &name : QDir(folder()).entryList(QDir::Files)) {
            const int fd = ::open(QFile::encodeName(folder() + u'/' + name).constData(), O_RDONLY);
            if (fd < 0)
                continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }

private:
    Library()
    {
        QDir().mkpath(folder());
        FileSystem &files = *FileSystem::system();
        for (int i = 0; i < scriptCount; ++i) {
            const Script script = sampleScript(i);
            const QByteArray bytes = ScriptJson::encode(script).toUtf8();
            m_bytes += bytes.size();
            files.write(folder() + u'/' + script.id() + u".json", bytes);
        }
        const int fd = ::open(QFile::encodeName(folder()).constData(), O_RDONLY);
        ::syncfs(fd);
        ::close(fd);
    }

    QTemporaryDir m_dir;
    qint64 m_bytes = 0;
};

std::unique_ptr<FileScriptRepository> openLibrary()
{
    return std::make_unique<FileScriptRepository>(Library::instance().folder(),
                                                  FileScriptRepositorySettings::sourceCache());
}

/// The first list of a fresh watcher.
QList<Script> firstList(FileScriptRepository &repository)
{
    std::optional<QList<Script>> first;
    const std::unique_ptr<ScriptStream> stream = repository.watchScripts();
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged,
                     [&](const QList<Script> &scripts) { first = scripts; });
    stream->listen();
    waitNotingStalls([&] { return first.has_value(); });
    return first.value_or(QList<Script>());
}

void BM_ListLibraryCold(benchmark::State &state)
{
    application();
    Library &library = Library::instance();
    longestStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        library.evictFromPageCache();
        auto repository = openLibrary();
        state.ResumeTiming();
        QList<Script> listed = firstList(*repository);
        state.PauseTiming();
        if (listed.size() != scriptCount)
            state.SkipWithError("incomplete list");
        listed = {}; // the holder of the list pays for freeing it; see BM_DropListedLibrary
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * library.bytes());
    state.counters["longestStallMs"] = longestStallMs;
}
BENCHMARK(BM_ListLibraryCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ListLibraryWarm(benchmark::State &state)
{
    application();
    auto repository = openLibrary();
    firstList(*repository);
    longestStallMs = 0;
    for (auto _ : state) {
        QList<Script> listed = firstList(*repository);
        state.PauseTiming();
        if (listed.size() != scriptCount)
            state.SkipWithError("incomplete list");
        listed = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * Library::instance().bytes());
    state.counters["longestStallMs"] = longestStallMs;
}
BENCHMARK(BM_ListLibraryWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// What a model pays on the event loop when it lets go of a listed library:
/// every script of a list is a fresh value, decoded in the background.
void BM_DropListedLibrary(benchmark::State &state)
{
    application();
    auto repository = openLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        QList<Script> listed = firstList(*repository);
        state.ResumeTiming();
        listed = {};
    }
}
BENCHMARK(BM_DropListedLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// One save with a watcher present; the timed part is the save alone, or
/// the save until the watcher holds the list that shows it.
void saveWithWatcher(benchmark::State &state, bool untilListed)
{
    application();
    auto repository = openLibrary();
    const std::unique_ptr<ScriptStream> stream = repository->watchScripts();
    int lists = 0;
    QList<Script> latest; // held like a model holds it, so that dropping it is not timed here
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged, [&](const QList<Script> &scripts) {
        ++lists;
        latest = scripts;
    });
    stream->listen();
    waitNotingStalls([&] { return lists == 1; });
    latest = {};
    const Script edited = sampleScript(42);
    longestStallMs = 0;
    for (auto _ : state) {
        const int before = lists;
        await(repository->saveScript(edited));
        if (untilListed)
            waitNotingStalls([&] { return lists > before; });
        state.PauseTiming();
        waitNotingStalls([&] { return lists > before; });
        latest = {};
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = longestStallMs;
}

void BM_SaveWithWatcher(benchmark::State &state)
{
    saveWithWatcher(state, false);
}
BENCHMARK(BM_SaveWithWatcher)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_SaveWithWatcherUntilListed(benchmark::State &state)
{
    saveWithWatcher(state, true);
}
BENCHMARK(BM_SaveWithWatcherUntilListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
