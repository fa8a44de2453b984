/*
 * Installs, upgrades, verifies and cleans up speech model packs on disk. A first install fills the
 * pack folder, while an upgrade fills a subfolder named after the version; both go through the
 * same fetch, which checks files against their pinned SHA-256 where there is one. The release
 * marker in the pack folder is written last and decides which release the queries report and where
 * file paths point. The queries and jobs first exchange the given spec for its overlay entry, and
 * a complete bundled pack takes precedence over a downloaded one.
 */
#include "kestrovale/speech/speech_model_store.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "pack_folders.h"
#include "release_record.h"
#include "store_private.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QThread>
#include <QtConcurrent>

#include <openssl/evp.h>

#include <cmath>
#include <limits>

namespace kestrovale {

using namespace speech_detail;

namespace {

constexpr qint64 staleAfterSeconds = 1209600; // 14 days
// Files are hashed in pieces of 4 MiB, so a large model need not be held in memory at once.
constexpr qint64 digestChunkBytes = 4 * 1048576;

// Holds the version of the installed release. It stays in the pack folder even when the release
// itself lives in a version subfolder.
const QString releaseMarker = QStringLiteral(".release");
// Holds the version whose files are being gathered in the pack folder, so that a half-finished set
// is not taken for an installation.
const QString partialMarker = QStringLiteral(".partial");
// Describes the release's files next to them, so installedRelease can still check a release that
// the catalog has dropped.
const QString releaseRecord = QStringLiteral(".release.json");

/// Streams the file through SHA-256; runs in a background job.
Result<FileDigest, FileError> digestFile(FileSystem &files, const QString &path)
{
    // The owning pointer frees the context on the early returns for read errors too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return FileError{std::make_error_code(std::errc::not_enough_memory), QStringLiteral("read"), path};
    for (qint64 offset = 0;;) {
        const auto chunk = files.readRange(path, offset, digestChunkBytes);
        if (!chunk)
            return chunk.error();
        if (chunk->isEmpty())
            break;
        EVP_DigestUpdate(context.get(), chunk->constData(), size_t(chunk->size()));
        offset += chunk->size();
        // A short piece means the end was reached and saves one more read. A 9 MiB file ends after
        // 4, 4 and 1 MiB; an 8 MiB file ends at the empty piece above.
        if (chunk->size() < digestChunkBytes)
            break;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    // The digest carries the name of the thread that computed it; an unnamed thread gets one built
    // from its id in hexadecimal.
    QString worker = QThread::currentThread()->objectName();
    if (worker.isEmpty())
        worker = QStringLiteral("digest-") + QString::number(quintptr(QThread::currentThreadId()), 16);
    return FileDigest{
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex()), worker};
}

/// Deletion in the clean-ups: whatever stands in the way stays.
void removeQuietly(FileSystem &files, const QString &path)
{
    removeTree(files, path);
}

QString digestMismatch(const RemoteModelFile &file, const QString &got)
{
    return QStringLiteral("%1 does not match its pinned hash (expected %2, got %3)")
        .arg(file.name, file.sha256.value_or(QString()), got);
}

bool isPlaceholderFile(const RemoteModelFile &file)
{
    // Either a placeholder address or a placeholder digest is enough.
    return SpeechModelCatalog::isPlaceholderAddress(file.url)
        || (file.sha256 && SpeechModelCatalog::isPlaceholderDigest(*file.sha256));
}

} // namespace

bool SpeechModelStore::Private::isComplete(const QString &folder, const RemoteModelFile &file) const
{
    const auto length = files->length(folder + u'/' + file.name);
    // Completeness is judged by size alone, and a longer file passes too. Whether the content is
    // right is settled by the digest checks in fetchRelease, verifyBundled and discardDamaged.
    return length && *length >= file.bytes;
}

QString SpeechModelStore::Private::releaseFolder(const SpeechModelSpec &pack,
                                                 const ModelRelease &release) const
{
    const QString versioned = versionFolder(pack, release.version);
    // The version becomes a path segment, so it has to pass isSafeSegment before the subfolder
    // counts. Without a subfolder the files are expected in the pack folder, where ensureInstalled
    // puts them.
    if (isSafeSegment(release.version) && folderExists(*files, versioned))
        return versioned;
    return packFolder(pack);
}

bool SpeechModelStore::Private::isReleaseComplete(const SpeechModelSpec &pack,
                                                  const ModelRelease &release) const
{
    const QString folder = releaseFolder(pack, release);
    for (const RemoteModelFile &file : release.files) {
        if (!isComplete(folder, file))
            return false;
    }
    // A release that lists no files is never complete; otherwise the loop would accept it without
    // looking at anything.
    return !release.files.isEmpty();
}

// Takes a snapshot of the latest release's bundled files, in list order. bundledVerdict compares
// it with the one stored beside a verdict, to notice files that changed. One file that cannot be
// identified voids the whole snapshot.
std::optional<QList<FileIdentity>> SpeechModelStore::Private::bundledIdentities(
    const SpeechModelSpec &pack) const
{
    QList<FileIdentity> identities;
    for (const RemoteModelFile &file : pack.files()) {
        const auto identity = files->identify(bundledFolder(pack) + u'/' + file.name);
        if (!identity)
            return std::nullopt;
        identities.append(*identity);
    }
    return identities;
}

SpeechModelStore::SpeechModelStore(QString baseFolder, SpeechModelStoreSettings settings)
    : d(std::make_shared<Private>())
{
    d->baseFolder = std::move(baseFolder);
    // The defaults go into the private members; the settings copy stored below keeps the pointers
    // it was given, which may be null. Code here therefore uses d->files and d->timers.
    d->files = settings.files ? settings.files : FileSystem::system();
    d->timers = settings.timers ? settings.timers : TimerSource::system();
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    d->settings = std::move(settings);
    d->network = std::make_unique<QNetworkAccessManager>();
    // Redirects are judged one by one (https only, at most five).
    d->network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

SpeechModelStore::~SpeechModelStore() = default;

QString SpeechModelStore::directoryFor(const SpeechModelSpec &pack) const
{
    return d->packFolder(pack);
}

void SpeechModelStore::setOverlay(QMap<QString, SpeechModelSpec> overlay)
{
    d->overlay = std::move(overlay);
}

SpeechModelSpec SpeechModelStore::effectiveSpec(const SpeechModelSpec &pack) const
{
    // A pack without an overlay entry is returned as given. Nested calls repeat this lookup with
    // the replaced spec, which gives the same result as long as an entry is filed under its own
    // id.
    return d->overlay.value(pack.id, pack);
}

bool SpeechModelStore::isBundled(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    // An empty file list has to be refused here, since the loop below would otherwise report a
    // pack without files as bundled. installedRelease relies on this when it takes the first
    // release.
    if (!d->settings.bundledRoot || pack.files().isEmpty())
        return false;
    for (const RemoteModelFile &file : pack.files()) {
        if (!d->isComplete(d->bundledFolder(pack), file))
            return false;
    }
    return true;
}

// Asks the sources in order of authority: the bundled files, the release marker, then a complete
// unmarked folder. The last case writes the marker, so this query can change the disk.
std::optional<QString> SpeechModelStore::installedVersion(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack)) {
        // Without a verdict that names a release, the bundled files are reported as the latest
        // version.
        if (const auto verdict = bundledVerdict(pack); verdict && verdict->trusted())
            return verdict->trustedVersion;
        return pack.latestVersion();
    }
    const QString folder = d->packFolder(pack);
    if (auto version = readMarker(*d->files, folder + u'/' + releaseMarker))
        return version;
    // Files beside a partial marker belong to an unfinished download and must not be adopted below
    // as the oldest release. The release marker is read first, so it wins where both exist.
    if (fileExists(*d->files, folder + u'/' + partialMarker))
        return std::nullopt;
    // An installation older than the marker: adopt it as the oldest release.
    if (!pack.releases.isEmpty() && d->isReleaseComplete(pack, pack.releases.last())) {
        const QString version = pack.releases.last().version;
        // The result is ignored: if the marker cannot be written, the next call simply adopts the
        // folder again.
        writeMarker(*d->files, folder + u'/' + releaseMarker, version);
        return version;
    }
    return std::nullopt;
}

