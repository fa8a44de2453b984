/*
 * Limits reports to one claim per fingerprint and day, remembered as a JSON object from key to
 * claim time in milliseconds. The public coroutines join the fingerprint into a key and run the
 * matching Store operation as a QtConcurrent job, so waiting for a lock or the disk does not hold
 * up the caller's thread. Each job shares ownership of the Store, which therefore outlives a
 * throttle destroyed in the meantime. A claim tests and records in one step; a release takes the
 * record away, so the key is free again before its day is over.
 */
#include "kestrovale/crash/crash_throttle.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using Entries = std::vector<std::pair<QString, qint64>>;

constexpr qint64 dayMicroseconds = 86'400'000'000;
/// A lock older than this was left by a writer that died.
constexpr qint64 staleLockNanoseconds = 2'000'000'000;
/// After this long the work goes on without the lock.
constexpr qint64 lockGiveUpMicroseconds = 4'000'000;
/// The largest millisecond count whose microseconds still fit.
constexpr qint64 mostMilliseconds = std::numeric_limits<qint64>::max() / 1000;

// Missing text, or JSON that is not an object, reads as no entries, which allows every key. A
// value that is no usable integer costs only its own entry; the others are still read.
Entries entriesOf(const std::optional<QString> &text)
{
    Entries entries;
    if (!text)
        return entries;
    const OrderedJson json = parseJson(*text);
    if (!json.is_object())
        return entries;
    for (const auto &[name, value] : json.items()) {
        const std::optional<qint64> read = jsonInteger(value);
        if (!read)
            continue;
        const qint64 milliseconds = *read;
        // A time no date can hold reads as no entry.
        if (milliseconds > mostMilliseconds || milliseconds < -mostMilliseconds)
            continue;
        entries.emplace_back(fromJsonString(name), milliseconds);
    }
    return entries;
}

QString textOf(const Entries &entries)
{
    OrderedJson json = OrderedJson::object();
    for (const auto &[key, milliseconds] : entries)
        json[toJsonString(key)] = milliseconds;
    return fromJsonString(json.dump());
}

Entries::iterator entryOf(Entries &entries, const QString &key)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&key](const auto &entry) { return entry.first == key; });
}

/// Allowed with no entry, with one in the future (the clock went back) or
/// with one a day old or older.
bool allowedAt(const Entries &entries, const QString &key, qint64 nowMicroseconds)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&key](const auto &entry) { return entry.first == key; });
    if (found == entries.end())
        return true;
    // Entries hold milliseconds and the clock gives microseconds. entriesOf has already dropped
    // values whose product would overflow. A claim stored as 1'000 ms becomes 1'000'000 µs, so the
    // key is allowed again from 86'401'000'000 µs on.
    const qint64 claimed = found->second * 1000;
    if (claimed > nowMicroseconds)
        return true;
    return nowMicroseconds - claimed >= dayMicroseconds;
}

// A lock file's modification time comes from the system clock, so its age is measured against that
// clock and not against the clocks in the settings.
qint64 systemNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

/// The state behind every engine's throttle: the entries in memory or in
/// the file, each operation one read-modify-write alone, first among this
/// process's jobs (the mutex), then among processes (the lock file).
class CrashThrottle::Store
{
public:
    Store(std::optional<QString> file, CrashThrottleSettings settings)
        : m_file(std::move(file)), m_settings(std::move(settings))
    {
    }

    const std::optional<QString> &file() const { return m_file; }

    bool allows(const QString &key)
    {
        // This only looks and reserves nothing: another writer may claim the key as soon as the
        // lock is gone, which is why claim repeats the test itself.
        return alone([&] { return allowedAt(entriesOf(read()), key, now()); });
    }

