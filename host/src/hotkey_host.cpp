#include "kestrovale/host/hotkey_host.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "channel_calls.h"

using namespace Qt::StringLiterals;

namespace kestrovale::host {

struct HotkeyHost::Private {
    std::shared_ptr<ChannelEndpoint> mainEnd;
    std::unique_ptr<GlobalKeyGrabber> grabber;
    std::map<int, QString> registered;

    MethodChannel channel() const { return MethodChannel(mainEnd, channelName.toString()); }

    void releaseAll()
    {
        for (const auto &[numeric, id] : registered)
            grabber->release(numeric);
        registered.clear();
    }

    Value setBindings(const Value &arguments)
    {
        // The app sends every global binding each time: the old ones go
        // first, and the numbers start again.
        releaseAll();
        ValueMap result;
        const auto answer = [&result](const QString &id, bool ok) {
            for (ValueEntry &entry : result) {
                if (entry.first == id) {
                    entry.second = ok;
                    return;
                }
            }
            result.append({id, ok});
        };
        int nextId = 1;
        for (const Value &binding : arguments[u"bindings"].asList()) {
            const auto id = binding[u"id"].asText();
            if (!id)
                continue;
            // A 64-bit number keeps its low 32 bits.
            const int keyCode = int(quint32(binding[u"keyCode"].asInt().value_or(0)));
            const int modifiers = int(quint32(binding[u"modifiers"].asInt().value_or(0)));
            const bool ok = keyCode != 0 && grabber->grab(nextId, keyCode, modifiers);
            if (ok)
                registered[nextId++] = *id;
            answer(*id, ok);
        }
        return Value(std::move(result));
    }

    void pressed(int numeric)
    {
        const auto found = registered.find(numeric);
        if (found == registered.end())
            return;
        detach(callWithoutWaiting(channel(), u"hotKeyPressed"_s, Value::map({{u"id"_s, found->second}})),
               u"hotKeyPressed"_s);
    }
};

HotkeyHost::HotkeyHost(std::shared_ptr<ChannelEndpoint> mainEnd, std::unique_ptr<GlobalKeyGrabber> grabber)
    : d(std::make_unique<Private>())
{
    d->mainEnd = std::move(mainEnd);
    d->grabber = grabber ? std::move(grabber) : makeSystemKeyGrabber();
    Private *host = d.get();
    d->grabber->onPressed = [host](int numeric) { host->pressed(numeric); };
    d->channel().setMethodCallHandler([host](MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == u"setBindings")
            co_return MethodResult::ok(host->setBindings(call.arguments));
        if (call.method == u"clearBindings") {
            host->releaseAll();
            co_return MethodResult::ok();
        }
        co_return MethodResult::missing();
    });
}

HotkeyHost::~HotkeyHost()
{
    d->channel().setMethodCallHandler({});
    d->releaseAll();
    d->grabber->onPressed = {};
}

std::map<int, QString> HotkeyHost::registered() const
{
    return d->registered;
}

} // namespace kestrovale::host
