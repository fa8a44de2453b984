/*
 * Keeps a folder of media files and answers questions about them from the cheapest source that
 * still fits: memory, then the cache folder, then a tool job. A file's size and time in
 * milliseconds decide whether an index entry or cache file still applies, so listing, saving and
 * renaming must all derive them the same way. Callers asking for the same thing at once share one
 * reading, and the tool jobs behind the readings wait in a single chain. New files are written
 * under a hidden part name and then moved into place; a save goes from beginSave to either
 * commitSave or abandonSave.
 */
#include "kestrovale/media_library/local_media_library.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/fnv1a.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/media_library/media_names.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Also the exact byte count of a cached wave file. After a change here, files of the old length
// are ignored and measured again.
constexpr int levelCount = 240;
// The width is not part of a still's cache name, so stills cached at another width stay in use
// until their file changes.
constexpr int stillWidth = 480;
// 604,800 seconds are 7 days, here 604,800,000 ms.
constexpr qint64 playCopyLifetimeMs = 604800LL * 1000;

// Rounds down where plain division rounds towards zero, so times before 1970 land in the right
// millisecond: -1,500,000 ns by 1,000,000 gives -1 with a remainder, and so -2.
qint64 floorDiv(qint64 value, qint64 by)
{
    qint64 quotient = value / by;
    if (value % by != 0 && value < 0)
        --quotient;
    return quotient;
}

QString joined(const QString &folder, const QString &name)
{
    return folder + u'/' + name;
}

/// Copies in pieces, so that a long video never sits in memory whole.
Result<void, FileError> copyFile(FileSystem &files, const QString &from, const QString &to)
{
    constexpr qint64 piece = 4 * 1024 * 1024;
    // Creates the target, or empties an old one, before the first append. An empty source thus
    // still yields an empty file.
    if (const auto started = files.write(to, {}); !started)
        return started.error();
    for (qint64 offset = 0;; offset += piece) {
        const auto bytes = files.readRange(from, offset, piece);
        if (!bytes)
            return bytes.error();
        // Reached when the size is an exact multiple of the piece: 8 MiB gives two full pieces,
        // then an empty one.
        if (bytes->isEmpty())
            return {};
        if (const auto added = files.append(to, *bytes); !added)
            return added.error();
        // A short piece is the last one: 9 MiB gives 4, 4 and 1, and no fourth read is made.
        if (bytes->size() < piece)
            return {};
    }
}

} // namespace

// Settings given with null pointers fall back to the system services, because the methods use them
// without checking. The pipeline has no such fallback.
LocalMediaLibrary::LocalMediaLibrary(QString mediaFolder, QString cacheFolder,
                                     std::shared_ptr<VideoPipeline> pipeline,
                                     LocalMediaLibrarySettings settings)
    : m_media(std::move(mediaFolder)), m_cache(std::move(cacheFolder)), m_pipeline(std::move(pipeline)),
      m_settings(std::move(settings))
{
    if (!m_settings.files)
        m_settings.files = FileSystem::system();
    if (!m_settings.timers)
        m_settings.timers = TimerSource::system();
    if (!m_settings.wallClock)
        m_settings.wallClock = WallClock::system();
}

LocalMediaLibrary::~LocalMediaLibrary() = default;

bool LocalMediaLibrary::isMediaFile(QStringView fileName)
{
    return isMediaFileName(fileName);
}

QCoro::Task<Result<void, FileError>> LocalMediaLibrary::ensureReady()
{
    // The cache folder is made too, but only the media folder is required:
    // every cache file is written again when it is missing.
    (void)m_settings.files->createFolders(m_cache);
    co_return m_settings.files->createFolders(m_media);
}

QString LocalMediaLibrary::destinationFor(const QString &name) const
{
    // The name also serves as the media id, so the hashed fallback depends on the name alone.
    return joined(m_media, peerMediaFileName(name, {}, name));
}

QString LocalMediaLibrary::fileFor(const QString &fileName) const
{
    return joined(m_media, fileName);
}