// A marker alone does not make an installation. The release it names must also have all its files,
// whether the file list comes from the catalog or from the stored record.
std::optional<ModelRelease> SpeechModelStore::installedRelease(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack)) {
        if (const auto verdict = bundledVerdict(pack); verdict && verdict->trusted()) {
            if (auto release = pack.releaseNamed(*verdict->trustedVersion))
                return release;
        }
        // The list cannot be empty here, because isBundled requires the first release to have
        // files.
        return pack.releases.first();
    }
    const auto version = installedVersion(pack);
    if (!version)
        return std::nullopt;
    // A listed release with a missing or short file counts as not installed, which lets
    // ensureInstalled fetch it again.
    if (const auto listed = pack.releaseNamed(*version))
        return d->isReleaseComplete(pack, *listed) ? listed : std::nullopt;
    // A release the catalog no longer lists: rebuilt from its record.
    if (!isSafeSegment(*version))
        return std::nullopt;
    const QString versioned = d->versionFolder(pack, *version);
    // Follows the same preference as releaseFolder: the version subfolder if it exists, otherwise
    // the pack folder.
    const QString folder = folderExists(*d->files, versioned) ? versioned : d->packFolder(pack);
    const auto text = readUtf8(*d->files, folder + u'/' + releaseRecord);
    if (!text)
        return std::nullopt;
    auto release = decodeReleaseRecord(*text, *version);
    if (!release)
        return std::nullopt;
    // The flag is set by comparison with the current catalog, whatever the record says.
    release->superseded = *version != pack.latestVersion();
    for (const RemoteModelFile &file : release->files) {
        if (!d->isComplete(folder, file))
            return std::nullopt;
    }
    return release;
}

