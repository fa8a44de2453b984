/*
 * Adapts the local media library to an interface that has no room for errors: a missing library
 * and a failed lookup both end as an empty optional, and the error text is dropped.
 */
#include "kestrovale/stand_ins/stand_in_media_destinations.h"

#include "kestrovale/stand_ins/stand_in_library.h"

namespace kestrovale {

StandInMediaDestinations::StandInMediaDestinations(std::shared_ptr<StandInLocalMediaLibrary> library)
    : m_library(std::move(library))
{
}

QCoro::Task<std::optional<QString>> StandInMediaDestinations::destinationFor(QString fileName)
{
    // The coroutine keeps its own reference, so the library outlives the wait below even if this
    // object is destroyed meanwhile.
    const std::shared_ptr<StandInLocalMediaLibrary> library = m_library;
    if (!library)
        co_return std::nullopt;
    const Result<QString, MediaDestinationError> file = co_await library->destinationFor(std::move(fileName));
    if (!file.ok())
        co_return std::nullopt;
    co_return file.value();
}

} // namespace kestrovale
