#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/editor/video_pipeline_exception.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where a write puts its result: ffmpeg writes a hidden temporary beside
/// the target (same folder, so the rename is one step; same extension, so
/// ffmpeg picks the same format), and only a verified result replaces the
/// target. Until `place` succeeds the target keeps whatever it held, and the
/// temporary is removed when the placement ends, whatever happened.
class OutputPlacement
{
public:
    /// Makes the target's folder (with missing parents) and names the
    /// temporary ".<name>.kv-<unique>.<extension>"; "storage", "cannot
    /// write <target>" when the folder cannot be made.
    static Result<OutputPlacement, VideoPipelineFailure> prepare(std::shared_ptr<FileSystem> files,
                                                                 const QString &target);

    OutputPlacement(OutputPlacement &&other) noexcept;
    OutputPlacement &operator=(OutputPlacement &&other) = delete;
    OutputPlacement(const OutputPlacement &) = delete;
    OutputPlacement &operator=(const OutputPlacement &) = delete;
    ~OutputPlacement();

    const QString &target() const { return m_target; }
    const QString &temporary() const { return m_temporary; }

    /// The temporary's length; "storage" with the file system's message
    /// when it cannot be read, none when there is no temporary.
    Result<std::optional<qint64>, VideoPipelineFailure> temporaryLength() const;
    /// Renames the temporary over the target and syncs the folder, so the
    /// new name is on the disk when it returns; "storage" with the file
    /// system's message otherwise (the temporary is then removed).
    Result<void, VideoPipelineFailure> place();
    /// Removes the temporary now; a missing one is fine.
    void discard();

private:
    OutputPlacement(std::shared_ptr<FileSystem> files, QString target, QString temporary);

    std::shared_ptr<FileSystem> m_files;
    QString m_target;
    QString m_temporary;
    bool m_done = false;
};

/// "storage", "cannot write <output>" when the output is, after links, "."
/// and ".." are resolved (or as the same file by its identity), one of the
/// inputs: a write must never read the file it replaces.
std::optional<VideoPipelineFailure> refuseOutputAmongInputs(FileSystem &files, const QString &output,
                                                            const QStringList &inputs);

} // namespace kestrovale