bool SpeechModelStore::isInstalled(const SpeechModelSpec &pack)
{
    return isBundled(pack) || installedRelease(pack).has_value();
}

// A bundled pack is never outdated, and neither is one that is missing or incomplete; the latter
// is a case for ensureInstalled, not for an upgrade.
bool SpeechModelStore::isOutdated(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack))
        return false;
    const auto release = installedRelease(pack);
    if (!release)
        return false;
    const QString latest = pack.latestVersion();
    if (release->version == latest)
        return false;
    // Versions that cannot be parsed have no order, so a mere difference from the latest counts as
    // outdated.
    if (!isValidModelVersion(release->version))
        return true;
    if (!isValidModelVersion(latest))
        return true;
    // Both versions were validated above, so the comparison holds a value. An installed 2024-05-07
    // is older than 2024-05-07-1, while an installed version newer than the latest is left alone.
    return *compareModelVersion(release->version, latest) < 0;
}

// Measures how much of the latest release is already on disk, so an interrupted download can be
// shown. Most of the work is choosing the folder whose files really belong to that release.
std::optional<double> SpeechModelStore::partialDownloadFraction(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (pack.releases.isEmpty() || pack.totalByteCount() <= 0)
        return std::nullopt;
    const ModelRelease &latest = pack.releases.first();
    const QString packFolder = d->packFolder(pack);
    const QString versioned = d->versionFolder(pack, latest.version);
    const bool versionedExists = isSafeSegment(latest.version) && folderExists(*d->files, versioned);
    QString folder;
    // With a release installed, the files in the pack folder may be that release's, so progress
    // can only come from the version subfolder of an unfinished upgrade.
    if (isInstalled(pack)) {
        if (!isOutdated(pack) || !versionedExists)
            return std::nullopt;
        folder = versioned;
    } else if (versionedExists) {
        folder = versioned;
    } else {
        const auto partial = readMarker(*d->files, packFolder + u'/' + partialMarker);
        // Loose files count if the partial marker names the latest release. Without that marker
        // they count only where no other release could have left them: a single listed release and
        // no release marker.
        const bool counts = partial
            ? *partial == latest.version
            : pack.releases.size() == 1 && !fileExists(*d->files, packFolder + u'/' + releaseMarker);
        if (!counts)
            return std::nullopt;
        folder = packFolder;
    }
    qint64 sum = 0;
    for (const RemoteModelFile &file : latest.files) {
        // A finished file counts with its pinned size, a staged one with what has arrived, capped
        // at that size. With files of 600 and 400 bytes, the first finished and 100 bytes of the
        // second staged, the result is 700 / 1000 = 0.7.
        if (d->isComplete(folder, file)) {
            sum += file.bytes;
        } else if (const auto staged = d->files->length(folder + u'/' + file.name + u".download");
                   staged && *staged > 0) {
            sum += std::min(*staged, file.bytes);
        }
    }
    // Nothing on disk means there is no partial download, which is reported differently from a
    // fraction of 0.
    if (sum <= 0)
        return std::nullopt;
    return double(sum) / double(pack.totalByteCount());
}

// Gives the place where the file belongs without checking that it exists. The release marker
// decides between version subfolder and pack folder, so paths switch to a new release as soon as
// an upgrade writes the marker.
QString SpeechModelStore::pathOf(const QString &fileName, const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack))
        return d->bundledFolder(pack) + u'/' + fileName;
    const QString packFolder = d->packFolder(pack);
    if (const auto version = readMarker(*d->files, packFolder + u'/' + releaseMarker);
        version && isSafeSegment(*version) && folderExists(*d->files, d->versionFolder(pack, *version)))
        return d->versionFolder(pack, *version) + u'/' + fileName;
    return packFolder + u'/' + fileName;
}

