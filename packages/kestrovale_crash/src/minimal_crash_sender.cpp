/*
 * Turns one crash report into a Sentry envelope and posts it, answering true only for a 2xx
 * status. The constructor parses the DSN once; if it yields no endpoint, send answers false
 * without touching the network. Otherwise send draws an event id and a timestamp, has envelope
 * build the body, and posts it through a network client made for this one call. The reply's end or
 * a step's time limit completes a shared outcome, on which the coroutine waits before it takes
 * down the timer, the connections, the reply and the client.
 */
#include "kestrovale/crash/minimal_crash_sender.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/crash/crash_scrubber.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

#include <chrono>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// How many frames of a stack trace a report keeps: the innermost.
constexpr int mostFrames = 100;
/// What the service calls the app's own (C++) frames.
constexpr char ownCodePlatform[] = "native";

// A null pointer means the values go out as they are. Names are not redacted in either case, and
// of two pairs with the same name the later one wins.
OrderedJson objectOf(const CrashPairs &pairs, const RedactionFacts *redacting)
{
    OrderedJson object = OrderedJson::object();
    for (const auto &[name, value] : pairs)
        object[toJsonString(name)] = toJsonString(redacting ? redact(value, *redacting) : value);
    return object;
}

std::optional<OrderedJson> frameOf(const QString &line)
{
    static const EcmaRegex source(u"^#\\d+\\s+(.+?)\\s+\\((\\S+?):(\\d+):(\\d+)\\)$");
    // A native frame may name its module ("#2 abs 1a2b @ libc.so.6"): the
    // address is then the offset into that module.
    static const EcmaRegex native(u"^#\\d+\\s+abs\\s+([0-9a-fA-F]+)(?:\\s+@\\s+(\\S+))?");
    if (line == u"<asynchronous suspension>"_s)
        return OrderedJson{{"function", "<asynchronous suspension>"}, {"in_app", false}};
    if (const auto m = source.match(line)) {
        const QString location = m->captured(2);
        OrderedJson frame = OrderedJson::object();
        frame["function"] = toJsonString(m->captured(1));
        frame["filename"] = toJsonString(location.section(u'/', -1));
        QString package;
        if (location.startsWith(u"package:"_s)) {
            frame["abs_path"] = toJsonString(location);
            package = location.mid(8).section(u'/', 0, 0);
            frame["package"] = toJsonString(package);
        }
        bool lineOk = false;
        bool columnOk = false;
        const qint64 lineNumber = m->captured(3).toLongLong(&lineOk);
        const qint64 column = m->captured(4).toLongLong(&columnOk);
        // A number too large for qint64 becomes null, since the failed conversion's 0 would pass
        // for a real position.
        frame["lineno"] = lineOk ? OrderedJson(lineNumber) : OrderedJson(nullptr);
        frame["colno"] = columnOk ? OrderedJson(column) : OrderedJson(nullptr);
        frame["in_app"] = package.startsWith(u"kestrovale"_s);
        frame["platform"] = ownCodePlatform;
        return frame;
    }
    if (const auto m = native.match(line)) {
        OrderedJson frame{{"instruction_addr", toJsonString(u"0x"_s + m->captured(1))}};
        if (const QString module = m->captured(2); !module.isEmpty())
            frame["package"] = toJsonString(module);
        frame["platform"] = "native";
        frame["in_app"] = false;
        return frame;
    }
    return std::nullopt;
}

QString eventIdOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// fillRange counts in quint32, so four of them fill the 16 bytes, which eventIdOf writes as 32 hex
// digits.
QByteArray secureEventIdBytes()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return bytes;
}

// An IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:9000" gives "[::1]",
// while "localhost:9000" gives "localhost".
QString hostWithoutPort(const QString &host)
{
    if (host.startsWith(u'['))
        return host.left(host.indexOf(u']') + 1);
    return host.section(u':', 0, 0);
}

} // namespace

