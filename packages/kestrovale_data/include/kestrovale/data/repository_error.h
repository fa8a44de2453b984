#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Why a repository operation failed.
struct RepositoryError {
    enum class Kind {
        file,   ///< a file operation failed; `file` tells which
        format, ///< the input was not what the operation reads
    };
    Kind kind = Kind::file;
    QString message;
    std::optional<FileError> file;

    static RepositoryError fromFile(const FileError &error)
    {
        return RepositoryError{Kind::file, error.message(), error};
    }
    static RepositoryError format(const QString &message)
    {
        return RepositoryError{Kind::format, message, {}};
    }
    friend bool operator==(const RepositoryError &, const RepositoryError &) = default;
};

template <typename T>
using RepositoryResult = Result<T, RepositoryError>;

} // namespace kestrovale
