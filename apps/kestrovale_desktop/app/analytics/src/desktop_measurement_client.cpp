/*
 * Builds the usage measurement client and the eraser of its state, both as functions that can be
 * called later and more than once. The factory checks that identifiers can be minted, reads the
 * device facts on a worker thread, fills the settings and makes the client. Both functions take
 * the state file from `analyticsStatePath`, so what is erased is the file the client writes. The
 * coroutines take their arguments by value because they may outlive the function object that
 * started them.
 */
#include "kestrovale/desktop_analytics/desktop_measurement_client.h"

#include "kestrovale/analytics/amplitude_analytics.h"
#include "kestrovale/analytics/file_analytics_store.h"
#include "kestrovale/desktop_analytics/desktop_install_context.h"
#include "kestrovale/session/crypto/secure_random.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// 16 secure random bytes as URL-safe Base64 without padding.
std::optional<QString> mintIdentifier()
{
    // 16 bytes make 24 Base64 characters, two of them padding, so an identifier is 22 characters
    // long.
    const auto bytes = crypto::secureRandomBytes(16);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes.value().toBase64(QByteArray::Base64UrlEncoding
                                                      | QByteArray::OmitTrailingEquals));
}

/// The app's version without its build number; none when the platform
/// does not say.
std::optional<QString> desktopAppVersion()
{
    // "2.4.1+87" gives "2.4.1"; a version without a plus sign is kept whole.
    const QString version = QCoreApplication::applicationVersion().section(u'+', 0, 0).trimmed();
    return version.isEmpty() ? std::nullopt : std::optional(version);
}

} // namespace

QString analyticsStatePath(const QString &supportFolder)
{
    return supportFolder + u"/analytics/state.json"_s;
}

namespace {

QCoro::Task<std::shared_ptr<MeasurementClient>> makeClient(DesktopMeasurementClientInputs inputs)
{
    // Without secure randomness there is no identifier to measure under.
    if (!mintIdentifier())
        co_return std::shared_ptr<MeasurementClient>();
    // Without a source of device facts this stays at its defaults, and the client is still made.
    DesktopDeviceInfo device;
    if (inputs.deviceFacts) {
        // The lambda holds its own share of the source, which therefore lives until the worker
        // thread has finished reading.
        auto reading = QtConcurrent::run([facts = inputs.deviceFacts] { return facts->read(); });
        device = co_await reading;
    }
    // The person key and the interface language are asked for only after the wait above, so a
    // change made while the device facts were being read is still picked up.
    AmplitudeAnalyticsSettings settings{
        .store = std::make_shared<FileAnalyticsStore>(FileAnalyticsStoreSettings{
            .path = analyticsStatePath(inputs.supportFolder)}),
        .appVersion = desktopAppVersion(),
        .personKey = inputs.measurement ? inputs.measurement->personKey() : std::nullopt,
        .installContext = desktopInstallContext(
            device, QLocale::system(), inputs.interfaceLanguage ? inputs.interfaceLanguage() : QString()),
        .mintIdentifier = [] { return mintIdentifier().value_or(QString()); },
    };
    // Endpoint and key are replaced together; without a collector both keep the values the
    // settings start with.
    if (inputs.collector) {
        settings.endpoint = inputs.collector->endpoint;
        settings.apiKey = inputs.collector->apiKey;
    }
    // Each of these three is set only when given, since assigning a null pointer would wipe out
    // the default in the settings.
    if (inputs.timers)
        settings.timers = inputs.timers;
    if (inputs.wallClock)
        settings.wallClock = inputs.wallClock;
    if (inputs.monotonicClock)
        settings.monotonicClock = inputs.monotonicClock;
    co_return std::make_shared<AmplitudeAnalytics>(std::move(settings));
}

// The store is taken by value so that the coroutine holds its own copy for as long as the erasing
// takes.
QCoro::Task<void> eraseState(FileAnalyticsStore store)
{
    const auto erasing = store.erase();
    co_await erasing;
}

} // namespace

std::function<QCoro::Task<std::shared_ptr<MeasurementClient>>()> desktopMeasurementClientFactory(
    DesktopMeasurementClientInputs inputs)
{
    // Each call copies the inputs into the coroutine `makeClient`, so the task does not depend on
    // this function object staying alive.
    return [inputs = std::move(inputs)] { return makeClient(inputs); };
}

std::function<QCoro::Task<void>()> desktopMeasurementErase(const QString &supportFolder)
{
    return
        [store = FileAnalyticsStore(FileAnalyticsStoreSettings{.path = analyticsStatePath(supportFolder)})] {
            return eraseState(store);
        };
}

} // namespace kestrovale
