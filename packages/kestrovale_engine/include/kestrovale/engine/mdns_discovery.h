#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// One attribute of a DNS-SD TXT record; a key without "=" has an empty
/// value.
struct MdnsTxtEntry {
    QString key;
    QString value;

    friend bool operator==(const MdnsTxtEntry &, const MdnsTxtEntry &) = default;
};

/// A service to announce on the local network.
struct MdnsAdvert {
    /// "_kestrovale._tcp".
    QString serviceType;
    /// The instance name asked for; the responder may have to rename it.
    QString instanceName;
    int port = 0;
    QList<MdnsTxtEntry> txt;
};

/// One resolved service of the browsed type, this program's own adverts
/// included.
struct MdnsService {
    QString instanceName;
    QString serviceType;
    int port = 0;
    QList<MdnsTxtEntry> txt;
    /// Every address the service resolved to, on every interface and
    /// protocol, in the order found.
    QStringList addresses;

    friend bool operator==(const MdnsService &, const MdnsService &) = default;
};

/// Why advertising or browsing did not work.
enum class MdnsFailureKind {
    /// No mDNS here: the event loop is not one the responder's client runs
    /// on, or no responder daemon runs.
    unavailable,
    /// Another service has the name; the advert goes on under the new name.
    nameExists,
    /// The responder daemon went away; adverts and browsing stopped.
    daemonGone,
    /// The platform refused (access denied); `details` says how.
    platform,
    /// Anything else.
    failed,
};
constexpr auto enumNamesOf(MdnsFailureKind)
{
    return enumNameList(u"MdnsFailureKind",
                        {u"unavailable", u"nameExists", u"daemonGone", u"platform", u"failed"});
}

struct MdnsFailure {
    MdnsFailureKind kind = MdnsFailureKind::failed;
    /// For the log ("name already exists", the responder's error text).
    QString message;
    /// "-65570" for access denied; the new instance name for `nameExists`.
    QString details;

    friend bool operator==(const MdnsFailure &, const MdnsFailure &) = default;
};

/// The host's mDNS service advertiser and browser, on the main engine only.
/// Everything runs on the GUI thread's event loop; failures come as values
/// or as signals, never as exceptions.
class MdnsDiscovery : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MdnsDiscovery() override;

    /// Starts announcing the service and answers its advert id;
    /// `advertEstablished` follows once the name is the program's.
    virtual Result<int, MdnsFailure> advertise(const MdnsAdvert &advert) = 0;
    /// Stops announcing; an unknown id is ignored.
    virtual void withdraw(int advertId) = 0;

    /// Starts browsing the type (browsing another one stops the first).
    virtual Result<void, MdnsFailure> startBrowsing(const QString &serviceType) = 0;
    virtual void stopBrowsing() = 0;
    /// Asks again for the addresses of a seen service whose resolve failed
    /// or has not answered; nothing for a name the browse does not hold.
    virtual void resolve(const QString &instanceName) = 0;

Q_SIGNALS:
    /// The advert is announced under this name.
    void advertEstablished(int advertId, const QString &instanceName);
    /// The advert ran into trouble; with `nameExists` it registers again
    /// under the name in `details`.
    void advertFailed(int advertId, const kestrovale::MdnsFailure &failure);
    /// The browse runs: the responder took it.
    void browsingStarted();
    /// A service of the browsed type appeared; `serviceFound` follows once
    /// it resolved, `serviceResolveFailed` when resolving it failed.
    void serviceSeen(const QString &instanceName);
    /// A service was resolved or changed; it carries every address known,
    /// an IPv6 link-local one with its zone ("fe80::1%eth0").
    void serviceFound(const kestrovale::MdnsService &service);
    /// Resolving the service failed or timed out; `resolve` tries again.
    void serviceResolveFailed(const QString &instanceName);
    /// The service left the network on its last interface.
    void serviceLost(const QString &instanceName);
    /// Browsing stopped for the reason given.
    void browsingFailed(const kestrovale::MdnsFailure &failure);
};

} // namespace kestrovale
