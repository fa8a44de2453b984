#include "kestrovale/read/strip_keeper.h"

#include "kestrovale/read/prompter_display_store.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QCoro::Task<Result<bool, MethodResult>> offer(MethodChannel channel, Value arguments)
{
    const auto calling = channel.invoke(u"keepDisplay"_s, std::move(arguments));
    const MethodResult result = co_await calling;
    switch (result.kind()) {
    case MethodResult::Kind::ok:
        co_return true;
    case MethodResult::Kind::missing:
    case MethodResult::Kind::platformError:
        co_return false;
    case MethodResult::Kind::failed:
        break;
    }
    co_return result;
}

} // namespace

QCoro::Task<Result<bool, MethodResult>> StripKeeper::keepDisplay(AppEngine &engine, Value settings,
                                                                 std::optional<QString> scope)
{
    ValueMap arguments{{u"settings"_s, std::move(settings)}};
    if (scope)
        arguments.append({u"scope"_s, *scope});
    return offer(engine.channel(channelName.toString()), Value(std::move(arguments)));
}

StripKeeper::StripKeeper(AppEngine &mainEngine) : m_engine(&mainEngine)
{
    QPointer<AppEngine> engine = m_engine;
    mainEngine.channel(channelName.toString()).setMethodCallHandler([engine](MethodCall call) {
        return StripKeeper::serve(engine, std::move(call));
    });
}

StripKeeper::~StripKeeper()
{
    if (m_engine)
        m_engine->channel(channelName.toString()).setMethodCallHandler({});
}

QCoro::Task<MethodResult> StripKeeper::keep(MethodCall call) const
{
    return serve(m_engine, std::move(call));
}

QCoro::Task<MethodResult> StripKeeper::serve(QPointer<AppEngine> engine, MethodCall call)
{
    if (call.method != u"keepDisplay")
        co_return MethodResult::missing();
    if (!engine)
        co_return MethodResult::ok();
    const Value &settingsJson = call.arguments[u"settings"];
    if (!settingsJson.isMap()) {
        engine->diagnostic(u"[striphost] keepDisplay without a settings map, ignored"_s);
        co_return MethodResult::ok();
    }
    const std::optional<PrompterDisplaySettings> settings = PrompterDisplaySettings::fromJson(settingsJson);
    if (!settings) {
        // Taken and dropped: the display must not write them itself either.
        engine->diagnostic(u"[striphost] keepDisplay settings do not decode, ignored: "_s
                           + settingsJson.debugText());
        co_return MethodResult::ok();
    }
    const PrompterDisplayStore store(engine.data(), call.arguments[u"scope"].asText());
    const auto writing = store.saveIn(engine->preferences(), *settings);
    const PreferenceWrite written = co_await writing;
    if (!written && engine)
        engine->diagnostic(u"[striphost] keepDisplay write failed: "_s + written.error().message());
    co_return MethodResult::ok();
}

} // namespace kestrovale
