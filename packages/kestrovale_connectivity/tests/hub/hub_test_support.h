#pragma once

// What the hub's tests share: joining the in-memory LAN leg with a real
// proof, and channel services that write down what they are asked.

#include "kestrovale/connectivity/member_channel_services.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace kestrovale::testing {

/// The wire tag of a message.
inline QString tagOf(const SessionMessage &message)
{
    // Each alternative of the variant needs a tag with toString(), so a message type without one
    // does not compile here.
    return std::visit([](const auto &held) { return held.tag.toString(); }, message);
}

/// A member of the in-memory LAN leg that says hello as `deviceId` and
/// proves `credential` (the PIN, or its token at `place`) as a real joiner
/// does; its welcome, or none when it was turned away.
inline std::optional<SessionWelcome> joinInMemory(HubFixture &fixture, const QString &peer,
                                                  const QString &deviceId, const QString &credential,
                                                  SessionRole role = SessionRole::controller,
                                                  LanCredentialPlace place = LanCredentialPlace::pin)
{
    // The leg is used through a reference from here on, so the fixture needs its in-memory leg up
    // before this is called.
    FakeLanHostLeg &lan = *fixture.lan();
    const auto answered = [&] {
        return !lan.sentOf<SessionWelcome>(peer).isEmpty() || !lan.sentOf<SessionBye>(peer).isEmpty();
    };
    // The leg keeps what it sent to each peer, so a peer that joins again may still have its
    // earlier welcome on record. With one on record, only a second counts as the answer to this
    // join.
    const qsizetype welcomesBefore = lan.sentOf<SessionWelcome>(peer).size();
    lan.connectPeer(peer);
    // The proof is tied to a channel name made from the peer, "chan-p" for peer "p", and to the
    // device id, which has to be the one the hello gives.
    std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-"_qs + peer, credential, place, deviceId);
    if (!proof)
        return std::nullopt;
    // The hello carries the proof's own share in pk, which the host needs for its half of the
    // exchange. A joiner without an id sends an empty name too.
    lan.receive(peer,
                SessionHello{.version = sessionProtocolVersion,
                             .id = deviceId,
                             .name = deviceId.isEmpty() ? QString() : u"Device "_qs + deviceId,
                             .role = role,
                             .kind = DeviceKind::phone,
                             .pk = proof->share()});
    // A host may answer without a challenge, by turning the peer away for instance. Waiting for
    // that as well ends the join at once instead of stepping on to the limit.
    if (!fixture.stepUntil([&] { return !lan.sentOf<SessionAuthChallenge>(peer).isEmpty() || answered(); }))
        return std::nullopt;
    const QList<SessionAuthChallenge> challenges = lan.sentOf<SessionAuthChallenge>(peer);
    // The wait ended on a welcome or a bye, so there is nothing to prove against.
    if (challenges.isEmpty())
        return std::nullopt;
    // The confirmations are worked out from the host's shares in the newest challenge. Neither the
    // PIN nor the token itself is sent.
    const std::optional<QStringList> confirmations = proof->confirm(challenges.last().shares);
    if (!confirmations)
        return std::nullopt;
    lan.receive(peer, SessionAuthConfirm{.confirmations = *confirmations});
    if (!fixture.stepUntil([&] {
            return lan.sentOf<SessionWelcome>(peer).size() > welcomesBefore
                || !lan.sentOf<SessionBye>(peer).isEmpty();
        }))
        return std::nullopt;
    const QList<SessionWelcome> welcomes = lan.sentOf<SessionWelcome>(peer);
    // A bye ends the wait too, so the count decides: no welcome beyond the earlier ones means the
    // peer was turned away.
    if (welcomes.size() <= welcomesBefore)
        return std::nullopt;
    return welcomes.last();
}

/// Channel services that write one line per call into a shared log:
/// "<key> <service> <tag>" for each message handled, and "<key> <service>
/// <what>" for the rest (start, stop, close, suspend, dispose, offer,
/// edit).
class ServiceLog
{
public:
    // Held by shared_ptr, as are the two tables below, because the factory and the services write
    // to it from inside the hub. Copies of a ServiceLog share the same log.
    std::shared_ptr<QStringList> lines = std::make_shared<QStringList>();
    /// The library sink of each key's mirror, to play a library list.
    std::shared_ptr<QHash<QString, ChannelMirror *>> mirrors
        = std::make_shared<QHash<QString, ChannelMirror *>>();
    /// Every list each key's publisher was given, in order.
    std::shared_ptr<QHash<QString, QList<QList<LibraryEntry>>>> published
        = std::make_shared<QHash<QString, QList<QList<LibraryEntry>>>>();

