#pragma once

#include <QStringView>

#include "kestrovale/analytics/analytics.h"

#include <memory>

namespace kestrovale {

/// The one door of the desktop's usage events: pack downloads and engine
/// faults leave the computer only in their on-computer form (no language,
/// no byte count, no engine seconds); every other event passes unchanged.
class DesktopAnalyticsGate final : public Analytics
{
public:
    // Its own key: the gate is registered both as itself and as `Analytics`.
    static constexpr QStringView serviceKey = u"DesktopAnalyticsGate";

    /// `next` is where events go; a gate without one drops them.
    explicit DesktopAnalyticsGate(std::shared_ptr<Analytics> next);

    void track(const AnalyticsEvent &event) override;

private:
    std::shared_ptr<Analytics> m_next;
};

} // namespace kestrovale
