// Quits with a message still on its way over the host channel: the
// application drops the posted delivery while it is destroyed, which drops
// the sender's pending answer. The program must end, not hang.
#include "kestrovale/engine/channel_endpoint.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <memory>

int main(int argc, char **argv)
{
    using namespace kestrovale;
    auto [engineEnd, hostEnd] = ChannelEndpoint::makePair();
    {
        QCoreApplication app(argc, argv);
        hostEnd->setMessageHandler(QStringLiteral("kestrovale/any"),
                                   [](const QByteArray &, ChannelEndpoint::Reply reply) {
                                       reply(QByteArray("x"));
                                   });
        // Sent, never delivered: the loop does not run before the application goes.
        [[maybe_unused]] auto sending = engineEnd->send(QStringLiteral("kestrovale/any"), QByteArray("ping"));
    }
    return 0;
}