    // The closure captures the three shared lists and not this, so it can outlive the ServiceLog
    // that made it.
    MemberChannelServicesFactory factory() const
    {
        return [lines = lines, mirrors = mirrors,
                published = published](const MemberChannelContext &context) {
            MemberChannelServices services;
            services.receiver = std::make_unique<Logged<ChannelReceiver>>(lines, context.key, u"receiver"_qs);
            services.proxyReceiver = std::make_unique<Logged<ChannelProxyReceiver>>(lines, context.key,
                                                                                    u"proxy"_qs);
            services.offers = std::make_unique<Offers>(lines, context.key);
            auto mirror = std::make_unique<Mirror>(lines, context.key);
            // The raw pointer has to be taken before the move below, which leaves the unique_ptr
            // empty.
            mirrors->insert(context.key, mirror.get());
            services.mirror = std::move(mirror);
            services.publisher = std::make_unique<Publisher>(lines, context.key, published);
            services.leaseClient = std::make_unique<LeaseClient>(lines, context.key);
            services.leaseHost = std::make_unique<LeaseHost>(lines, context.key);
            return services;
        };
    }
    /// The lines of one key, without the key.
    QStringList of(const QString &key) const
    {
        QStringList found;
        for (const QString &line : *lines)
            if (line.startsWith(key + u' '))
                found.append(line.mid(key.size() + 1));
        return found;
    }

private:
    // Gives any service interface a handle() that logs the message's tag. The fields are private
    // and note() is the one way to write, so each line keeps the same three parts.
    template <typename Base>
    class Logged : public Base
    {
    public:
        Logged(std::shared_ptr<QStringList> lines, QString key, QString name)
            : m_lines(std::move(lines)), m_key(std::move(key)), m_name(std::move(name))
        {
        }
        void handle(const SessionMessage &message) override { note(tagOf(message)); }

    protected:
        void note(const QString &what) const { m_lines->append(m_key + u' ' + m_name + u' ' + what); }

    private:
        std::shared_ptr<QStringList> m_lines;
        QString m_key;
        QString m_name;
    };
    class Offers final : public Logged<ChannelOffers>
    {
    public:
        Offers(std::shared_ptr<QStringList> lines, QString key)
            : Logged(std::move(lines), std::move(key), u"offers"_qs)
        {
        }
        // Accepts each script under the same id, "offer-1", so a test knows which id to answer
        // with. Two offers cannot be told apart by it.
        std::optional<QString> offerScript(const Script &script) override
        {
            note(u"offer "_qs + script.id());
            return u"offer-1"_qs;
        }
        QCoro::Task<> close() override
        {
            // A QCoro task starts running when it is called, so the line is in the log by the time
            // the caller holds the task, awaited or not.
            note(u"close"_qs);
            co_return;
        }
        void handle(const SessionMessage &message) override
        {
            // Logged first and passed on second, so the message's line stands ahead of any line
            // that the response sets off.
            Logged::handle(message);
            if (const auto *response = std::get_if<TransferOfferResponse>(&message))
                respond(*response);
        }
    };
    class Mirror final : public Logged<ChannelMirror>
    {
    public:
        Mirror(std::shared_ptr<QStringList> lines, QString key)
            : Logged(std::move(lines), std::move(key), u"mirror"_qs)
        {
        }
        void start() override { note(u"start"_qs); }
        QCoro::Task<> stop() override
        {
            note(u"stop"_qs);
            co_return;
        }
        void handle(const SessionMessage &message) override
        {
            Logged::handle(message);
            // A snapshot received from the member is handed on as its library, which is how a test
            // plays a list by message alone.
            if (const auto *snapshot = std::get_if<LibrarySnapshot>(&message))
                emitLibrary(snapshot->entries);
        }
    };
    class Publisher final : public Logged<ChannelPublisher>
    {
    public:
        Publisher(std::shared_ptr<QStringList> lines, QString key,
                  std::shared_ptr<QHash<QString, QList<QList<LibraryEntry>>>> published)
            : Logged(std::move(lines), key, u"publisher"_qs), m_key(std::move(key)),
              m_published(std::move(published))
        {
        }
        // Writes no line to the log: the lists are kept whole under the key, and the first update
        // creates the entry.
        void update(const QList<LibraryEntry> &entries) override { (*m_published)[m_key].append(entries); }

    private:
        QString m_key;
        std::shared_ptr<QHash<QString, QList<QList<LibraryEntry>>>> m_published;
    };
    class LeaseClient final : public Logged<ChannelLeaseClient>
    {
    public:
        LeaseClient(std::shared_ptr<QStringList> lines, QString key)
            : Logged(std::move(lines), std::move(key), u"leaseClient"_qs)
        {
        }
        void suspend() override { note(u"suspend"_qs); }
        // Script "s1" for key "p" is logged as "p leaseClient edit s1".
        void pushEdit(const Script &script) override { note(u"edit "_qs + script.id()); }
        QCoro::Task<> dispose() override
        {
            note(u"dispose"_qs);
            co_return;
        }
    };
    class LeaseHost final : public Logged<ChannelLeaseHost>
    {
    public:
        LeaseHost(std::shared_ptr<QStringList> lines, QString key)
            : Logged(std::move(lines), std::move(key), u"leaseHost"_qs)
        {
        }
        void dispose() override { note(u"dispose"_qs); }
    };
};

} // namespace kestrovale::testing
