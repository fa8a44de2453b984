/*
 * Lets a write go to a hidden temporary beside its target and swaps it in by one rename, and
 * refuses an output that is also an input. `prepare` only makes the folder and picks the name; the
 * writer creates the file, and then `place` or `discard` ends the placement. Both set `m_done`,
 * which the destructor checks through `discard`, so the temporary is removed at most once and
 * never after a successful rename.
 */
#include "output_placement.h"

#include "kestrovale/core/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace kestrovale {

namespace {

VideoPipelineFailure storage(QString message)
{
    return VideoPipelineException{QStringLiteral("storage"), std::move(message)};
}

VideoPipelineFailure cannotWrite(const QString &path)
{
    return storage(QStringLiteral("cannot write ") + path);
}

QString uniquePart()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

/// The path as the system resolves it: the file itself when it exists, else
/// its resolved folder and its name, else the path cleaned as written.
QString resolvedPath(FileSystem &files, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const auto canonical = files.canonicalPath(absolute))
        return *canonical;
    const QFileInfo info(absolute);
    // An output not yet written has no canonical path of its own, but its folder may: with "link"
    // pointing to "real", "link/out.mp4" and "real/out.mp4" compare equal.
    if (const auto folder = files.canonicalPath(info.path()))
        return QDir(*folder).filePath(info.fileName());
    return QDir::cleanPath(absolute);
}

// Catches hard links, whose resolved paths differ. Inode numbers repeat across devices, so both
// must match; a file that cannot be identified matches nothing.
bool sameIdentity(FileSystem &files, const QString &a, const QString &b)
{
    const auto first = files.identify(a);
    const auto second = files.identify(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

} // namespace

Result<OutputPlacement, VideoPipelineFailure> OutputPlacement::prepare(std::shared_ptr<FileSystem> files,
                                                                       const QString &target)
{
    const QFileInfo info(target);
    // A target such as "/out/" has no file name and is refused before any folder is made.
    if (info.fileName().isEmpty() || !files->createFolders(info.absolutePath()))
        return cannotWrite(target);
    const QString suffix = info.suffix();
    // "clip.final.mp4" becomes ".clip.final.kv-<unique>.mp4"; a name without an extension gets
    // none.
    QString name = QLatin1Char('.') + info.completeBaseName() + QStringLiteral(".kv-") + uniquePart();
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    QString temporary = QDir(info.absolutePath()).filePath(name);
    return OutputPlacement(std::move(files), target, std::move(temporary));
}

OutputPlacement::OutputPlacement(std::shared_ptr<FileSystem> files, QString target, QString temporary)
    : m_files(std::move(files)), m_target(std::move(target)), m_temporary(std::move(temporary))
{
}

OutputPlacement::OutputPlacement(OutputPlacement &&other) noexcept
    : m_files(std::move(other.m_files)), m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)), m_done(other.m_done)
{
    // The moved-from object must not remove the temporary that the new one now owns.
    other.m_done = true;
}

OutputPlacement::~OutputPlacement()
{
    discard();
}

Result<std::optional<qint64>, VideoPipelineFailure> OutputPlacement::temporaryLength() const
{
    const auto length = m_files->length(m_temporary);
    if (length)
        return std::optional<qint64>(*length);
    if (length.error().isMissing())
        return std::optional<qint64>();
    return storage(length.error().message());
}

Result<void, VideoPipelineFailure> OutputPlacement::place()
{
    const auto renamed = whileShared(*m_files, [&] {
        return m_files->rename(m_temporary, m_target, RenameMode::replace);
    });
    if (!renamed) {
        discard();
        return storage(renamed.error().message());
    }
    // Set before the sync: the temporary's name is gone after the rename, so even a failed sync
    // leaves nothing to remove.
    m_done = true;
    if (const auto synced = m_files->syncFolder(QFileInfo(m_target).absolutePath()); !synced)
        return storage(synced.error().message());
    return {};
}

void OutputPlacement::discard()
{
    if (m_done || !m_files)
        return;
    // Set before the removal, so a removal that fails is not tried again by the destructor.
    m_done = true;
    (void)m_files->remove(m_temporary);
}

std::optional<VideoPipelineFailure> refuseOutputAmongInputs(FileSystem &files, const QString &output,
                                                            const QStringList &inputs)
{
    const QString resolvedOutput = resolvedPath(files, output);
    for (const QString &input : inputs) {
        if (resolvedPath(files, input) == resolvedOutput || sameIdentity(files, input, output))
            return cannotWrite(output);
    }
    return std::nullopt;
}

} // namespace kestrovale
