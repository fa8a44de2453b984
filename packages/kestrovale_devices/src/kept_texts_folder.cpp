/*
 * Does the blocking file work for one root folder, which holds per device a "device.json" and the
 * subfolders "texts" and "drafts" with one JSON file per script id. Reading goes from the root to
 * each device folder and on to its two subfolders, comparing each folder's canonical path with the
 * one expected below the canonical root. Writing and deleting arrive as a list of steps that run
 * in order, with their errors collected. Tree removal repeats the canonical comparison at each
 * level, so it does not follow a link out of the root.
 */
#include "kept_texts_folder.h"

#include "kestrovale/core/atomic_file.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale::kept_detail {

namespace {

QList<FolderEntry> sortedByName(QList<FolderEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

QString parentOf(const QString &path)
{
    // ".../texts/a.json" gives ".../texts".
    return path.left(path.lastIndexOf(u'/'));
}

} // namespace

QString KeptTextsFolder::devicePath(const QString &deviceId) const
{
    return deviceFolder(deviceId) + u"/device.json";
}

QString KeptTextsFolder::textPath(const QString &deviceId, const QString &scriptId) const
{
    return deviceFolder(deviceId) + u"/texts/" + scriptId + u".json";
}

QString KeptTextsFolder::draftPath(const QString &deviceId, const QString &scriptId) const
{
    return deviceFolder(deviceId) + u"/drafts/" + scriptId + u".json";
}

bool KeptTextsFolder::isOwnFolder(const QString &path, const QString &canonical) const
{
    // A link resolves somewhere else: what lies there is not ours.
    const auto resolved = m_files->canonicalPath(path);
    // A path that cannot be resolved counts as not ours either.
    return resolved && *resolved == canonical;
}

Result<QList<ReadDevice>, FileError> KeptTextsFolder::readAll() const
{
    const auto entries = m_files->list(m_root);
    if (!entries) {
        // No root yet means nothing has been kept, which is a success with an empty list.
        if (entries.error().isMissing())
            return QList<ReadDevice>();
        return entries.error();
    }
    const auto canonicalRoot = m_files->canonicalPath(m_root);
    if (!canonicalRoot)
        return canonicalRoot.error();
    QList<ReadDevice> devices;
    for (const FolderEntry &entry : sortedByName(*entries)) {
        // The folder name becomes the device id and part of later paths, so it has to be a safe
        // file name.
        if (entry.kind != EntryKind::folder || !isSafeFileName(entry.name))
            continue;
        if (std::optional<ReadDevice> device = readDevice(*canonicalRoot, entry.name))
            devices.append(std::move(*device));
    }
    return devices;
}

std::optional<ReadDevice> KeptTextsFolder::readDevice(const QString &canonicalRoot, const QString &name) const
{
    const QString folder = deviceFolder(name);
    // Built from the resolved root, so the root itself may be reached through a link: if /a/root
    // resolves to /b, device "x" is expected at /b/x. Only a link below the root makes the two
    // differ.
    const QString canonical = canonicalRoot + u'/' + name;
    if (!isOwnFolder(folder, canonical))
        return std::nullopt;
    std::optional<KeptDevice> record;
    // An unreadable or malformed record does not give up the device; its texts and drafts are
    // still read.
    if (const auto bytes = m_files->read(folder + u"/device.json"))
        record = readKeptDevice(*bytes);
    ReadDevice device;
    device.texts = readFiles<LibraryEntry>(folder + u"/texts", canonical + u"/texts", readKeptText,
                                           [](const LibraryEntry &entry) { return entry.id; });
    device.drafts = readFiles<KeptDraft>(folder + u"/drafts", canonical + u"/drafts", readKeptDraft,
                                         [](const KeptDraft &draft) { return draft.scriptId; });
    if (!record && device.texts.isEmpty() && device.drafts.isEmpty())
        return std::nullopt;
    // The folder name decides the id. A record that names another device is replaced by a bare
    // one, so the texts stay with the folder they were found in.
    if (record && record->deviceId == name)
        device.record = std::move(*record);
    else
        device.record = KeptDevice{.deviceId = name};
    return device;
}

template <typename Value, typename Read, typename IdOf>
OrderedMap<Value> KeptTextsFolder::readFiles(const QString &folder, const QString &canonicalFolder, Read read,
                                             IdOf idOf) const
{
    OrderedMap<Value> kept;
    const auto entries = m_files->list(folder);
    // A missing subfolder is normal and yields an empty map.
    if (!entries || !isOwnFolder(folder, canonicalFolder))
        return kept;
    for (const FolderEntry &entry : sortedByName(*entries)) {
        if (entry.kind != EntryKind::file)
            continue;
        const QString path = folder + u'/' + entry.name;
        // run() writes to the target's name plus ".tmp" first, so such a file is left from a write
        // that did not finish. Whether its removal succeeds does not matter here.
        if (entry.name.endsWith(u".tmp")) {
            m_files->remove(path);
            continue;
        }
        if (!entry.name.endsWith(u".json"))
            continue;
        const auto bytes = m_files->read(path);
        if (!bytes)
            continue;
        std::optional<Value> value = read(*bytes);
        if (!value)
            continue;
        const QString id = idOf(*value);
        // Only the file this store would write for the id: another file
        // naming it would bring a removed text back at the next start.
        if (isSafeFileName(id) && entry.name == id + u".json")
            kept.insert(id, *value);
    }
    return kept;
}

QList<FileError> KeptTextsFolder::run(const QList<FileStep> &steps) const
{
    QList<FileError> failures;
    for (const FileStep &step : steps) {
        Result<void, FileError> done;
        switch (step.kind) {
        case FileStep::Kind::write:
            // The first text or draft of a device has no folder to go into yet.
            done = m_files->createFolders(parentOf(step.path));
            if (done)
                done = writeFileAtomically(*m_files,
                                           AtomicWrite{.target = step.path,
                                                       .temporary = step.path + u".tmp"_s,
                                                       .bytes = step.content()});
            break;
        case FileStep::Kind::remove:
            done = whileShared(*m_files, [&] { return m_files->remove(step.path); });
            // The file being gone is the wanted outcome, so it is not reported.
            if (!done && done.error().isMissing())
                done = {};
            break;
        case FileStep::Kind::removeTree:
            done = removeTree(step.path);
            break;
        }
        if (!done)
            failures.append(done.error());
    }
    return failures;
}

Result<void, FileError> KeptTextsFolder::removeTree(const QString &path) const
{
    const auto canonicalRoot = m_files->canonicalPath(m_root);
    // Without a root there is no tree left to remove.
    if (!canonicalRoot)
        return canonicalRoot.error().isMissing() ? Result<void, FileError>() : canonicalRoot.error();
    // Swaps the root prefix for the resolved one: with root /a/root resolving to /b, /a/root/x
    // becomes /b/x. The path must therefore begin with m_root.
    return removeOwnTree(path, *canonicalRoot + path.mid(m_root.size()));
}

Result<void, FileError> KeptTextsFolder::removeOwnTree(const QString &path, const QString &canonical) const
{
    const auto removeEntry = [this](const QString &entry) -> Result<void, FileError> {
        const auto removed = whileShared(*m_files, [&] { return m_files->remove(entry); });
        if (!removed && !removed.error().isMissing())
            return removed.error();
        return {};
    };
    const auto resolved = m_files->canonicalPath(path);
    // A link (to a folder or to nothing) goes itself; what it leads to stays.
    if (!resolved || *resolved != canonical)
        return resolved || resolved.error().isMissing() ? removeEntry(path) : resolved.error();
    const auto entries = m_files->list(path);
    // The path may turn out to be a plain file, which is then removed as one.
    if (!entries)
        return entries.error().code == std::errc::not_a_directory ? removeEntry(path) : entries.error();
    for (const FolderEntry &entry : *entries) {
        const QString child = path + u'/' + entry.name;
        // The expected canonical path grows by the same name as the path, so a link at any depth
        // shows up as a mismatch in the nested call.
        const auto removed = entry.kind == EntryKind::folder
            ? removeOwnTree(child, canonical + u'/' + entry.name)
            : removeEntry(child);
        // The folder cannot be emptied any more, so the removal ends here; entries already deleted
        // stay deleted.
        if (!removed)
            return removed;
    }
    const auto removed = m_files->removeFolder(path);
    if (!removed && !removed.error().isMissing())
        return removed.error();
    return {};
}

} // namespace kestrovale::kept_detail
