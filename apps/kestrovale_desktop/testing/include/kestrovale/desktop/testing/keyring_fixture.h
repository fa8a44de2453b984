#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/platform/keychain_secret_store.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

inline bool keyringServiceIsUp()
{
    const auto *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

/// The keyring tests' ground: the binary's own keyring daemon on its own
/// session bus, and a store over it.
class KeyringFixture : public TestFixture
{
protected:
    void SetUp() override
    {
        TestFixture::SetUp();
        // The daemon is a process of its own: on a loaded machine it can take
        // seconds to claim its name, far longer than a few event-loop turns.
        ASSERT_TRUE(waitUntil(keyringServiceIsUp, std::chrono::seconds(20)))
            << "the test's keyring daemon did not come up";
    }

    std::shared_ptr<KeychainSecretStore> keyring = std::make_shared<KeychainSecretStore>(
        QStringLiteral("Kestrovale tests"));
};

} // namespace kestrovale::testing