std::optional<LocalMediaLibrary::Version> LocalMediaLibrary::regularFile(const QString &path) const
{
    const auto identity = m_settings.files->identify(path);
    if (!identity || identity->kind != EntryKind::file)
        return std::nullopt;
    // The index and the cache names work in milliseconds while the file system reports
    // nanoseconds. Every comparison goes through this one rounding.
    return Version{identity->size, floorDiv(identity->modifiedNs, 1000000)};
}

const MediaIndex &LocalMediaLibrary::index()
{
    // The file is read once. A missing or unreadable one starts an empty index, which the next
    // writeIndex puts in its place.
    if (!m_index) {
        const auto text = readUtf8(*m_settings.files, joined(m_cache, u"index.json"_s));
        m_index = text ? readMediaIndex(*text) : MediaIndex{};
    }
    return *m_index;
}

void LocalMediaLibrary::writeIndex()
{
    // Nothing was read, so nothing can have changed. Methods that change the index call index()
    // first.
    if (!m_index)
        return;
    FileSystem &files = *m_settings.files;
    if (!files.createFolders(m_cache))
        return;
    const QString target = joined(m_cache, u"index.json"_s);
    // A failure leaves the memory copy right; the next change writes again.
    (void)writeFileAtomically(
        files,
        AtomicWrite{.target = target, .temporary = target + u".tmp"_s, .bytes = writeMediaIndex(*m_index)});
}

// Failures are swallowed: the caller already has the bytes in hand, and a missing cache file only
// costs another tool run later.
void LocalMediaLibrary::writeCacheFile(const QString &name, const QByteArray &bytes)
{
    FileSystem &files = *m_settings.files;
    if (!files.createFolders(m_cache))
        return;
    const QString target = joined(m_cache, name);
    (void)writeFileAtomically(files,
                              AtomicWrite{.target = target, .temporary = target + u".tmp"_s, .bytes = bytes});
}

bool LocalMediaLibrary::isMediaFolder(const QString &folder) const
{
    FileSystem &files = *m_settings.files;
    // Both sides are resolved, so that links and other spellings of the same folder compare equal.
    // A path that cannot be resolved is compared as it was given.
    const auto real = [&files](const QString &path) {
        const auto resolved = files.canonicalPath(path);
        return resolved ? *resolved : path;
    };
    return real(folder) == real(m_media);
}

// Each call waits for the one-shot of the call before it and leaves its own for the next. The
// template is defined here, so only this source file can use it with new types.
template <typename T>
QCoro::Task<std::optional<T>> LocalMediaLibrary::queued(
    std::function<QCoro::Task<VideoPipelineResult<T>>()> job)
{
    const std::shared_ptr<InlineOneShot<bool>> before = m_queueTail;
    const auto mine = InlineOneShot<bool>::make();
    // The tail is replaced before the first suspension. If A runs and B and C arrive, B waits for
    // A and C for B; setting it after the wait would let both start behind A.
    m_queueTail = mine;
    if (before) {
        auto waiting = before->wait();
        co_await waiting;
    }
    // The job runs on its own, so that the deadline can end the wait for
    // it; the timer and the job race to complete the outcome.
    const auto outcome = InlineOneShot<std::optional<T>>::make();
    // It captures nothing and takes everything as parameters. A coroutine's parameters live in its
    // own frame, while captures would live in this closure, which is gone once the deadline has
    // let queued() return.
    const auto run = [](std::function<QCoro::Task<VideoPipelineResult<T>>()> start,
                        std::shared_ptr<VideoPipeline> keep,
                        std::shared_ptr<InlineOneShot<std::optional<T>>> into) -> QCoro::Task<void> {
        auto task = start();
        auto result = co_await std::move(task);
        into->complete(result ? std::optional<T>(std::move(*result)) : std::nullopt);
        (void)keep;
    };
    const std::shared_ptr<TimerSource> timers = m_settings.timers;
    // The clock starts here, after the wait for earlier jobs, so time spent in the queue does not
    // count against the job.
    const TimerId deadline = timers->singleShot(m_settings.jobDeadline,
                                                [outcome] { outcome->complete(std::nullopt); });
    detach(run(std::move(job), m_pipeline, outcome), u"media library job"_s);
    auto waiting = outcome->wait();
    std::optional<T> value = co_await waiting;
    timers->cancel(deadline);
    // Reached after success, failure and deadline alike; without it every later job would wait for
    // good. After a deadline the next job may start while the old one is still winding down.
    mine->complete(true);
    co_return value;
}