namespace {

/// Fetches a release's files into a folder; with `verifyStaged` a complete
/// file whose digest is wrong fails the fetch instead of being fetched again.
/// The digest job; it holds the file layer, not the store.
QCoro::Task<Result<FileDigest, FileError>> hashInJob(std::shared_ptr<FileSystem> files, QString path)
{
    // The job owns copies of the file layer pointer and the path, so it stays valid even if the
    // waiting coroutine is destroyed first.
    const auto job = QtConcurrent::run([files, path] { return digestFile(*files, path); });
    co_return co_await job;
}

// Leaves all files of the release complete in the folder, or returns the first failure. Files
// already there are kept if their digest fits, the others are downloaded and checked. The markers
// are left to the caller, which must write them only after success. The parameters are taken by
// value because the coroutine uses them after it has been suspended.
QCoro::Task<TransferResult> fetchRelease(std::shared_ptr<SpeechModelStore::Private> d, ModelRelease release,
                                         QString folder, bool verifyStaged, TransferProgress progress,
                                         StopCheck stop)
{
    // The whole list is checked before the first transfer, so an unpublished file late in the list
    // does not cost the download of those before it.
    for (const RemoteModelFile &file : release.files) {
        // Not pinned yet: nothing to download and nothing to check it against.
        if (isPlaceholderFile(file))
            co_return StoreFailure::state(file.name + u" has no published download yet");
    }
    const double total = double(release.totalByteCount());
    const auto report = [&progress, total](double done) {
        if (!progress)
            return;
        // A total of 0 reports 1.0 instead of dividing by zero, and the cap keeps the fraction
        // from passing 1.0.
        const double fraction = total > 0 ? done / total : 1.0;
        progress(std::isnan(fraction) ? 1.0 : std::min(fraction, 1.0));
    };
    double done = 0;
    for (const RemoteModelFile &file : release.files) {
        const QString path = folder + u'/' + file.name;
        bool present = false;
        if (d->isComplete(folder, file)) {
            present = true;
            // Without a pinned digest the size check is all there is, and the file is kept.
            if (file.sha256) {
                // Hashing a large file takes time and does not look at the stop check itself, so
                // it is asked just before.
                if (stop && stop())
                    co_return StoreFailure::cancelled();
                const auto hashing = hashInJob(d->files, path);
                const auto digest = co_await hashing;
                if (!digest)
                    co_return StoreFailure::fromFile(digest.error());
                if (digest->sha256 != *file.sha256) {
                    // A wrong file is removed in both modes; left in place, it would pass the size
                    // check again. That it has vanished in the meantime is no failure.
                    if (const auto removed = d->files->remove(path); !removed && !removed.error().isMissing())
                        co_return StoreFailure::fromFile(removed.error());
                    if (verifyStaged)
                        co_return StoreFailure::state(digestMismatch(file, digest->sha256));
                    // The file is now treated as absent and downloaded again further down in this
                    // same pass.
                    present = false;
                }
            }
        }
        if (present) {
            // The count advances even when nothing is reported, so that the next download starts
            // from the right base.
            done += double(file.bytes);
            if (verifyStaged)
                report(done);
            continue;
        }
        const double before = done;
        const double bytes = double(file.bytes);
        // Turns one file's fraction into progress over the whole release: with 600 of 1000 bytes
        // done, half of a 400-byte file reports (600 + 200) / 1000 = 0.8. The report refers to the
        // progress callback in this coroutine's frame, which stays alive while the download is
        // awaited.
        const auto downloading = downloadFile(
            d, file, path, [report, before, bytes](double fraction) { report(before + fraction * bytes); },
            stop);
        const TransferResult downloaded = co_await downloading;
        if (!downloaded)
            co_return downloaded;
        if (file.sha256) {
            const auto hashing = hashInJob(d->files, path);
            const auto digest = co_await hashing;
            if (!digest)
                co_return StoreFailure::fromFile(digest.error());
            // A fresh download with the wrong digest fails the fetch rather than being tried
            // again, and it is removed so that a later run cannot find it complete by size.
            if (digest->sha256 != *file.sha256) {
                if (const auto removed = d->files->remove(path); !removed && !removed.error().isMissing())
                    co_return StoreFailure::fromFile(removed.error());
                co_return StoreFailure::state(digestMismatch(file, digest->sha256));
            }
        }
        done += bytes;
    }
    co_return TransferResult{};
}

// The record is written to a temporary file next to its target and then put in place. The
// clean-ups remove files ending in ".tmp", which is what an interrupted write leaves behind.
Result<void, FileError> writeRecord(FileSystem &files, const QString &folder, const SpeechModelSpec &pack,
                                    const ModelRelease &release)
{
    const QString path = folder + u'/' + releaseRecord;
    return writeFileAtomically(files,
                               AtomicWrite{.target = path,
                                           .temporary = path + u".tmp",
                                           .bytes = encodeReleaseRecord(pack, release)});
}

} // namespace