// The DSN must consist of scheme, public key, host with an optional port, and a numeric project.
// The key leaves the address and travels in a header instead; project 42 gives the path
// "/api/42/envelope/". Anything else gives no endpoint.
std::optional<CrashEndpoint> crashEndpointOf(const QString &dsn)
{
    static const EcmaRegex shape(u"^(https?)://([^@]+)@([^/]+)/(\\d+)$");
    const auto m = shape.match(dsn);
    if (!m)
        return std::nullopt;
    const QString scheme = m->captured(1);
    const QString host = m->captured(3);
    // Plain HTTP only to this computer.
    if (scheme == u"http"_s) {
        const QString bare = hostWithoutPort(host);
        if (bare != u"127.0.0.1"_s && bare != u"localhost"_s && bare != u"[::1]"_s)
            return std::nullopt;
    }
    const QUrl url(scheme + u"://"_s + host + u"/api/"_s + m->captured(4) + u"/envelope/"_s,
                   QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return CrashEndpoint{.publicKey = m->captured(2), .envelopeUrl = url};
}

QString builtInCrashDsn()
{
#ifdef KESTROVALE_CRASH_DSN
    return QString::fromUtf8(KESTROVALE_CRASH_DSN);
#else
    return {};
#endif
}

// Only the part before the first dot is kept, so "24.04.1" is reported as "24". Without a version
// the device has its family alone.
CrashPairs linuxCrashDevice(const std::optional<QString> &osVersion)
{
    CrashPairs device{{u"family"_s, u"linux"_s}};
    const QString major = trimText(osVersion.value_or(QString())).section(u'.', 0, 0);
    if (!major.isEmpty())
        device.append({u"os_version"_s, major});
    return device;
}

// The trace starts with the innermost frame and the list must end with it, so the first mostFrames
// are collected and then reversed: #0, #1, #2 go out as #2, #1, #0. Lines that give no frame do
// not count towards the limit.
OrderedJson crashFramesOf(const QString &stackTrace)
{
    std::vector<OrderedJson> frames;
    for (const QString &line : stackTrace.split(u'\n')) {
        if (const auto frame = frameOf(trimText(line))) {
            frames.push_back(*frame);
            if (frames.size() == size_t(mostFrames))
                break;
        }
    }
    OrderedJson list = OrderedJson::array();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        list.push_back(*it);
    return list;
}

MinimalCrashSender::MinimalCrashSender(QString dsn, std::optional<QString> release,
                                       CrashSenderSettings settings)
    : m_endpoint(crashEndpointOf(dsn)), m_release(std::move(release)), m_settings(std::move(settings))
{
}

QByteArray MinimalCrashSender::envelope(const CrashReport &report, const QString &eventId,
                                        const QString &timestamp) const
{
    const RedactionFacts &facts = RedactionFacts::ofThisComputer();
    OrderedJson event = OrderedJson::object();
    event["event_id"] = toJsonString(eventId);
    event["timestamp"] = toJsonString(timestamp);
    event["platform"] = "other";
    event["level"] = "error";
    event["logger"] = toJsonString(report.where);
    if (m_release)
        event["release"] = toJsonString(*m_release);
    OrderedJson fingerprint = OrderedJson::array();
    for (const QString &part : report.fingerprint)
        fingerprint.push_back(toJsonString(part));
    event["fingerprint"] = fingerprint;
    event["environment"] = "production";
    // These two are set after the report's own tags, so they replace tags named "where" or
    // "reporter".
    OrderedJson tags = objectOf(report.tags, &facts);
    tags["where"] = toJsonString(report.where);
    tags["reporter"] = toJsonString(report.reporter);
    event["tags"] = tags;
    OrderedJson contexts = OrderedJson::object();
    if (!report.device.isEmpty())
        contexts["device"] = objectOf(report.device, nullptr);
    event["contexts"] = contexts;
    OrderedJson exception = OrderedJson::object();
    exception["type"] = toJsonString(report.errorType);
    exception["value"] = toJsonString(redact(report.errorText, facts));
    exception["stacktrace"] = OrderedJson{{"frames", crashFramesOf(report.stackTrace)}};
    event["exception"] = OrderedJson{{"values", OrderedJson::array({exception})}};
    // Breadcrumbs are written without another redaction; CrashBreadcrumbs::leave scrubs the ones
    // it keeps. Data that is not an object is left out.
    if (!report.breadcrumbs.isEmpty()) {
        OrderedJson crumbs = OrderedJson::array();
        for (const CrashBreadcrumb &breadcrumb : report.breadcrumbs) {
            OrderedJson crumb{{"timestamp", toJsonString(breadcrumb.timestamp)}};
            if (breadcrumb.message)
                crumb["message"] = toJsonString(*breadcrumb.message);
            if (breadcrumb.data.is_object())
                crumb["data"] = breadcrumb.data;
            crumbs.push_back(std::move(crumb));
        }
        event["breadcrumbs"] = OrderedJson{{"values", std::move(crumbs)}};
    }

    const OrderedJson header{{"event_id", toJsonString(eventId)}};
    const OrderedJson item{{"type", "event"}, {"content_type", "application/json"}};
    // Envelope header, item header and event take one line each. dump() without an indent escapes
    // line breaks inside strings, so the two written here are the only ones and the parts stay
    // separable.
    return QByteArray::fromStdString(header.dump() + '\n' + item.dump() + '\n' + event.dump());
}

QCoro::Task<bool> MinimalCrashSender::send(CrashReport report)
{
    if (!m_endpoint)
        co_return false;
    // The id source and the client factory are optional and have defaults; the wall clock and the
    // timers must be set.
    const QString eventId = eventIdOf(m_settings.eventIdBytes ? m_settings.eventIdBytes()
                                                              : secureEventIdBytes());
    const QString timestamp = m_settings.wallClock->currentUtc().toUtc().toIsoString();
    const QByteArray body = envelope(report, eventId, timestamp);

    std::unique_ptr<QNetworkAccessManager> client = m_settings.makeClient
        ? m_settings.makeClient()
        : std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(m_endpoint->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth",
                         "Sentry sentry_version=7, sentry_key=" + m_endpoint->publicKey.toUtf8()
                             + ", sentry_client=kestrovale-minimal/1.0");
    // A redirect is not followed, so the key goes to the configured endpoint alone, and a 3xx
    // answer ends as not accepted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0); // the limits below are the sender's own, in its timers' time
    QNetworkReply *const reply = client->post(request, body);

    // Three steps of at most five seconds each: connecting and sending the
    // request, waiting for the answer's head, reading the answer.
    const auto outcome = QueuedOneShot<bool>::make(client.get());
    TimerSource &timers = *m_settings.timers;
    std::optional<TimerId> limit;
    // Replaces the running limit with a full one: if the request is sent after 4 s, the next
    // deadline is at 9 s and no longer at 5 s. It holds a reference to a local of this coroutine,
    // so it must not be called once the coroutine has ended.
    const auto limitNextStep = [&timers, &limit, outcome] {
        if (limit)
            timers.cancel(*limit);
        limit = timers.singleShot(std::chrono::microseconds(stepLimitMicroseconds),
                                  [outcome] { outcome->complete(false); });
    };
    limitNextStep();
    QObject::connect(reply, &QNetworkReply::requestSent, client.get(), limitNextStep);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, client.get(), limitNextStep);
    QObject::connect(reply, &QNetworkReply::finished, client.get(), [reply, outcome] {
        // With no HTTP answer, such as after a refused connection, the status is invalid and
        // becomes 0, which counts as a failure.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.isValid() ? status.toInt() : 0;
        outcome->complete(code >= 200 && code <= 299);
    });

    auto waiting = outcome->wait();
    const bool accepted = co_await waiting;
    if (limit)
        timers.cancel(*limit);
    // After a time limit the reply is still running, and abort() emits finished. Disconnecting
    // first keeps the handlers from running during the teardown.
    QObject::disconnect(reply, nullptr, client.get(), nullptr);
    if (reply->isRunning())
        reply->abort();
    // The client is the reply's parent, so the reply has to go first; the other way round it would
    // be deleted twice.
    delete reply;
    client.reset();
    co_return accepted;
}

} // namespace kestrovale