QCoro::Task<QList<SessionMediaItem>> LocalMediaLibrary::list()
{
    const auto entries = m_settings.files->list(m_media);
    if (!entries)
        co_return {};
    // The reference stays valid through the loop because nothing here suspends, so no other call
    // can change the index meanwhile.
    const MediaIndex &known = index();
    FileSystem &files = *m_settings.files;
    const auto folder = files.canonicalPath(m_media);
    QList<SessionMediaItem> items;
    for (const FolderEntry &entry : *entries) {
        // Leading dots also mark the part files of saves and imports, which keeps half-written
        // files out of the list.
        if (entry.kind != EntryKind::file || entry.name.startsWith(u'.'))
            continue;
        // A symbolic link is not followed: only a file that lies here
        // resolves to its own place.
        if (const auto real = files.canonicalPath(fileFor(entry.name));
            folder && (!real || *real != joined(*folder, entry.name)))
            continue;
        const auto version = regularFile(fileFor(entry.name));
        if (!version)
            continue;
        SessionMediaItem item{.id = entry.name,
                              .name = entry.name,
                              .size = version->size,
                              .kind = mediaKindOf(entry.name),
                              .createdMs = version->mtime};
        // A duration is given only if the entry describes the file as it is now. No probe is
        // started for the others; their duration stays unset.
        if (const MediaIndexEntry *indexed = known.find(entry.name);
            indexed && indexed->size == version->size && indexed->mtime == version->mtime)
            item.durationMs = indexed->dur;
        items.append(std::move(item));
    }
    // Files with equal times keep the order in which the folder listed them.
    std::stable_sort(items.begin(), items.end(), [](const SessionMediaItem &a, const SessionMediaItem &b) {
        return a.createdMs.value_or(0) > b.createdMs.value_or(0);
    });
    co_return items;
}

QCoro::Task<std::optional<MediaFacts>> LocalMediaLibrary::factsFor(QString fileName)
{
    // A second caller for the same file joins the reading under way instead of queueing another
    // probe.
    if (const auto reading = m_factsReading.value(fileName)) {
        auto joining = reading->wait();
        co_return co_await joining;
    }
    const auto reading = InlineOneShot<std::optional<MediaFacts>>::make();
    m_factsReading.insert(fileName, reading);
    auto task = readFacts(fileName);
    std::optional<MediaFacts> facts = co_await std::move(task);
    // Removed before the waiters are woken, so that one asking again at once starts a new reading
    // and does not join a finished one.
    m_factsReading.remove(fileName);
    reading->complete(facts);
    co_return facts;
}

QCoro::Task<std::optional<MediaFacts>> LocalMediaLibrary::readFacts(QString fileName)
{
    const QString path = fileFor(fileName);
    const auto version = regularFile(path);
    if (!version)
        co_return std::nullopt;
    // Both fields are needed: an entry made by commitSave may carry a duration but never the video
    // flag, and such a file is still probed once.
    if (const MediaIndexEntry *entry = index().find(fileName);
        entry && entry->size == version->size && entry->mtime == version->mtime && entry->dur && entry->video)
        co_return MediaFacts{std::chrono::milliseconds(*entry->dur), *entry->video};
    const std::shared_ptr<VideoPipeline> pipeline = m_pipeline;
    auto probing = queued<VideoMetadata>([pipeline, path] { return pipeline->probe(path); });
    const std::optional<VideoMetadata> metadata = co_await std::move(probing);
    // A length of zero counts as a failed probe. Nothing is recorded, so the next request tries
    // again.
    if (!metadata || metadata->duration < std::chrono::microseconds(1))
        co_return std::nullopt;
    index();
    // Looked up again after the wait, since other calls may have changed the index and moved its
    // entries during the probe.
    const MediaIndexEntry *existing = m_index->find(fileName);
    // Starting from the existing entry keeps device, origin and originSize, without which
    // savedCopyOf would no longer find the file.
    MediaIndexEntry entry = existing ? *existing : MediaIndexEntry{};
    // This is the version seen before the probe. If the file changed meanwhile, the entry will not
    // match it and the next request probes again.
    entry.size = version->size;
    entry.mtime = version->mtime;
    entry.dur = std::chrono::duration_cast<std::chrono::milliseconds>(metadata->duration).count();
    entry.video = metadata->hasVideo;
    entry.w = metadata->width;
    entry.h = metadata->height;
    m_index->put(fileName, std::move(entry));
    writeIndex();
    co_return MediaFacts{metadata->duration, metadata->hasVideo};
}