    bool claim(const QString &key)
    {
        // The test and the record share one locked body. Split in two, a second writer could pass
        // the same test before the first had recorded its claim.
        return alone([&] {
            const qint64 nowMicroseconds = now();
            Entries entries = entriesOf(read());
            if (!allowedAt(entries, key, nowMicroseconds))
                return false;
            // Drops the entries that no longer hold anything back, by the same two conditions
            // under which allowedAt says yes: a time in the future, or one at least a day old.
            std::erase_if(entries, [nowMicroseconds](const auto &entry) {
                const qint64 claimed = entry.second * 1000;
                return claimed > nowMicroseconds || nowMicroseconds - claimed >= dayMicroseconds;
            });
            // Division rounds down, so the stored time does not land ahead of the clock and read
            // as a future entry: 5'999 µs is kept as 5 ms and read back as 5'000 µs.
            const qint64 nowMilliseconds = nowMicroseconds / 1000;
            if (const auto found = entryOf(entries, key); found != entries.end())
                found->second = nowMilliseconds;
            else
                entries.emplace_back(key, nowMilliseconds);
            // Only the newest mostEntries stay. The sort works on a copy so that the survivors
            // keep their order: with a limit of 2, times 5, 9, 7 become 9, 7. A key just appended
            // has the latest time and, through the stable sort, the last place among equals, so it
            // is not the one dropped.
            if (entries.size() > size_t(mostEntries)) {
                Entries byAge = entries;
                std::stable_sort(byAge.begin(), byAge.end(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; });
                byAge.erase(byAge.begin(), byAge.end() - mostEntries);
                std::erase_if(entries, [&byAge](const auto &entry) {
                    return std::find(byAge.begin(), byAge.end(), entry) == byAge.end();
                });
            }
            write(textOf(entries));
            return true;
        });
    }

    void release(const QString &key)
    {
        alone([&] {
            Entries entries = entriesOf(read());
            const auto found = entryOf(entries, key);
            if (found == entries.end())
                return true;
            entries.erase(found);
            // When the last entry goes, no text is written at all, which removes the file instead
            // of leaving an empty object behind.
            write(entries.empty() ? std::nullopt : std::optional(textOf(entries)));
            return true;
        });
    }

    void clear()
    {
        alone([&] {
            write(std::nullopt);
            return true;
        });
    }

private:
    qint64 now() const { return m_settings.wallClock->currentUtc().microsecondsSinceEpoch(); }

    // Runs the body under the mutex and, when there is a file, under the lock file as well. The
    // mutex is not recursive, so a body must not call another operation of the Store: it would
    // wait for itself.
    template <typename Body>
    bool alone(Body body)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_file)
            return body();
        return underFileLock(body);
    }

    // A file that cannot be read counts as one without entries, so a read error allows a report
    // and does not block it.
    std::optional<QString> read()
    {
        if (!m_file)
            return m_memory;
        const auto text = readUtf8(*m_settings.files, *m_file);
        if (!text)
            return std::nullopt;
        return text.value();
    }

    /// Every error is swallowed: a throttle that cannot write still lets
    /// the report it just allowed go.
    void write(const std::optional<QString> &text)
    {
        if (!m_file) {
            m_memory = text;
            return;
        }
        FileSystem &files = *m_settings.files;
        const QString &path = *m_file;
        if (!text) {
            (void)files.remove(path);
            const QString folder = path.section(u'/', 0, -2);
            const QString name = path.section(u'/', -1);
            // Also clears side files left by writers that stopped before their rename, such as
            // "name.123-456.next". The dot after the name spares files that merely begin alike.
            // For a file directly under the root the folder part is empty, so "/" is listed
            // instead.
            if (const auto listed = files.list(folder.isEmpty() ? u"/"_s : folder)) {
                for (const FolderEntry &entry : listed.value()) {
                    if (entry.name.startsWith(name + u'.') && entry.name.endsWith(u".next"_s))
                        (void)files.remove(folder + u'/' + entry.name);
                }
            }
            return;
        }
        const QByteArray bytes = text->toUtf8();
        const AtomicWrite write{.target = path,
                                .temporary = path + u'.' + writerTag() + u".next"_s,
                                .bytes = bytes};
        // If the atomic write fails, its side file is removed and the text is written straight
        // over the target, flushed only when that write succeeded.
        if (writeFileAtomically(files, write))
            return;
        (void)files.remove(write.temporary);
        if (files.write(path, bytes))
            (void)files.flushToDisk(path);
    }

    /// The process and a fresh random draw: no two writers, in this process
    /// or another, ever share a side file's name.
    static QString writerTag()
    {
        return QString::number(QCoreApplication::applicationPid()) + u'-'
            + QString::number(QRandomGenerator::system()->generate());
    }

    template <typename Body>
    bool underFileLock(Body &body)
    {
        FileSystem &files = *m_settings.files;
        const QString lock = *m_file + u".lock"_s;
        // The wait is timed by the monotonic clock, so setting the computer's clock neither
        // shortens nor prolongs it.
        const qint64 start = m_settings.monotonicClock->nowMicroseconds();
        for (;;) {
            // The file's existence is the lock: writeNew must fail with file_exists while another
            // writer holds it. The holder removes it after the body, and the others keep trying.
            const auto made = files.writeNew(lock, {});
            if (made) {
                const bool result = body();
                (void)files.remove(lock);
                return result;
            }
            // No folder, or a file system that refuses: the work goes on
            // without the lock rather than not at all.
            if (made.error().code != std::errc::file_exists)
                return body();
            // A lock 2.5 s old is broken and the loop tries again at once. One that is 1 s old, or
            // that vanished before it could be looked at, leads to a pause of 1 ms and another
            // try, until more than 4 s have gone by.
            if (const auto held = files.identify(lock);
                held && systemNanoseconds() - held.value().modifiedNs > staleLockNanoseconds) {
                breakStaleLock(lock);
                continue;
            }
            if (m_settings.monotonicClock->nowMicroseconds() - start > lockGiveUpMicroseconds)
                return body();
            files.pause(std::chrono::milliseconds(1));
        }
    }

    void breakStaleLock(const QString &lock)
    {
        FileSystem &files = *m_settings.files;
        // Moving the lock to a name of this writer's own settles who breaks it: when two writers
        // go for the same lock file, one rename succeeds and the other finds nothing to move.
        const QString breaking = lock + u'.' + writerTag() + u".breaking"_s;
        if (!files.rename(lock, breaking, RenameMode::replace))
            return; // another writer broke or released it first
        const auto moved = files.identify(breaking);
        // The age is tested again on the file actually moved. Writers A and B may both see a stale
        // lock; A breaks it and takes a new one, and B's rename then picks up A's. B sees that it
        // is fresh and puts it back, in the mode that keeps a lock made meanwhile.
        const bool fresh = moved && systemNanoseconds() - moved.value().modifiedNs <= staleLockNanoseconds;
        // A lock taken between the test of its age and the rename goes back.
        if (fresh && !files.identify(lock)) {
            (void)files.rename(breaking, lock, RenameMode::keepExisting);
            return;
        }
        (void)files.remove(breaking);
    }

    // Without a value the entries live in m_memory, and neither the file system nor the lock is
    // used.
    const std::optional<QString> m_file;
    const CrashThrottleSettings m_settings;
    QMutex m_mutex;
    // Holds the same JSON text the file would, so both kinds of store go through entriesOf and
    // textOf.
    std::optional<QString> m_memory;
};

