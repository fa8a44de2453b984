#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/crash/crash_scrubber.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace kestrovale {

/// (name, value) pairs in the order they are sent.
using CrashPairs = QList<std::pair<QString, QString>>;

/// Where envelopes of a DSN go.
struct CrashEndpoint {
    QString publicKey;
    QUrl envelopeUrl;
    friend bool operator==(const CrashEndpoint &, const CrashEndpoint &) = default;
};

/// The endpoint of a DSN "scheme://key@host[:port]/project": https to any
/// host, plain http only to this computer (127.0.0.1, localhost, [::1]);
/// none for any other shape.
std::optional<CrashEndpoint> crashEndpointOf(const QString &dsn);

/// The DSN the build was configured with (`KESTROVALE_CRASH_DSN`); empty
/// when none was, and then nothing is ever sent.
QString builtInCrashDsn();

/// The device of a report from this computer: {"family": "linux",
/// "os_version": the major version}, without the version when unknown.
CrashPairs linuxCrashDevice(const std::optional<QString> &osVersion);

/// The frames of a stack trace's text, outermost call first, at most the
/// 100 innermost: source lines ("#3  f (package:kestrovale_x/a.dart:1:2)")
/// and native ones ("#4 abs 7f00aa", or "#4 abs 1a2b @ libc.so.6" for an
/// offset into a module); other lines give none.
OrderedJson crashFramesOf(const QString &stackTrace);

/// One report the user agreed to send.
struct CrashReport {
    QString errorText; ///< redacted before it goes
    QString stackTrace;
    CrashPairs device;
    QStringList fingerprint;
    CrashPairs tags; ///< values redacted before they go
    QString where;   ///< sent as it stands: the logger and the "where" tag
    /// The exception's type, one of our own fixed names.
    QString errorType = QStringLiteral("DesktopFaultError");
    /// Which path the report took: "minimal" for one the user agreed to,
    /// "native" for a crash of an earlier run.
    QString reporter = QStringLiteral("minimal");
    /// What the reporter left before the report, oldest first, scrubbed
    /// already; a report the user sent once carries none.
    QList<CrashBreadcrumb> breadcrumbs;
};

/// What the sender builds its clients, ids and times with; the machine's own
/// by default.
struct CrashSenderSettings {
    /// A fresh client per send.
    std::function<std::unique_ptr<QNetworkAccessManager>()> makeClient;
    /// The three 5-second limits.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// 16 bytes for the event id, from a secure generator.
    std::function<QByteArray()> eventIdBytes;
};

/// Sends one crash report straight to the crash-report service as an
/// envelope, without any crash client: three compact JSON lines (envelope
/// header, item header, event) with no final line feed. Every free text is
/// redacted; each network step waits at most 5 seconds; nothing is retried.
class MinimalCrashSender
{
public:
    static constexpr qint64 stepLimitMicroseconds = 5'000'000;

    MinimalCrashSender(QString dsn, std::optional<QString> release, CrashSenderSettings settings = {});

    /// Whether the DSN gives an endpoint.
    bool isConfigured() const { return m_endpoint.has_value(); }

    /// True only when the service answered 200 to 299; false without a
    /// request when unconfigured, and on any failure or time-out.
    QCoro::Task<bool> send(CrashReport report);

    /// The envelope of a report, as `send` posts it.
    QByteArray envelope(const CrashReport &report, const QString &eventId, const QString &timestamp) const;

private:
    std::optional<CrashEndpoint> m_endpoint;
    std::optional<QString> m_release;
    CrashSenderSettings m_settings;
};

} // namespace kestrovale