QCoro::Task<std::optional<QByteArray>> LocalMediaLibrary::stillFor(QString fileName)
{
    // An absent still is remembered too, so a file that gave none is not tried again until its
    // name is forgotten, renamed or saved with a still.
    if (const auto remembered = m_stills.constFind(fileName); remembered != m_stills.constEnd())
        co_return *remembered;
    if (const auto reading = m_stillsReading.value(fileName)) {
        auto joining = reading->wait();
        co_return co_await joining;
    }
    const auto reading = InlineOneShot<std::optional<QByteArray>>::make();
    m_stillsReading.insert(fileName, reading);
    auto task = readStill(fileName);
    std::optional<QByteArray> still = co_await std::move(task);
    m_stillsReading.remove(fileName);
    m_stills.insert(fileName, still);
    reading->complete(still);
    co_return still;
}

QCoro::Task<std::optional<QByteArray>> LocalMediaLibrary::readStill(QString fileName)
{
    if (isAudioMediaName(fileName))
        co_return std::nullopt;
    const QString path = fileFor(fileName);
    const auto version = regularFile(path);
    if (!version)
        co_return std::nullopt;
    const QString cacheName = mediaCacheFileName(fileName, version->size, version->mtime, u"still");
    // An empty cache file counts as missing.
    if (const auto cached = m_settings.files->read(joined(m_cache, cacheName)); cached && !cached->isEmpty())
        co_return *cached;
    // The facts are awaited before the still job is queued, not inside it: a job waiting for
    // another job behind it in the queue would stall until its deadline.
    auto factsTask = factsFor(fileName);
    const std::optional<MediaFacts> facts = co_await std::move(factsTask);
    // Only a known lack of video ends here. When the facts could not be read, a still is tried
    // anyway, at position 0.
    if (facts && !facts->hasVideo)
        co_return std::nullopt;
    const qint64 durationMs = facts
        ? std::chrono::duration_cast<std::chrono::milliseconds>(facts->duration).count()
        : 0;
    // The middle of a short clip, otherwise one second in: 900 ms gives 450 ms, 2000 ms gives 1 s,
    // and so does a clip of 10 s.
    const std::chrono::microseconds position = durationMs <= 2000
        ? std::chrono::microseconds(std::chrono::milliseconds(durationMs / 2))
        : std::chrono::microseconds(std::chrono::seconds(1));
    const std::shared_ptr<VideoPipeline> pipeline = m_pipeline;
    auto taking = queued<QByteArray>([pipeline, path, position] {
        return pipeline->thumbnail(path, stillWidth, position);
    });
    const std::optional<QByteArray> bytes = co_await std::move(taking);
    if (!bytes || bytes->isEmpty())
        co_return std::nullopt;
    writeCacheFile(cacheName, *bytes);
    co_return *bytes;
}

QCoro::Task<std::optional<QList<double>>> LocalMediaLibrary::waveformOf(QString path)
{
    const QString name = fileNameOfPath(path);
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString folder = cut < 0 ? u"."_s : path.left(cut);
    // A file of the media folder keeps its levels under its name, so that
    // any way of writing its path finds them.
    const QString key = !name.isEmpty() && cut >= 0 && path.mid(cut + 1) == name && isMediaFolder(folder)
        ? name
        : path;
    if (const auto remembered = m_levels.constFind(key); remembered != m_levels.constEnd())
        co_return *remembered;
    if (const auto reading = m_levelsReading.value(key)) {
        auto joining = reading->wait();
        co_return co_await joining;
    }
    const auto reading = InlineOneShot<std::optional<QList<double>>>::make();
    m_levelsReading.insert(key, reading);
    auto task = readLevels(key, path);
    std::optional<QList<double>> levels = co_await std::move(task);
    m_levelsReading.remove(key);
    m_levels.insert(key, levels);
    reading->complete(levels);
    co_return levels;
}