CrashThrottle::CrashThrottle(std::shared_ptr<Store> store) : m_store(std::move(store)) {}

CrashThrottle::~CrashThrottle() = default;

std::shared_ptr<CrashThrottle> CrashThrottle::inMemory(std::shared_ptr<WallClock> wallClock)
{
    // Only the wall clock is set, because the file system and the monotonic clock are used solely
    // by a store with a file.
    CrashThrottleSettings settings;
    settings.wallClock = std::move(wallClock);
    return std::shared_ptr<CrashThrottle>(new CrashThrottle(std::make_shared<Store>(std::nullopt, settings)));
}

// The settings must bring a file system, a wall clock and a monotonic clock, which are
// dereferenced unchecked. Each call makes a Store with a mutex of its own, so two throttles over
// one folder exclude each other through the lock file alone, even within one process.
std::shared_ptr<CrashThrottle> CrashThrottle::overFolder(const QString &supportFolder,
                                                         CrashThrottleSettings settings)
{
    const QString file = supportFolder + u'/' + fileName.toString();
    return std::shared_ptr<CrashThrottle>(new CrashThrottle(std::make_shared<Store>(file,
                                                                                    std::move(settings))));
}

const std::optional<QString> &CrashThrottle::file() const
{
    return m_store->file();
}

// The order of the parts counts: "net", "timeout" becomes "net|timeout", a different key from
// "timeout|net".
QString CrashThrottle::keyOf(const QStringList &fingerprint)
{
    return fingerprint.join(u'|');
}

QCoro::Task<bool> CrashThrottle::allows(QStringList fingerprint)
{
    const auto checking = QtConcurrent::run([store = m_store, key = keyOf(fingerprint)] {
        return store->allows(key);
    });
    const bool allowed = co_await checking;
    co_return allowed;
}

QCoro::Task<bool> CrashThrottle::claim(QStringList fingerprint)
{
    const auto claiming = QtConcurrent::run([store = m_store, key = keyOf(fingerprint)] {
        return store->claim(key);
    });
    const bool claimed = co_await claiming;
    co_return claimed;
}

QCoro::Task<void> CrashThrottle::release(QStringList fingerprint)
{
    const auto releasing = QtConcurrent::run([store = m_store, key = keyOf(fingerprint)] {
        store->release(key);
    });
    co_await releasing;
}

QCoro::Task<void> CrashThrottle::clear()
{
    const auto clearing = QtConcurrent::run([store = m_store] { store->clear(); });
    co_await clearing;
}

} // namespace kestrovale
