#pragma once
// The hub's ways of dialling out, played by the test in virtual time: each
// dial is written down, waits as long as the test says and then gives an
// in-memory transport whose far side the test scripts, or an error.
#include "kestrovale/connectivity/client_dialers.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "kestrovale/session/testing/fake_session_transport.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::testing {

class ScriptedDialers
{
public:
    /// How one kind of dial goes.
    struct Answer {
        std::chrono::microseconds after{0};
        /// None: a transport opens.
        std::optional<QString> error;
        /// The far side's farewell to the first hello; none: it stays silent.
        std::optional<QString> farewell;
        /// The LAN channel of the far side; none: a relay leg.
        std::optional<QString> channel = QStringLiteral("chan-far");
    };

    explicit ScriptedDialers(std::shared_ptr<TimerSource> timers) : m_timers(std::move(timers)) {}

    Answer lan;
    Answer relay;
    /// Each dial as "lan <url>" or "relay <room>", in order.
    std::shared_ptr<QStringList> dials = std::make_shared<QStringList>();
    /// What every opened transport was asked, in the order they opened.
    std::shared_ptr<std::vector<std::shared_ptr<const FakeTransportLog>>> opened
        = std::make_shared<std::vector<std::shared_ptr<const FakeTransportLog>>>();
    /// Called with each transport as it opens, before the hub has it.
    std::function<void(FakeSessionTransport &)> onOpened;

    ClientDialers dialers()
    {
        return ClientDialers{
            .lanRedialing =
                [this](QUrl url, std::chrono::milliseconds timeout) {
                    dials->append(u"lan "_qs + url.toString());
                    Answer answer = lan;
                    // The redialling client gives up by itself at its time-out.
                    if (answer.after > timeout) {
                        answer.after = timeout;
                        answer.error = u"timed out"_qs;
                    }
                    return dial(answer);
                },
            .lanOnce =
                [this](QUrl url) {
                    dials->append(u"lan "_qs + url.toString());
                    return dial(lan);
                },
            .relayMember =
                [this](QUrl room, QString) {
                    dials->append(u"relay "_qs + room.toString());
                    return dial(relay);
                },
        };
    }

private:
    QCoro::Task<OpenedTransport> dial(Answer answer)
    {
        const std::shared_ptr<TimerSource> timers = m_timers;
        const auto openedLogs = opened;
        const auto whenOpened = onOpened;
        if (answer.after > std::chrono::microseconds(0)) {
            auto waiting = delay(*timers, answer.after);
            co_await waiting;
        }
        if (answer.error)
            co_return *answer.error;
        auto transport = std::make_unique<FakeSessionTransport>();
        openedLogs->push_back(transport->log());
        FakeSessionTransport *far = transport.get();
        if (answer.farewell) {
            transport->onSent = [far, farewell = *answer.farewell](const FakeSessionTransport::Sent &sent) {
                if (std::holds_alternative<SessionHello>(sent.message))
                    far->deliverFrom(u"host"_qs, SessionBye{farewell});
            };
        }
        if (whenOpened)
            whenOpened(*transport);
        // The far side comes up once the hub listens, as a socket's would.
        timers->singleShot(std::chrono::milliseconds(1), [far = QPointer(far), channel = answer.channel] {
            if (far)
                far->connectPeer(u"host"_qs, channel);
        });
        co_return OpenedTransport(std::unique_ptr<SessionTransport>(std::move(transport)));
    }

    std::shared_ptr<TimerSource> m_timers;
};

} // namespace kestrovale::testing
