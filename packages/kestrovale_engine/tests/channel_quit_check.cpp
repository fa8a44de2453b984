// Quits with a message still on its way over the host channel: the
// application drops the posted delivery while it is destroyed, which drops
// the sender's pending answer. The program must end, not hang, and the send
// must end once its line goes, so that its waiter unwinds: exit code 1 when
// it never ended (and, in the sanitized tree, a leak of its frame).
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/detach.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <cstdio>
#include <memory>

namespace {

QCoro::Task<void> noteEnd(QCoro::Task<std::optional<QByteArray>> sending, bool &ended)
{
    co_await sending;
    ended = true;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace kestrovale;
    bool ended = false;
    {
        auto [engineEnd, hostEnd] = ChannelEndpoint::makePair();
        {
            QCoreApplication app(argc, argv);
            hostEnd->setMessageHandler(QStringLiteral("kestrovale/any"),
                                       [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                           reply(QByteArray("x"));
                                       });
            // Sent, never delivered: the loop does not run before the application goes.
            detach(noteEnd(engineEnd->send(QStringLiteral("kestrovale/any"), QByteArray("ping")), ended));
        }
        if (ended) {
            std::fputs("the send ended while the application went\n", stderr);
            return 1;
        }
    }
    if (!ended) {
        std::fputs("the send the quit cut off never ended\n", stderr);
        return 1;
    }
    return 0;
}
