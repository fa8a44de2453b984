#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/session/services/byte_accumulator_sink.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where one pull writes: "<file>.part" while bytes arrive, renamed to the
/// file only once the whole item came and matched the sender's digest, so
/// that a file under its final name is always whole. A pull that fails or
/// is dropped leaves no part file behind. Appends run on the caller's
/// thread (one chunk at a time); `finish` is blocking and meant for a
/// background job.
class MediaFilePull final : public MediaByteSink
{
public:
    MediaFilePull(std::shared_ptr<FileSystem> files, QString file);
    /// Removes the part file unless it was finished.
    ~MediaFilePull() override;
    MediaFilePull(const MediaFilePull &) = delete;
    MediaFilePull &operator=(const MediaFilePull &) = delete;

    const QString &file() const { return m_file; }
    QString partFile() const { return m_file + QStringLiteral(".part"); }

    /// Starts an empty part file, replacing one a cut pull left; the
    /// failure's message when it cannot be made.
    std::optional<QString> open();
    /// Appends the piece; after the first failed write nothing more is
    /// written and `writeError` tells why.
    void add(const QByteArray &piece) override;
    const std::optional<QString> &writeError() const { return m_writeError; }
    /// Forces the part file to the disk and renames it to the file, never
    /// over one that appeared meanwhile; the failure's message, after which
    /// the part file is gone.
    std::optional<QString> finish();
    /// Removes the part file.
    void discard();

private:
    std::shared_ptr<FileSystem> m_files;
    QString m_file;
    std::optional<QString> m_writeError;
    bool m_open = false;
};

} // namespace kestrovale
