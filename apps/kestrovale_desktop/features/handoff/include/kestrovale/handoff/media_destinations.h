#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Where the media folder writes a pulled item: the local media library
/// answers in the app, a test's folder in tests.
class MediaDestinations
{
public:
    virtual ~MediaDestinations() = default;
    /// The file of the media folder that an item of this name (chosen by
    /// another device, so never trusted as a path) is pulled into; none when
    /// the folder gives no file for it.
    virtual QCoro::Task<std::optional<QString>> destinationFor(QString fileName) = 0;
};

} // namespace kestrovale
