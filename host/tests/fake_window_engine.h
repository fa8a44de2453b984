#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/engine_init.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// A secondary window's engine inside the test: it keeps what it was
/// started with, puts a root widget in its window and answers the control
/// relay with "ctl:" and the message. The test reaches its end of the
/// channel through `init.endpoint`.
class FakeWindowEngine final : public QObject
{
public:
    explicit FakeWindowEngine(const EngineInit &started, bool buildRoot = true) : init(started)
    {
        if (buildRoot)
            root = new QWidget(init.window);
        const QString id = init.arguments.value(0);
        init.endpoint->setMessageHandler(u"kestrovale/overlayctl/" + id,
                                         [](const QByteArray &message, ChannelEndpoint::Reply reply) {
                                             reply(QByteArray("ctl:") + message);
                                         });
        init.endpoint->setMessageHandler(u"kestrovale/windowbus/" + id,
                                         [this](const QByteArray &message, ChannelEndpoint::Reply reply) {
                                             busMessages.append(message);
                                             // The window's own answer, which the relay drops.
                                             reply(QByteArray("window-answer"));
                                         });
    }

    EngineInit init;
    QPointer<QWidget> root;
    QList<QByteArray> busMessages;
};

/// Starts fake window engines and keeps track of them.
struct FakeWindowEngines {
    QList<QPointer<FakeWindowEngine>> started;
    bool failing = false;
    bool buildRoot = true;

    std::function<std::unique_ptr<QObject>(const EngineInit &)> starter()
    {
        return [this](const EngineInit &init) -> std::unique_ptr<QObject> {
            if (failing)
                return nullptr;
            auto engine = std::make_unique<FakeWindowEngine>(init, buildRoot);
            started.append(engine.get());
            return engine;
        };
    }

    FakeWindowEngine *last() const { return started.isEmpty() ? nullptr : started.last().data(); }
    int alive() const
    {
        int count = 0;
        for (const auto &engine : started)
            count += engine ? 1 : 0;
        return count;
    }
};

} // namespace kestrovale::testing
