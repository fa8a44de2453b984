#pragma once

#include "kestrovale/engine/observable.h"

#include <QStringView>

namespace kestrovale {

/// The crash report kept in hand for a failure the user saw. Until failures
/// are offered there is never one in hand.
class StandInAskAtFailure final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"AskAtFailure";

    bool reportInHand() const { return false; }
};

} // namespace kestrovale
