#pragma once

#include "kestrovale/handoff/media_destinations.h"

#include <memory>

namespace kestrovale {

class StandInLocalMediaLibrary;

/// The send and receive sheet's media files, from the local media library.
class StandInMediaDestinations final : public MediaDestinations
{
public:
    explicit StandInMediaDestinations(std::shared_ptr<StandInLocalMediaLibrary> library);
    QCoro::Task<std::optional<QString>> destinationFor(QString fileName) override;

private:
    std::shared_ptr<StandInLocalMediaLibrary> m_library;
};

} // namespace kestrovale