QCoro::Task<std::optional<QList<double>>> LocalMediaLibrary::readLevels(QString key, QString path)
{
    const auto version = regularFile(path);
    if (!version)
        co_return std::nullopt;
    const QString cacheName = mediaCacheFileName(key, version->size, version->mtime, u"wave");
    // One byte per level, so any other length is a damaged or outdated file and is measured again.
    if (const auto cached = m_settings.files->read(joined(m_cache, cacheName));
        cached && cached->size() == levelCount) {
        QList<double> levels;
        levels.reserve(levelCount);
        // The cast to unsigned matters where char is signed: byte 0xFF must read as 255, giving
        // 1.0, not as -1.
        for (const char byte : *cached)
            levels.append(double(std::uint8_t(byte)) / 255.0);
        co_return levels;
    }
    const std::shared_ptr<VideoPipeline> pipeline = m_pipeline;
    auto measuring = queued<AudioWaveformData>([pipeline, path] {
        return pipeline->waveform(path, levelCount);
    });
    const std::optional<AudioWaveformData> data = co_await std::move(measuring);
    if (!data)
        co_return std::nullopt;
    const QList<double> levels = data->mono();
    if (levels.isEmpty())
        co_return std::nullopt;
    QByteArray bytes;
    bytes.reserve(levels.size());
    // Each level is rounded to one of 256 steps: 0.5 becomes 128 and reads back as about 0.502.
    // The first caller gets the unrounded levels.
    for (const double level : levels)
        bytes.append(char(std::uint8_t(std::lround(std::clamp(level, 0.0, 1.0) * 255.0))));
    // A different count is handed out but not cached, as the length check on reading would reject
    // it.
    if (bytes.size() == levelCount)
        writeCacheFile(cacheName, bytes);
    co_return levels;
}

std::optional<QString> LocalMediaLibrary::savedCopyOf(const SessionMediaItem &item, const QString &deviceId)
{
    if (const auto folder = m_settings.files->identify(m_media); !folder || folder->kind != EntryKind::folder)
        return std::nullopt;
    for (const auto &[name, entry] : index().items()) {
        if (entry.device != deviceId || entry.origin != item.id || entry.originSize != item.size)
            continue;
        const QString path = fileFor(name);
        // An entry whose file is gone or has another size is passed over, and the search goes on.
        if (const auto version = regularFile(path); version && version->size == item.size)
            return path;
    }
    return std::nullopt;
}

Result<QString, FileError> LocalMediaLibrary::beginSave(const SessionMediaItem &item, const QString &deviceId)
{
    FileSystem &files = *m_settings.files;
    if (const auto made = files.createFolders(m_media); !made)
        return made.error();
    // Two devices' clips often share a name (every phone has its IMG_0001),
    // so a save under way keeps its part file and another takes the next
    // free part name. A part file no save holds was left by an earlier run:
    // the pull never writes over a file, so it must go first.
    const auto partOf = [this](const QString &name) { return joined(m_media, u"."_s + name + u".part"_s); };
    // Only parts held in memory count as taken. Two saves of IMG_0001.mp4 get ".IMG_0001.mp4.part"
    // and ".IMG_0001 2.mp4.part".
    const QString part = partOf(freeMediaName(peerMediaFileName(item.name, deviceId, item.id),
                                              [&](const QString &name) {
                                                  return m_savingParts.contains(partOf(name));
                                              }));
    if (const auto removed = files.remove(part); !removed && !removed.error().isMissing())
        return removed.error();
    m_savingParts.insert(part);
    return part;
}

