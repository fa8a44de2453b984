/*
 * Lets plain test code drive a sources hub, and the coroutines it answers with, over a temporary
 * folder. `finish` starts a task, waits until its result lands in a shared slot and hands it back;
 * `settle` drains the thread pool and the event queue. The bench's members are built on one
 * another in declaration order, from the folder through disk, clock and bookmarks to the stores,
 * and the constructor makes the hub last. Tests then plant files, link them through the hub and
 * look the new ref up in the store.
 */
#pragma once

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linked_files_store.h"
#include "kestrovale/library/linux_file_links.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrovale::testing {

using namespace Qt::StringLiterals;

// The coroutine's frame holds its own reference to the slot, so a result that comes after the
// caller has given up still has somewhere to go.
template <typename T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
{
    into->emplace(co_await task);
}

template <typename T>
T finish(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    keepResult(std::move(task), result);
    const bool finished = waitUntil([&] { return result->has_value(); });
    if (!finished)
        ADD_FAILURE() << "the task never finished";
    // `value()` throws when the wait ran out and the slot is empty, so a task that never finished
    // leaves by an exception after the failure is recorded.
    return std::move(result->value());
}

// Gives a void task a value, since `finish` needs something to put in its slot.
inline QCoro::Task<bool> done(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

inline void finishVoid(QCoro::Task<> task)
{
    EXPECT_TRUE(finish(done(std::move(task))));
}

inline QCoro::Task<std::optional<QString>> noPdfText()
{
    co_return std::nullopt;
}

/// Until no background job runs and no event is left.
inline void settle()
{
    // Checked between rounds only: a single `waitForDone` can take up to 30 seconds by itself.
    QDeadlineTimer deadline(30000);
    // A finished job may post an event and an event may start a job, so three idle rounds in a row
    // are asked for. Idle, idle, event, idle, idle, idle ends after the sixth round.
    for (int quiet = 0; quiet < 3 && !deadline.hasExpired();) {
        QThreadPool::globalInstance()->waitForDone(30000);
        quiet = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

/// The sources hub over a folder of its own: real linked files on a
/// scripted disk, the Linux bookmarks over a channel pair and virtual time.
/// Files planted in `userFolder` can be linked; the hub's library of copies
/// lives under `support`.
class LinkedFilesBench
{
public:
    // Declared first and so destroyed last: the folder is still there while the other members go.
    QTemporaryDir dir;
    QString userFolder = dir.filePath(u"documents"_s);
    QString support = dir.filePath(u"support"_s);
    std::shared_ptr<ScriptedFileSystem> disk = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<LinuxLinkedFilePlatform> platform = std::make_shared<LinuxLinkedFilePlatform>(
        LinuxLinkedFilePlatformSettings{.files = disk,
                                        .timers = clock,
                                        .watcher = {},
                                        .home = dir.path(),
                                        .mounts = [] { return QList<LinuxVolume>(); }});
    // The bookmarks sit on `first`; `second` is free for a test that plays the other side and
    // sends events.
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    std::shared_ptr<LinuxFileBookmarks> bookmarks = std::make_shared<LinuxFileBookmarks>(ends.first,
                                                                                         platform);
    std::shared_ptr<PreferenceBackend> preferenceFile = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = dir.filePath(u"preferences.json"_s), .files = disk});
    std::shared_ptr<LinkedFilesStore> store = std::make_shared<LinkedFilesStore>(
        PreferenceStore(preferenceFile));
    std::shared_ptr<FileScriptRepository> library = std::make_shared<FileScriptRepository>(
        support + u"/scripts"_s, FileScriptRepositorySettings::sourceCache());
    Observable appState;
    // Changing `reading` sends no signal, so a test has to emit `changed` here afterwards.
    Observable reads;
    QSet<QString> reading;
    // Filled by the hub that the constructor made. A hub made later is not connected to it.
    QStringList kept;
    // Its inputs hold `this` and a pointer to `appState`, so it is declared after the members they
    // reach and goes before them.
    std::unique_ptr<DesktopScriptSources> hub;

    /// Kept by the hub's file reader only: it goes once nothing of the hub is left.
    std::shared_ptr<int> hubPart = std::make_shared<int>(0);

    LinkedFilesBench()
    {
        QDir().mkpath(userFolder);
        hub = makeHub();
        QObject::connect(hub->fileSync().get(), &LinkedFileSyncRepository::keptAsCopy,
                         [this](const QString &scriptId) { kept.append(scriptId); });
        // Lets the work begun at start-up run out, so that a test starts from a quiet hub.
        settle();
    }
    // Builds over the same store, library and folders each time, so dropping the hub and calling
    // this again plays a restart.
    std::unique_ptr<DesktopScriptSources> makeHub()
    {
        return std::make_unique<DesktopScriptSources>(DesktopScriptSourcesInputs{
            .bookmarks = bookmarks,
            .filesStore = store,
            .library = library,
            .sourcesFolder = support + u"/sources"_s,
            .defaultLanguage = [] { return u"en"_s; },
            .stamp = {},
            .notionEnabled = {},
            .appState = &appState,
            .isBeingRead = [this](const QString &scriptId) { return reading.contains(scriptId); },
            .observeReads =
                [this](std::function<void()> listener) { return reads.observe(std::move(listener)); },
            .pdf = [part = hubPart](QByteArray) { return noPdfText(); },
            .files = disk,
            .timers = clock,
            .wallClock = clock});
    }
    virtual ~LinkedFilesBench()
    {
        // Needs a hub: a test that resets it must make another before it ends.
        finishVoid(hub->fileSync()->flushWrites());
        settle();
    }

    // Writes to the real folder, past `disk`, so a fault set there does not stop it. On an
    // existing name it acts as another program's change.
    QString plant(const QString &name, const QByteArray &bytes)
    {
        const QString path = userFolder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // `<missing>` tells a file that cannot be opened from an empty one.
    QByteArray bytesOf(const QString &name)
    {
        QFile file(userFolder + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    FileLinkResult link(const QString &name, std::function<void(const QString &)> onExisting = {},
                        std::optional<QString> relinkId = std::nullopt)
    {
        return finish(hub->linkFile(userFolder + u'/' + name, name, std::move(onExisting),
                                    std::move(relinkId)));
    }
    // Takes the first ref of that name and gives a null string when there is none.
    QString refIdOf(const QString &name) const
    {
        for (const LinkedFileRef &ref : store->refs()) {
            if (ref.displayName == name)
                return ref.id;
        }
        return {};
    }
};

} // namespace kestrovale::testing
