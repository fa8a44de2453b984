#include "kestrovale/connectivity/session_channel_services.h"

#include "kestrovale/connectivity/desktop_script_media_source.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/services/edit_lease_client.h"
#include "kestrovale/session/services/edit_lease_host.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "kestrovale/session/services/library_mirror.h"
#include "kestrovale/session/services/library_publisher.h"
#include "kestrovale/session/services/media_transfer_receiver.h"
#include "kestrovale/session/services/offer_sender.h"
#include "kestrovale/session/services/proxy_transfer_receiver.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Send = std::function<void(const SessionMessage &message)>;

class ReceiverService final : public ChannelReceiver
{
public:
    ReceiverService(Send send, std::shared_ptr<TimerSource> timers)
        : m_receiver(MediaTransferReceiverSettings{.send = std::move(send), .timers = std::move(timers)})
    {
    }

    MediaTransferReceiver *mediaReceiver() override { return &m_receiver; }
    void handle(const SessionMessage &message) override { m_receiver.handle(message); }
    void channelClosed() override { m_receiver.close(); }

private:
    MediaTransferReceiver m_receiver;
};

/// Proxies of the member's videos; a closed channel fails every open
/// request with "connection lost".
class ProxyReceiverService final : public ChannelProxyReceiver
{
public:
    explicit ProxyReceiverService(Send send)
        : m_receiver(ProxyTransferReceiverSettings{.send = std::move(send)})
    {
    }

    ProxyTransferReceiver *proxyReceiver() override { return &m_receiver; }
    void handle(const SessionMessage &message) override { m_receiver.handle(message); }
    void channelClosed() override { m_receiver.close(); }

private:
    ProxyTransferReceiver m_receiver;
};

class OfferService final : public ChannelOffers
{
public:
    explicit OfferService(OfferSenderSettings settings) : m_sender(std::move(settings))
    {
        m_sender.setResponseSink([this](const TransferOfferResponse &response) { respond(response); });
    }

    void handle(const SessionMessage &message) override
    {
        detach(m_sender.handle(message), u"member media ask"_s);
    }
    std::optional<QString> offerScript(const Script &script) override
    {
        // The title is the note the device shows when it asks its user.
        return m_sender.offer({DesktopScriptMediaSource::itemOf(script)}, script.title());
    }
    QCoro::Task<> close() override
    {
        m_sender.close();
        co_return;
    }

private:
    OfferSender m_sender;
};

class MirrorService final : public ChannelMirror
{
public:
    explicit MirrorService(Send send) : m_mirror(std::move(send))
    {
        m_mirror.setLibrarySink([this](const QList<LibraryEntry> &entries) { emitLibrary(entries); });
    }

    void handle(const SessionMessage &message) override { m_mirror.handle(message); }
    void start() override { m_mirror.start(); }
    QCoro::Task<> stop() override
    {
        m_mirror.stop();
        co_return;
    }

private:
    LibraryMirror m_mirror;
};

/// Publishes what the hub's library feed gives it: the whole library for
/// a linked member while folders are shared, else nothing.
class PublisherService final : public ChannelPublisher
{
public:
    explicit PublisherService(Send send) : m_publisher(std::move(send)) {}

    void handle(const SessionMessage &message) override { m_publisher.handle(message); }
    void update(const QList<LibraryEntry> &entries) override { m_publisher.update(entries); }

private:
    LibraryPublisher m_publisher;
};

class LeaseClientService final : public ChannelLeaseClient
{
public:
    LeaseClientService(Send send, std::shared_ptr<TimerSource> timers)
        : m_client(EditLeaseClientSettings{.send = std::move(send), .timers = std::move(timers)})
    {
        m_client.setStatusSink([this](const EditLeaseStatus &status) { emitStatus(status); });
        m_client.setEditorsSink([this](const QMap<QString, QString> &editors) { emitEditors(editors); });
    }

    void handle(const SessionMessage &message) override { m_client.handle(message); }
    QCoro::Task<EditLeaseState> acquire(QString scriptId) override
    {
        auto asking = m_client.acquire(scriptId);
        co_return co_await asking;
    }
    void release(const QString &scriptId) override { m_client.release(scriptId); }
    EditLeaseState stateOf(const QString &scriptId) const override { return m_client.stateOf(scriptId); }
    std::optional<QString> editorElsewhere(const QString &scriptId) const override
    {
        return m_client.editorElsewhere(scriptId);
    }
    void suspend() override { m_client.markSuspended(); }
    void pushEdit(const Script &script) override
    {
        m_client.pushUpdate(script.id(), ScriptJson::encode(script));
    }
    QCoro::Task<> dispose() override
    {
        m_client.dispose();
        co_return;
    }

private:
    EditLeaseClient m_client;
};