Result<QString, FileError> LocalMediaLibrary::commitSave(const QString &partFile,
                                                         const SessionMediaItem &item,
                                                         const QString &deviceId,
                                                         const std::optional<QByteArray> &still)
{
    FileSystem &files = *m_settings.files;
    // Released first, so that the name is free again on every way out, including the errors below.
    m_savingParts.remove(partFile);
    if (const auto made = files.createFolders(m_media); !made)
        return made.error();
    QString target;
    if (const auto saved = savedCopyOf(item, deviceId)) {
        target = *saved;
    } else {
        const QString name = freeMediaName(peerMediaFileName(item.name, deviceId, item.id),
                                           [&](const QString &candidate) {
                                               return files.identify(fileFor(candidate)).ok();
                                           });
        target = fileFor(name);
    }
    if (const auto moved = whileShared(files,
                                       [&] { return files.rename(partFile, target, RenameMode::replace); });
        !moved)
        return moved.error();
    // Stamped before the version is read below, so that the index holds the time the file really
    // ends up with. An absent or zero time leaves the file's own.
    if (item.createdMs && *item.createdMs > 0)
        (void)files.setModifiedTime(target, *item.createdMs * 1000000);
    const QString name = fileNameOfPath(target);
    const auto version = regularFile(target);
    index();
    // The whole entry is replaced. Width, height and the video flag of an earlier copy are
    // dropped, and the next factsFor reads them from the new contents.
    m_index->put(name,
                 MediaIndexEntry{.size = version ? version->size : item.size,
                                 .mtime = version ? version->mtime : item.createdMs.value_or(0),
                                 .dur = item.durationMs,
                                 .device = deviceId,
                                 .origin = item.id,
                                 .originSize = item.size});
    writeIndex();
    if (still && !still->isEmpty()) {
        // Stored under the name readStill looks for, so the device's own still spares a thumbnail
        // job.
        if (version)
            writeCacheFile(mediaCacheFileName(name, version->size, version->mtime, u"still"), *still);
        m_stills.insert(name, *still);
    }
    Q_EMIT changes();
    return target;
}

void LocalMediaLibrary::abandonSave(const QString &partFile)
{
    m_savingParts.remove(partFile);
    (void)m_settings.files->remove(partFile);
}

QString LocalMediaLibrary::playCacheFileFor(const SessionMediaItem &item, const QString &deviceId) const
{
    Fnv1a64 hash;
    for (const char byte : deviceId.toUtf8())
        hash.feedByte(std::uint8_t(byte));
    // The zero byte separates the two ids; without it "ab" with "c" and "a" with "bc" would hash
    // alike.
    hash.feedByte(0);
    for (const char byte : item.id.toUtf8())
        hash.feedByte(std::uint8_t(byte));
    return m_cache + u"/play/"_s + hex16(hash.value()) + u'-'
        + peerMediaFileName(item.name, deviceId, item.id);
}

QCoro::Task<void> LocalMediaLibrary::prunePlayCache()
{
    FileSystem &files = *m_settings.files;
    const QString folder = m_cache + u"/play"_s;
    const auto entries = files.list(folder);
    if (!entries)
        co_return;
    const qint64 now = m_settings.wallClock->currentUtc().millisecondsSinceEpoch();
    for (const FolderEntry &entry : *entries) {
        if (entry.kind != EntryKind::file)
            continue;
        const QString path = joined(folder, entry.name);
        const auto identity = files.identify(path);
        if (!identity)
            co_return;
        // A copy exactly 7 days old stays and one a millisecond older goes. A time in the future
        // gives a negative age and stays.
        if (now - floorDiv(identity->modifiedNs, 1000000) <= playCopyLifetimeMs)
            continue;
        // The first failure ends the pass; what is left waits for the next call.
        if (!files.remove(path))
            co_return;
    }
}

void LocalMediaLibrary::forget(const QString &fileName)
{
    index();
    if (m_index->remove(fileName))
        writeIndex();
    // Cache files on disk are left alone. They are found again only by a file of the same name,
    // size and time.
    m_stills.remove(fileName);
    m_levels.remove(fileName);
    Q_EMIT changes();
}

