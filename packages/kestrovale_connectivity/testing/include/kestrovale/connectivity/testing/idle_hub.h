#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"

namespace kestrovale::testing {

/// A hub that hosts nothing and keeps the hub's neutral answers for the
/// rest (no devices, leases granted, nobody editing elsewhere); tests
/// derive from it to answer the few questions they care about.
class IdleHub : public DesktopConnectivity
{
public:
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
};

} // namespace kestrovale::testing