// Tries the releases that are not superseded in list order and stops at the first that installs. A
// failed release gives way to the next one, while cancellation ends the run at once. If none
// succeeds, the last failure is returned.
QCoro::Task<TransferResult> SpeechModelStore::ensureInstalled(SpeechModelSpec original,
                                                              TransferProgress progress, StopCheck stop)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isInstalled(pack))
        co_return TransferResult{};
    const QString folder = d->packFolder(pack);
    if (const auto created = d->files->createFolders(folder); !created)
        co_return StoreFailure::fromFile(created.error());

    std::optional<StoreFailure> last;
    for (const ModelRelease &release : pack.releases) {
        if (release.superseded)
            continue;
        // Claim the folder for this release.
        const auto partial = readMarker(*d->files, folder + u'/' + partialMarker);
        // A marker that already names this release means its earlier files can be resumed, so
        // nothing is cleared.
        if (partial != release.version) {
            // Loose files may come from another release, and one of the same name could pass the
            // size check. They are cleared unless the pack has a single release and no marker, the
            // case that partialDownloadFraction also counts. Subfolders and the release marker
            // stay.
            if ((partial || pack.releases.size() > 1 || fileExists(*d->files, folder + u'/' + releaseMarker))
                && !isInstalled(pack)) {
                if (const auto entries = d->files->list(folder)) {
                    for (const FolderEntry &entry : *entries) {
                        if (entry.kind != EntryKind::folder && entry.name != releaseMarker)
                            removeQuietly(*d->files, folder + u'/' + entry.name);
                    }
                }
            }
            // The claim has to be on disk before the first file arrives; otherwise
            // installedVersion could adopt the files as an old installation.
            if (const auto claimed = writeMarker(*d->files, folder + u'/' + partialMarker, release.version);
                !claimed)
                co_return StoreFailure::fromFile(claimed.error());
        }
        const auto fetching = fetchRelease(d, release, folder, false, progress, stop);
        TransferResult fetched = co_await fetching;
        if (fetched) {
            // The order matters: the record first, then the release marker, and the partial marker
            // is removed last. If the run stops between the last two, the release marker is read
            // first and the installation still counts.
            if (const auto written = writeRecord(*d->files, folder, pack, release); !written)
                fetched = StoreFailure::fromFile(written.error());
            else if (const auto marked = writeMarker(*d->files, folder + u'/' + releaseMarker,
                                                     release.version);
                     !marked)
                fetched = StoreFailure::fromFile(marked.error());
        }
        if (fetched) {
            // The result is ignored, since removeSuperseded clears a partial marker that stays
            // behind.
            d->files->remove(folder + u'/' + partialMarker);
            if (progress)
                progress(1.0);
            co_return TransferResult{};
        }
        // A stop keeps the files and the partial marker, so the next call resumes this release.
        if (fetched.error().isCancelled())
            co_return fetched;
        // The failed release's files must not be mistaken for those of the next one, which may use
        // the same names. A file that cannot be removed ends the whole attempt.
        for (const RemoteModelFile &file : release.files) {
            if (const auto removed = d->files->remove(folder + u'/' + file.name);
                !removed && !removed.error().isMissing())
                co_return StoreFailure::fromFile(removed.error());
        }
        last = fetched.error();
    }
    // With no failure recorded, no release was tried: the list is empty or holds superseded
    // releases only.
    if (last)
        co_return *last;
    co_return StoreFailure::state(pack.id + u" lists no releases");
}