std::optional<QString> LocalMediaLibrary::rename(const QString &fileName, const QString &typedName)
{
    std::optional<QString> cleaned = cleanMediaName(typedName);
    if (!cleaned)
        return std::nullopt;
    QString newName = *cleaned;
    const QString extension = mediaExtension(fileName);
    // The typed name is lowered for the test only: "Trip.MP4" for an mp4 file stays as typed,
    // "Trip" becomes "Trip.mp4" and "Trip.mov" becomes "Trip.mov.mp4".
    if (!newName.toLower().endsWith(extension))
        newName += extension;
    const QString from = fileFor(fileName);
    if (newName == fileName)
        return from;
    FileSystem &files = *m_settings.files;
    const QString to = fileFor(newName);
    const bool onlyCase = newName.compare(fileName, Qt::CaseInsensitive) == 0;
    if (const auto existing = files.identify(to)) {
        // A disk blind to case reports the file itself under its new
        // spelling; a disk that tells case apart may hold another file
        // there, which a rename must not replace.
        const auto self = files.identify(from);
        const bool same = self && self->device == existing->device && self->inode == existing->inode;
        if (!onlyCase || !same)
            return std::nullopt;
    }
    // On a disk blind to case the target of a case change exists already, as the file itself, so
    // it has to be replaced. Otherwise keepExisting also catches a file that appeared after the
    // check above.
    if (!files.rename(from, to, onlyCase ? RenameMode::replace : RenameMode::keepExisting))
        return std::nullopt;
    index();
    if (m_index->find(fileName)) {
        m_index->rename(fileName, newName);
        writeIndex();
    }
    // Cache names are hashed from the file name, so they must move along or the tools would run
    // again. A rename keeps size and time, so the version read at the new place also yields the
    // old names.
    if (const auto version = regularFile(to)) {
        for (const QStringView kind : {u"still", u"wave"}) {
            const QString old = joined(m_cache,
                                       mediaCacheFileName(fileName, version->size, version->mtime, kind));
            if (files.identify(old).ok())
                (void)files.rename(
                    old, joined(m_cache, mediaCacheFileName(newName, version->size, version->mtime, kind)),
                    RenameMode::replace);
        }
    }
    // A remembered absence moves too, not only a real still.
    if (const auto still = m_stills.constFind(fileName); still != m_stills.constEnd()) {
        m_stills.insert(newName, *still);
        m_stills.remove(fileName);
    }
    if (const auto levels = m_levels.constFind(fileName); levels != m_levels.constEnd()) {
        m_levels.insert(newName, *levels);
        m_levels.remove(fileName);
    }
    Q_EMIT changes();
    return to;
}

QCoro::Task<MediaImportResult> LocalMediaLibrary::importFile(QString path, std::optional<QString> name)
{
    const QString given = name ? *name : fileNameOfPath(path);
    // The given name decides, not the path: a source without a media extension can be imported
    // under a name that has one.
    if (!isMediaFileName(given))
        co_return MediaImportResult::unsupported;
    FileSystem &files = *m_settings.files;
    if (!files.createFolders(m_media))
        co_return MediaImportResult::failed;
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut >= 0 && isMediaFolder(path.left(cut)))
        co_return MediaImportResult::alreadyHere;
    // When cleaning leaves nothing, the name with its unsuitable characters replaced is used
    // instead.
    const QString cleaned = cleanMediaName(given).value_or(safeMediaName(given));
    const QString target = fileFor(freeMediaName(cleaned, [&](const QString &candidate) {
        return files.identify(fileFor(candidate)).ok();
    }));
    const QString part = joined(m_media, u"."_s + fileNameOfPath(target) + u".part"_s);
    // The copy runs off the event loop: a long video takes a while.
    const std::shared_ptr<FileSystem> shared = m_settings.files;
    // The worker gets copies and its own hold on the file system, and touches no member of the
    // library.
    auto copying = QtConcurrent::run([shared, path, part, target]() -> bool {
        if (!copyFile(*shared, path, part))
            return false;
        // The free name was chosen before the copy. If another file has taken it since, the import
        // fails and that file stays.
        return shared->rename(part, target, RenameMode::keepExisting).ok();
    });
    const bool copied = co_await copying;
    if (!copied)
        co_return MediaImportResult::failed;
    // Without the source's time the import would sort as new. Both sides are in nanoseconds, so no
    // conversion is needed.
    if (const auto source = files.identify(path))
        (void)files.setModifiedTime(target, source->modifiedNs);
    // No index entry is made here; the first factsFor on the new file adds it.
    Q_EMIT changes();
    co_return MediaImportResult::ok;
}

} // namespace kestrovale
