#pragma once

#include "kestrovale/engine/mdns_discovery.h"

#include <memory>

namespace kestrovale::host {

/// mDNS over the Avahi daemon, with Avahi's GLib poll on GLib's default
/// context: Debian's Qt runs the GUI thread's loop on that context, so the
/// client's sockets and timers live in the Qt loop with no adapter of ours.
/// Where the loop is not GLib's, or no daemon answers, every call answers
/// `unavailable`. The client is made on the first call and dropped when the
/// daemon goes away; the next call makes a new one.
class AvahiMdnsDiscovery final : public MdnsDiscovery
{
    Q_OBJECT

public:
    explicit AvahiMdnsDiscovery(QObject *parent = nullptr);
    ~AvahiMdnsDiscovery() override;

    Result<int, MdnsFailure> advertise(const MdnsAdvert &advert) override;
    void withdraw(int advertId) override;
    Result<void, MdnsFailure> startBrowsing(const QString &serviceType) override;
    void stopBrowsing() override;
    void resolve(const QString &instanceName) override;

    /// The failure an Avahi error code stands for: access denied is the
    /// platform's refusal, a missing daemon is plain unavailability.
    static MdnsFailure failureOf(int avahiError);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale::host
