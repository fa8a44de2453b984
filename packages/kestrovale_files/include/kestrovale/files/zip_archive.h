#pragma once

#include "kestrovale/core/result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// Why an entry could not be read from an archive.
enum class ZipEntryFault {
    missing,    ///< no file entry has that path
    tooLarge,   ///< it inflates beyond `ZipLimits::maxEntryBytes`
    unreadable, ///< damaged, encrypted or compressed in a way not supported
};

struct ZipLimits {
    /// Inflating stops here, whatever the archive claims: a small archive
    /// can expand to gigabytes, and office documents stay far below this.
    qint64 maxEntryBytes = 32 * 1024 * 1024;
};

/// A zip archive read from memory, as office documents (DOCX) are.
class ZipArchive
{
public:
    /// None when the bytes cannot be read as a zip archive.
    static std::optional<ZipArchive> open(QByteArray bytes, ZipLimits limits = {});

    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) noexcept;
    ~ZipArchive();

    /// The inflated content of the first file entry whose path is exactly
    /// `path` (case-sensitive; folders never match).
    Result<QByteArray, ZipEntryFault> fileEntry(const QString &path) const;

private:
    struct Private;
    explicit ZipArchive(std::unique_ptr<Private> data);

    std::unique_ptr<Private> d;
};

} // namespace kestrovale
