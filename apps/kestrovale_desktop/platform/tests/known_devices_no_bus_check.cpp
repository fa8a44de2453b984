// The child of the keyring test without a session bus: a known-devices store
// over the real keyring, started where no secret service can be reached,
// loads, is asked to remember a device and reports on stdout what it knew,
// how often it read and wrote the secure storage and how often it said so.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/platform/keychain_secret_store.h"

#include <QCoreApplication>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// Counts the calls it hands on.
class CountingSecretStore final : public SecretStore
{
public:
    explicit CountingSecretStore(std::shared_ptr<SecretStore> inner) : m_inner(std::move(inner)) {}
    int reads = 0;
    int writes = 0;

    QCoro::Task<Result<std::optional<QString>, SecretStoreError>> read(QString key) override
    {
        ++reads;
        auto reading = m_inner->read(key);
        co_return co_await reading;
    }
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override
    {
        ++writes;
        auto writing = m_inner->write(key, value);
        co_return co_await writing;
    }
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override
    {
        auto removing = m_inner->remove(key);
        co_return co_await removing;
    }

private:
    std::shared_ptr<SecretStore> m_inner;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const auto secrets = std::make_shared<CountingSecretStore>(
        std::make_shared<KeychainSecretStore>(u"Kestrovale tests"_s));
    int logged = 0;
    SecureKnownDevicesStore store(
        secrets, [](const QString &) { return false; },
        SecureKnownDevicesStoreSettings{.wallClock = {},
                                        .random = {},
                                        .debugLog = [&logged](const QString &line) {
                                            if (line.contains(u"cannot be read"_s))
                                                ++logged;
                                        }});
    auto loading = store.load();
    QCoro::waitFor(loading);
    const qsizetype known = store.records().size();
    store.remember(u"phone"_s, u"Phone"_s);
    store.forget(u"tablet"_s);
    // Any write would start on this turn; give it a few to show.
    QTimer::singleShot(100, &application, &QCoreApplication::quit);
    application.exec();
    std::printf("known=%lld writes=%d reads=%d logged=%d\n", static_cast<long long>(known), secrets->writes,
                secrets->reads, logged);
    return 0;
}
