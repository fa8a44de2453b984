#include "script_folder.h"

#include "local_script_ids.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/data/script_json.h"

namespace kestrovale {
namespace {

// A folder where a script file should be is no script.
bool isNoFile(const FileError &error)
{
    return error.isMissing() || error.code == std::errc::is_a_directory;
}

} // namespace

ScriptFolder::ScriptFolder(std::shared_ptr<FileSystem> files, QString path)
    : m_files(std::move(files)), m_path(std::move(path))
{
}

QString ScriptFolder::pathOf(const QString &id) const
{
    return m_path + u'/' + id + u".json";
}

FolderPreparation ScriptFolder::prepare(const QList<Script> &seeds, qint64 firstTemporary) const
{
    if (const auto created = m_files->createFolders(m_path); !created)
        return {created, 0};
    sweepTemporaries(*m_files, m_path);
    if (seeds.isEmpty() || !scriptFileNames().isEmpty())
        return {};
    FolderPreparation preparation;
    for (const Script &seed : seeds) {
        const auto written = write(seed, firstTemporary + preparation.temporariesUsed++, RenameMode::replace);
        if (!written) {
            preparation.result = written.error();
            break;
        }
    }
    return preparation;
}

QStringList ScriptFolder::scriptFileNames() const
{
    const auto entries = m_files->list(m_path);
    if (!entries)
        return {};
    QStringList names;
    for (const FolderEntry &entry : *entries) {
        if (entry.kind == EntryKind::file && entry.name.endsWith(u".json", Qt::CaseSensitive))
            names.append(entry.name);
    }
    return names;
}

std::optional<Script> ScriptFolder::readListed(const QString &fileName, DecodedScriptCache *cache) const
{
    const QString path = m_path + u'/' + fileName;
    // The identity is taken before the read: a file that changes in
    // between is stored under its older identity and read again next time.
    std::optional<FileIdentity> identity;
    if (cache) {
        if (const auto identified = m_files->identify(path)) {
            identity = *identified;
            if (const auto entry = cache->find(fileName, *identity))
                return entry->script;
        }
    }
    const auto text = readUtf8(*m_files, path);
    if (!text)
        return std::nullopt;
    std::optional<Script> script = ScriptJson::tryDecode(*text);
    // Split into paragraphs here, off the event loop, before anyone else
    // holds the value: the language warm-up and every view need them.
    if (script)
        script->paragraphs();
    if (identity)
        cache->store(fileName, *identity, script);
    return script;
}

Result<std::optional<Script>, FileError> ScriptFolder::readScript(const QString &id) const
{
    const auto text = readUtf8(*m_files, pathOf(id));
    if (!text) {
        if (isNoFile(text.error()))
            return std::optional<Script>();
        return text.error();
    }
    return ScriptJson::tryDecode(*text);
}

Result<std::optional<Script>, FileError> ScriptFolder::readStoredCopy(const QString &id) const
{
    auto stored = readScript(id);
    if (!stored && stored.error().code == std::errc::illegal_byte_sequence)
        return std::optional<Script>();
    return stored;
}

Result<Script, FileError> ScriptFolder::write(const Script &script, qint64 temporary, RenameMode mode) const
{
    // A text over the limit is stored cut, its formatting and block ids
    // following the cut.
    const Script stored = script.text().size() > Script::maxTextLength ? script.withText(script.text())
                                                                       : script;
    const QString target = pathOf(stored.id());
    const AtomicWrite atomic{.target = target,
                             .temporary = target + u'.' + QString::number(temporary) + u".tmp",
                             .bytes = ScriptJson::encode(stored).toUtf8(),
                             .mode = mode};
    if (const auto written = writeFileAtomically(*m_files, atomic); !written)
        return written.error();
    return stored;
}

Result<Script, FileError> ScriptFolder::create(const Script &script, qint64 temporary) const
{
    // Ids rise within the process; a file under the next id can only come
    // from an earlier run whose clock was ahead. A bounded walk past such
    // files keeps a broken file layer from looping for ever.
    constexpr int maxTakenIds = 1000;
    Script candidate = script;
    for (int taken = 0;; ++taken) {
        auto written = write(candidate, temporary, RenameMode::keepExisting);
        if (written || written.error().code != std::errc::file_exists || taken == maxTakenIds)
            return written;
        candidate = candidate.withId(localScriptIdAfter(candidate.id()));
    }
}

Result<void, FileError> ScriptFolder::remove(const QString &id) const
{
    const QString target = pathOf(id);
    auto removed = whileShared(*m_files, [&] { return m_files->remove(target); });
    if (!removed && isNoFile(removed.error()))
        return {};
    return removed;
}

} // namespace kestrovale