/// Saves a member's change made under its pen: only while this computer
/// exchanges texts with the member, only as the text of that very id (so a
/// pen on one text cannot overwrite another), only over a text stored here
/// that is neither a read-only mirror nor a linked file on either side,
/// and with this computer's own pinned flag and collections. A text gone
/// here is not created again.
void savePenWrite(const std::shared_ptr<ScriptRepository> &repository, const QString &scriptId,
                  const QString &json)
{
    if (!repository)
        return;
    std::optional<Script> received = ScriptJson::tryDecode(json);
    if (!received || received->id() != scriptId)
        return;
    detach(
        [](std::shared_ptr<ScriptRepository> scripts, Script changed) -> QCoro::Task<> {
            const auto writable = [](const Script &script) {
                return !script.isReadOnlyMirror() && script.source() != ScriptSource::file;
            };
            auto reading = scripts->getScript(changed.id());
            const RepositoryResult<std::optional<Script>> stored = co_await reading;
            if (!stored.ok() || !*stored || !writable(**stored) || !writable(changed))
                co_return;
            auto saving = scripts->saveScript(changed.withLocalFlagsFrom(*stored));
            co_await saving;
        }(repository, *received),
        u"member edit save"_s);
}

class LeaseHostService final : public ChannelLeaseHost
{
public:
    LeaseHostService(EditLeaseHostSettings settings, std::shared_ptr<SharedLibrary> library)
        : m_send(settings.send), m_library(std::move(library)), m_host(std::move(settings))
    {
    }

    void handle(const SessionMessage &message) override
    {
        // A pen on an id that names no text here would guard nothing.
        if (const auto *request = std::get_if<EditLeaseRequest>(&message)) {
            if (!m_library->contains(request->id)) {
                m_send(EditLeaseDenied{.id = request->id, .by = {}});
                return;
            }
        }
        m_host.handle(message);
    }
    // The member's pens stay in the registry: the owner drops them when the
    // member leaves, not when it comes back on a new connection.
    void dispose() override { m_host.dispose(); }

private:
    Send m_send;
    std::shared_ptr<SharedLibrary> m_library;
    EditLeaseHost m_host;
};

} // namespace

MemberChannelServicesFactory sessionChannelServices(SessionChannelServicesSettings settings)
{
    if (!settings.library)
        settings.library = std::make_shared<SharedLibrary>();
    if (!settings.leases)
        settings.leases = std::make_shared<EditLeaseRegistry>(settings.wallClock);
    if (!settings.networkFolders)
        settings.networkFolders = [] { return false; };
    if (!settings.scripts)
        settings.scripts = settings.library->repository();
    auto source = std::make_shared<DesktopScriptMediaSource>(settings.library);
    return [settings, source](const MemberChannelContext &context) {
        const Send send = context.send;
        const std::function<bool()> linked = context.linkedNow
            ? context.linkedNow
            : std::function<bool()>([initially = context.linked] { return initially; });
        const auto mayRead = [linked, networkFolders = settings.networkFolders] {
            return linked() && networkFolders();
        };
        MemberChannelServices services;
        services.receiver = std::make_unique<ReceiverService>(send, settings.timers);
        services.proxyReceiver = std::make_unique<ProxyReceiverService>(send);
        services.offers = std::make_unique<OfferService>(
            OfferSenderSettings{.send = send, .source = source, .mayReadLibrary = mayRead});
        services.mirror = std::make_unique<MirrorService>(send);
        services.publisher = std::make_unique<PublisherService>(send);
        services.leaseClient = std::make_unique<LeaseClientService>(send, settings.timers);
        services.leaseHost = std::make_unique<LeaseHostService>(
            EditLeaseHostSettings{
                .memberName = context.name,
                .memberHolder = u"session:"_s + context.key,
                .onUpdate =
                    [scripts = settings.scripts, exchanges = settings.exchangesTexts, linked,
                     key = context.key](const QString &scriptId, const QString &json) {
                        if (exchanges ? exchanges(key) : linked())
                            savePenWrite(scripts, scriptId, json);
                    },
                .registry = settings.leases,
                .send = send,
                .mayEdit = linked,
                .timers = settings.timers,
            },
            settings.library);
        return services;
    };
}

} // namespace kestrovale