// Gathers the new release in its own subfolder, so the installed one stays usable throughout.
// Writing the release marker is the switch; until then pathOf and installedVersion answer with the
// old release. The old files are left for removeSuperseded.
QCoro::Task<TransferResult> SpeechModelStore::upgradeInstalled(SpeechModelSpec original,
                                                               TransferProgress progress, StopCheck stop)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (!isOutdated(pack))
        co_return TransferResult{};
    const ModelRelease latest = pack.releases.first();
    const auto installed = installedVersion(pack);
    const QString folder = d->packFolder(pack);
    if (const auto entries = d->files->list(folder)) {
        for (const FolderEntry &entry : *entries) {
            // Two subfolders are spared: the latest version's, which may hold an upgrade to
            // resume, and the installed version's, which is still in use.
            if (entry.kind == EntryKind::folder && entry.name != latest.version && entry.name != installed)
                removeQuietly(*d->files, folder + u'/' + entry.name);
        }
    }
    // The version is about to become a folder name, so one that is not a single usable segment
    // ends the upgrade here.
    if (!isSafeSegment(latest.version))
        co_return StoreFailure::state(pack.id + u" lists an unusable version");
    const QString versioned = d->versionFolder(pack, latest.version);
    TransferResult result;
    if (const auto created = d->files->createFolders(versioned); !created) {
        result = StoreFailure::fromFile(created.error());
    } else {
        // Staged files are verified strictly here: a complete file with the wrong digest fails the
        // upgrade, and the subfolder is then dropped below.
        const auto fetching = fetchRelease(d, latest, versioned, true, progress, stop);
        result = co_await fetching;
        if (result) {
            // The record goes into the subfolder but the marker into the pack folder, and the
            // marker comes last because it makes the new release current.
            if (const auto written = writeRecord(*d->files, versioned, pack, latest); !written)
                result = StoreFailure::fromFile(written.error());
            else if (const auto marked = writeMarker(*d->files, folder + u'/' + releaseMarker,
                                                     latest.version);
                     !marked)
                result = StoreFailure::fromFile(marked.error());
        }
    }
    if (!result) {
        const auto kind = result.error().kind;
        // A refused or unwritable release is not worth resuming; a stop or a
        // network failure keeps what arrived.
        if (kind == StoreFailure::Kind::state || kind == StoreFailure::Kind::file)
            removeQuietly(*d->files, versioned);
        co_return result;
    }
    if (progress)
        progress(1.0);
    co_return TransferResult{};
}

// Removes the download before fetching it again, so a failure or a stop on the way leaves the pack
// without a complete release. A bundled pack is left as it is.
QCoro::Task<TransferResult> SpeechModelStore::replaceInstalled(SpeechModelSpec original,
                                                               TransferProgress progress, StopCheck stop)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack))
        co_return TransferResult{};
    // This takes the markers along with the files, so ensureInstalled finds nothing to resume and
    // starts afresh.
    if (const auto removed = remove(pack); !removed)
        co_return StoreFailure::fromFile(removed.error());
    const auto installing = ensureInstalled(pack, std::move(progress), std::move(stop));
    co_return co_await installing;
}

void SpeechModelStore::wakeTransfers()
{
    speech_detail::TransferWaits::wakeSoon(d->transferWaits);
}

Result<void, FileError> SpeechModelStore::remove(const SpeechModelSpec &original)
{
    // Removes the whole pack folder, with its markers and version subfolders; the bundled folder
    // is not touched.
    return removeTree(*d->files, d->packFolder(effectiveSpec(original)));
}

// Deletes files of the installed release whose content matches no known digest, and tells whether
// anything was deleted. The release is then incomplete and no longer counts as installed, so a
// following ensureInstalled fetches it again.
QCoro::Task<Result<bool, FileError>> SpeechModelStore::discardDamaged(SpeechModelSpec original,
                                                                      std::function<bool()> stillFailed)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (isBundled(pack))
        co_return false;
    const auto release = installedRelease(pack);
    if (!release)
        co_return false;
    bool deleted = false;
    for (const RemoteModelFile &file : release->files) {
        const QString path = pathOf(file.name, pack);
        if (!fileExists(*d->files, path))
            continue;
        // Collects every digest this file name may have in the listed releases, so a file that
        // matches another release is not called damaged.
        QStringList acceptable;
        bool judged = true;
        for (const ModelRelease &listed : pack.releases) {
            for (const RemoteModelFile &other : listed.files) {
                if (other.name != file.name)
                    continue;
                // One entry without a digest means the file might be that entry's, so it cannot be
                // judged and is kept.
                if (!other.sha256)
                    judged = false;
                else
                    acceptable.append(*other.sha256);
            }
        }
        // The installed release may come from its record rather than the catalog, so its own
        // digest is added separately.
        if (!file.sha256)
            judged = false;
        else
            acceptable.append(*file.sha256);
        if (!judged || acceptable.isEmpty())
            continue;
        const auto hashing = hashOffUi(path);
        const auto digest = co_await hashing;
        if (!digest)
            co_return digest.error();
        if (acceptable.contains(digest->sha256))
            continue;
        // Asked after the hashing, just before the deletion, because the failure may have cleared
        // up in the meantime. Files deleted earlier in the loop stay deleted and are still
        // reported.
        if (stillFailed && !stillFailed())
            break;
        if (const auto removed = d->files->remove(path); !removed && !removed.error().isMissing())
            co_return removed.error();
        deleted = true;
    }
    // As long as the subfolder exists, releaseFolder and pathOf would prefer it, whereas
    // ensureInstalled fills the pack folder. It therefore goes as a whole, even if one file was
    // damaged.
    if (deleted) {
        const QString versioned = d->versionFolder(pack, release->version);
        if (isSafeSegment(release->version) && folderExists(*d->files, versioned))
            removeQuietly(*d->files, versioned);
    }
    co_return deleted;
}

