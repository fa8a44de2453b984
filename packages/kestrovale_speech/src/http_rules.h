#pragma once

#include "kestrovale/core/result.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale::speech_detail {

constexpr int maxRedirects = 5;

/// Where a redirect answer leads: the Location resolved against the address
/// asked; refused (with the reason) when it is not https or when this would
/// be redirect number `hop` beyond the limit.
Result<QUrl, QString> redirectTarget(const QUrl &from, const QString &location, int hop);

struct ContentRange {
    std::optional<qint64> start;
    /// The integer after the last "/"; none for "*" or anything else.
    std::optional<qint64> total;
};

/// Reads "bytes 100-199/1000".
ContentRange parseContentRange(const QString &header);

/// Status codes worth another attempt of the same request.
bool isTransientStatus(int status);

} // namespace kestrovale::speech_detail
