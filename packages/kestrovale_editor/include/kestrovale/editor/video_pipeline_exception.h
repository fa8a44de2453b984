#pragma once

#include "kestrovale/core/result.h"

#include <QString>

#include <variant>

namespace kestrovale {

/// The pipeline's one error, with a kind ("unsupported", "export",
/// "decode", ...) and a message that callers show as it comes.
struct VideoPipelineException {
    QString kind;
    QString message;

    /// "VideoPipelineException(decode): no frame at position".
    QString toString() const
    {
        return QStringLiteral("VideoPipelineException(") + kind + QStringLiteral("): ") + message;
    }

    friend bool operator==(const VideoPipelineException &, const VideoPipelineException &) = default;
};

/// A data or file-system fault the pipeline lets through unchanged, not one
/// of its own: valid probe JSON with a value of the wrong type in it.
struct PassThroughFault {
    QString message;

    friend bool operator==(const PassThroughFault &, const PassThroughFault &) = default;
};

/// What a pipeline operation fails with; callers tell the two apart.
using VideoPipelineFailure = std::variant<VideoPipelineException, PassThroughFault>;

template <typename T>
using VideoPipelineResult = Result<T, VideoPipelineFailure>;

/// The failure's text as a log or a test prints it.
inline QString toString(const VideoPipelineFailure &failure)
{
    if (const auto *exception = std::get_if<VideoPipelineException>(&failure))
        return exception->toString();
    return QStringLiteral("PassThroughFault: ") + std::get<PassThroughFault>(failure).message;
}

} // namespace kestrovale