// Clears what the installed release no longer needs: other version folders, old loose files and
// leftovers of downloads. It does nothing unless a complete release is installed, so it cannot
// take away the last usable files.
void SpeechModelStore::removeSuperseded(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    FileSystem &files = *d->files;
    const QString folder = d->packFolder(pack);
    if (!folderExists(files, folder))
        return;
    const auto release = installedRelease(pack);
    if (!release)
        return;
    // File times are in nanoseconds, so the clock's microseconds are multiplied by 1000.
    const qint64 nowNs = d->settings.wallClock->currentUtc().microsecondsSinceEpoch() * 1000;
    // A folder's age is that of its newest file. If that cannot be found out, the folder does not
    // count as stale and is kept.
    const auto isStale = [&](const QString &path) {
        const auto newest = newestModificationNs(files, path);
        return newest && nowNs - *newest > staleAfterSeconds * 1000000000;
    };
    QStringList kept;
    const QString installedFolder = d->versionFolder(pack, release->version);
    const bool livesInVersionFolder = isSafeSegment(release->version) && folderExists(files, installedFolder);
    if (livesInVersionFolder)
        kept.append(release->version);
    const QString latest = pack.latestVersion();
    // The latest version's folder may be an upgrade under way, so it is spared until nothing in it
    // has changed for 14 days.
    if (isOutdated(pack) && isSafeSegment(latest) && folderExists(files, d->versionFolder(pack, latest))
        && !isStale(d->versionFolder(pack, latest)))
        kept.append(latest);

    const auto entries = files.list(folder);
    if (!entries)
        return;
    for (const FolderEntry &entry : *entries) {
        const QString path = folder + u'/' + entry.name;
        if (entry.kind == EntryKind::folder) {
            if (!kept.contains(entry.name))
                removeQuietly(files, path);
            continue;
        }
        // With the release in its own subfolder, the loose files are left over from an earlier
        // one, and only the marker that points to the subfolder is needed.
        if (livesInVersionFolder) {
            if (entry.name != releaseMarker)
                removeQuietly(files, path);
        } else if (entry.name == partialMarker || entry.name.endsWith(u".download")
                   || entry.name.endsWith(u".tmp")) {
            removeQuietly(files, path);
        }
    }
    if (livesInVersionFolder) {
        // Inside the installed folder only temporary files are removed; everything else belongs to
        // the release.
        if (const auto inner = files.list(installedFolder)) {
            for (const FolderEntry &entry : *inner) {
                if (entry.kind != EntryKind::folder && entry.name.endsWith(u".tmp"))
                    removeQuietly(files, installedFolder + u'/' + entry.name);
            }
        }
    }
}

// Deletes an abandoned download of a pack that is not installed, once its newest file is more than
// 14 days old. It stops at the first file operation that fails and leaves the rest for a later
// sweep.
void SpeechModelStore::sweepStalePartials(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    FileSystem &files = *d->files;
    const QString folder = d->packFolder(pack);
    if (isInstalled(pack) || !folderExists(files, folder))
        return;
    const auto entries = files.list(folder);
    if (!entries)
        return;
    // A release marker without a complete release limits the sweep to temporary files; nothing
    // else is deleted then.
    const bool hasRelease = fileExists(files, folder + u'/' + releaseMarker);
    QStringList collected;
    qint64 newest = std::numeric_limits<qint64>::min();
    for (const FolderEntry &entry : *entries) {
        const QString path = folder + u'/' + entry.name;
        if (entry.kind == EntryKind::folder) {
            // Without a release marker no subfolder can be in use, so these go regardless of their
            // age.
            if (!hasRelease && !removeTree(files, path))
                return;
            continue;
        }
        if (entry.name.endsWith(u".tmp")) {
            if (!files.remove(path))
                return;
            continue;
        }
        if (entry.name == releaseMarker)
            continue;
        const auto identity = files.identify(path);
        if (!identity)
            return;
        collected.append(path);
        // One recent file keeps the whole set, since a download still in progress touches some
        // files and not others.
        newest = std::max(newest, identity->modifiedNs);
    }
    const qint64 nowNs = d->settings.wallClock->currentUtc().microsecondsSinceEpoch() * 1000;
    // The empty check must come before the subtraction: with nothing collected, newest is still
    // the smallest 64-bit value and the difference would overflow. Files of 13 days stay, files of
    // 15 days go.
    if (hasRelease || collected.isEmpty() || nowNs - newest <= staleAfterSeconds * 1000000000)
        return;
    for (const QString &path : collected) {
        if (!files.remove(path))
            return;
    }
}

