#pragma once

#include "kestrovale/files/file_models.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// Reading and writing the file behind a link's location: what the gateway
/// needs of the platform, whether it talks to the platform itself or to the
/// app's bookmark service in front of it.
class LinkedFileAccess
{
public:
    virtual ~LinkedFileAccess() = default;

    /// The whole file, or why not.
    virtual QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) = 0;
    /// Replaces the file's bytes; answers its new modification time (UTC).
    virtual QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) = 0;
};

} // namespace kestrovale
