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

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Send = std::function<void(const SessionMessage &message)>;

class ReceiverService final : public ChannelService
{
public:
    ReceiverService(Send send, std::shared_ptr<TimerSource> timers)
        : m_receiver(std::make_shared<MediaTransferReceiver>(
            MediaTransferReceiverSettings{.send = std::move(send), .timers = std::move(timers)}))
    {
    }
    ~ReceiverService() override { m_receiver->close(); }

    std::weak_ptr<MediaTransferReceiver> receiver() const { return m_receiver; }
    void handle(const SessionMessage &message) override { m_receiver->handle(message); }
    void channelClosed() override { m_receiver->close(); }

private:
    std::shared_ptr<MediaTransferReceiver> m_receiver;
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
        return m_sender.offer({DesktopScriptMediaSource::itemOf(script)});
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
    }

    void handle(const SessionMessage &message) override { m_client.handle(message); }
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

/// Saves a member's change to a text of the library: only when the JSON is
/// a script of that very id, so a pen on one text cannot overwrite another.
void saveUpdate(const std::shared_ptr<SharedLibrary> &library, const QString &scriptId, const QString &json)
{
    if (!library->contains(scriptId) || !library->repository())
        return;
    std::optional<Script> script = ScriptJson::tryDecode(json);
    if (!script || script->id() != scriptId)
        return;
    detach(
        [](std::shared_ptr<ScriptRepository> repository, Script changed) -> QCoro::Task<> {
            auto saving = repository->saveScript(std::move(changed));
            co_await saving;
        }(library->repository(), *script),
        u"member edit save"_s);
}

class LeaseHostService final : public ChannelLeaseHost
{
public:
    LeaseHostService(EditLeaseHostSettings settings, std::shared_ptr<SharedLibrary> library)
        : m_send(settings.send), m_holder(settings.memberHolder), m_registry(settings.registry),
          m_library(std::move(library)), m_host(std::move(settings))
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
    // The member's pens go with its channel, so its texts are free again.
    void dispose() override
    {
        m_host.dispose();
        m_registry->dropPeer(m_holder);
    }

private:
    Send m_send;
    QString m_holder;
    std::shared_ptr<EditLeaseRegistry> m_registry;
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
        auto receiver = std::make_unique<ReceiverService>(send, settings.timers);
        if (settings.onReceiver)
            settings.onReceiver(context, receiver->receiver());
        services.receiver = std::move(receiver);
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
                    [library = settings.library](const QString &scriptId, const QString &json) {
                        saveUpdate(library, scriptId, json);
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