QCoro::Task<Result<FileDigest, FileError>> SpeechModelStore::hashOffUi(QString path)
{
    return hashInJob(d->files, std::move(path));
}

// Looks up an earlier result of verifyBundled and does not hash anything itself. No value means
// that the pack has not been checked or that its files no longer match the check.
std::optional<BundledVerdict> SpeechModelStore::bundledVerdict(const SpeechModelSpec &original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    const auto found = d->bundledChecks.constFind(pack.id);
    if (found == d->bundledChecks.constEnd() || !d->settings.bundledRoot)
        return std::nullopt;
    // Files that cannot be identified now give an empty snapshot, which also differs from the
    // stored one.
    if (d->bundledIdentities(pack) != found->identities)
        return std::nullopt; // the files changed since they were digested
    return found->verdict;
}

// Finds the first listed release whose files all match the bundled ones by digest. The verdict is
// remembered under the pack's id, so repeated calls skip the hashing until a file changes.
QCoro::Task<BundledVerdict> SpeechModelStore::verifyBundled(SpeechModelSpec original)
{
    const SpeechModelSpec pack = effectiveSpec(original);
    if (!isBundled(pack))
        co_return BundledVerdict{};
    if (const auto known = bundledVerdict(pack))
        co_return *known;
    // The snapshot is taken before the hashing: a file that changes meanwhile no longer fits it,
    // and the next call verifies again.
    const auto identities = d->bundledIdentities(pack);
    const QString folder = d->bundledFolder(pack);
    QHash<QString, QString> digests;
    BundledVerdict verdict;
    for (const ModelRelease &release : pack.releases) {
        bool matches = !release.files.isEmpty();
        for (const RemoteModelFile &file : release.files) {
            // A file without a pinned digest cannot vouch for the pack.
            if (!file.sha256 || SpeechModelCatalog::isPlaceholderDigest(*file.sha256)
                || !d->isComplete(folder, file)) {
                matches = false;
                break;
            }
            // Releases can share file names, and all of them are compared with the same bundled
            // file, so each name is hashed once. A failed read is stored as well and not repeated
            // for the next release.
            if (!digests.contains(file.name)) {
                const auto hashing = hashOffUi(folder + u'/' + file.name);
                const auto digest = co_await hashing;
                digests.insert(file.name, digest ? digest->sha256 : QString());
            }
            if (digests.value(file.name) != *file.sha256) {
                matches = false;
                break;
            }
        }
        if (matches) {
            verdict.trustedVersion = release.version;
            break;
        }
    }
    // A verdict without a matching release is remembered too. Without a snapshot it is returned
    // but not stored, as later changes could not be noticed.
    if (identities)
        d->bundledChecks.insert(pack.id, Private::BundledCheck{*identities, verdict});
    co_return verdict;
}

Result<std::optional<QString>, FileError> bundledModelsRoot()
{
    return bundledModelsRoot(*FileSystem::system(), QCoreApplication::applicationDirPath());
}

// Tells three cases apart: the folder if it can be listed, an empty value if there is none, and an
// error if it could not be examined.
Result<std::optional<QString>, FileError> bundledModelsRoot(FileSystem &files,
                                                            const QString &executableFolder)
{
    const QString candidate = executableFolder + u"/assets/models";
    const auto entries = files.list(candidate);
    if (entries)
        return std::optional<QString>(candidate);
    // A plain file in the folder's place is treated like a missing folder, so no models are
    // bundled and nothing has failed.
    if (entries.error().isMissing() || entries.error().code == std::errc::not_a_directory)
        return std::optional<QString>();
    FileError error = entries.error();
    // The listing served as an existence test, so the error is labelled with that operation.
    error.operation = QStringLiteral("exists");
    return error;
}

QString asciiSafePath(const QString &path)
{
    return path;
}

} // namespace kestrovale
