/*
 * Gets strip and prompter settings written by the main window when it is there to do it. One side
 * offers a change over a method channel; the other, set up by StripKeeper on the main engine,
 * checks it and writes it to its preferences. The answer decides who writes: ok means the change
 * is taken, even if it was dropped, while a missing method or a platform error leaves it to the
 * sender. For look, overlay and frame the sender then writes into its own preferences.
 */
#include "kestrovale/read/strip_keeper.h"

#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/windows/overlay_frame_store.h"
#include "kestrovale/windows/strip_look_store.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// True once the main window took the change; false where nothing serves
/// the channel or an error was answered; a failure of the channel itself
/// is the error.
QCoro::Task<Result<bool, MethodResult>> offer(MethodChannel channel, QString method, Value arguments)
{
    const auto calling = channel.invoke(std::move(method), std::move(arguments));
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

// Offers and no more: unlike the other keep functions it writes nothing itself, so on false the
// settings are still unsaved and the caller has to deal with them.
QCoro::Task<Result<bool, MethodResult>> StripKeeper::keepDisplay(AppEngine &engine, Value settings,
                                                                 std::optional<QString> scope)
{
    ValueMap arguments{{u"settings"_s, std::move(settings)}};
    // Left out when there is none, so serveDisplay finds no text under "scope" and hands the store
    // an empty optional.
    if (scope)
        arguments.append({u"scope"_s, *scope});
    return offer(engine.channel(channelName.toString()), u"keepDisplay"_s, Value(std::move(arguments)));
}

namespace {

/// Offers the change; when nothing took it, writes it here with `writeHere`.
template <typename Write>
QCoro::Task<Result<void, MethodResult>> keepOrWrite(QPointer<AppEngine> engine, QString method,
                                                    Value arguments, Write writeHere)
{
    // With no engine there is neither a channel nor preferences, and the change is dropped without
    // an error.
    if (!engine)
        co_return Result<void, MethodResult>{};
    // Copied for the diagnostic below, because `method` is moved into the offer.
    const QString what = method;
    const auto offering = offer(engine->channel(StripKeeper::channelName.toString()), std::move(method),
                                std::move(arguments));
    const Result<bool, MethodResult> offered = co_await offering;
    // A failed channel does not say whether the change was taken, so it goes back as the error and
    // nothing is written here.
    if (!offered)
        co_return offered.error();
    if (*offered || !engine)
        co_return Result<void, MethodResult>{};
    const auto writing = writeHere(engine->preferences());
    const PreferenceWrite written = co_await writing;
    // A failed local write is reported to the diagnostics alone; the caller still gets success.
    if (!written && engine)
        engine->diagnostic(u"[striphost] "_s + what + u" written here failed: "_s
                           + written.error().message());
    co_return Result<void, MethodResult>{};
}

} // namespace

QCoro::Task<Result<void, MethodResult>> StripKeeper::keepLook(AppEngine &engine, StripLook look)
{
    // The lambda captures the look by value, because it runs after the offer has been answered,
    // when this function has long returned.
    return keepOrWrite(&engine, u"keepLook"_s, Value::map({{u"look"_s, StripLookStore::toValue(look)}}),
                       [look](PreferenceStore preferences) {
                           return StripLookStore::save(preferences, look);
                       });
}

QCoro::Task<Result<void, MethodResult>> StripKeeper::keepOverlay(AppEngine &engine, bool on)
{
    return keepOrWrite(&engine, u"keepOverlay"_s, Value::map({{u"on"_s, on}}),
                       [on](PreferenceStore preferences) {
                           return StripLookStore::saveOverlay(preferences, on);
                       });
}

QCoro::Task<Result<void, MethodResult>> StripKeeper::keepFrame(AppEngine &engine, QRectF frame,
                                                               QString displayId)
{
    const OverlayFrameStore store = OverlayFrameStore::strip();
    // The frame's key travels along, so that the main window writes under the same key as the
    // local write would.
    Value arguments = Value::map({{u"display"_s, displayId},
                                  {u"frameKey"_s, store.frameKey()},
                                  {u"x"_s, frame.x()},
                                  {u"y"_s, frame.y()},
                                  {u"width"_s, frame.width()},
                                  {u"height"_s, frame.height()}});
    return keepOrWrite(&engine, u"keepFrame"_s, std::move(arguments),
                       [store, frame, displayId](PreferenceStore preferences) {
                           return store.saveIn(preferences, frame, displayId);
                       });
}

StripKeeper::StripKeeper(AppEngine &mainEngine) : m_engine(&mainEngine)
{
    // The handler captures the engine pointer and not `this`; a call still being served does not
    // depend on the keeper's lifetime.
    QPointer<AppEngine> engine = m_engine;
    mainEngine.channel(channelName.toString()).setMethodCallHandler([engine](MethodCall call) {
        return StripKeeper::serve(engine, std::move(call));
    });
}

StripKeeper::~StripKeeper()
{
    // An empty handler takes the channel out of service. The engine may already be gone, and then
    // there is nothing to undo.
    if (m_engine)
        m_engine->channel(channelName.toString()).setMethodCallHandler({});
}

// The same handling as for a call from the channel, for a caller that has the keeper at hand.
QCoro::Task<MethodResult> StripKeeper::keep(MethodCall call) const
{
    return serve(m_engine, std::move(call));
}

QCoro::Task<MethodResult> StripKeeper::serve(QPointer<AppEngine> engine, MethodCall call)
{
    if (call.method == u"keepDisplay")
        return serveDisplay(std::move(engine), std::move(call.arguments));
    if (call.method == u"keepLook" || call.method == u"keepOverlay" || call.method == u"keepFrame")
        return serveStrip(std::move(engine), std::move(call));
    // Answered as missing, which `offer` turns into false, so the sender keeps the change itself.
    // The lambda is there because serve is no coroutine and must still return a task; having no
    // captures, it leaves nothing dangling once the temporary is gone.
    return []() -> QCoro::Task<MethodResult> { co_return MethodResult::missing(); }();
}

QCoro::Task<MethodResult> StripKeeper::serveStrip(QPointer<AppEngine> engine, MethodCall call)
{
    // Ok in both cases: the sender takes the change for kept and does not write it.
    if (!engine || !call.arguments.isMap())
        co_return MethodResult::ok();
    const Value &arguments = call.arguments;
    // Notes the reason and answers ok, so a malformed change is dropped on both sides. It uses
    // `engine` unchecked and is therefore called only before the co_await below.
    const auto ignored = [&](const QString &why) {
        engine->diagnostic(u"[striphost] "_s + call.method + u" "_s + why + u", ignored"_s);
        return MethodResult::ok();
    };
    // Filled by exactly one branch; the branches that refuse the call return before they get here.
    std::optional<QCoro::Task<PreferenceWrite>> writing;
    if (call.method == u"keepLook") {
        const std::optional<StripLook> look = StripLookStore::fromValue(arguments[u"look"]);
        if (!look)
            co_return ignored(u"without a look map"_s);
        writing.emplace(StripLookStore::save(engine->preferences(), *look));
    } else if (call.method == u"keepOverlay") {
        const std::optional<bool> on = arguments[u"on"].asBool();
        if (!on)
            co_return ignored(u"without a boolean \"on\""_s);
        writing.emplace(StripLookStore::saveOverlay(engine->preferences(), *on));
    } else {
        const std::optional<QString> display = arguments[u"display"].asText();
        if (!display)
            co_return ignored(u"without a display"_s);
        const auto x = arguments[u"x"].asDouble();
        const auto y = arguments[u"y"].asDouble();
        const auto width = arguments[u"width"].asDouble();
        const auto height = arguments[u"height"].asDouble();
        // Answered as an error: the sender still holds the frame and keeps it itself.
        if (!x || !y || !width || !height)
            co_return MethodResult::platformError(u"bad-args"_s, u"keepFrame needs x, y, width and height"_s);
        // The key comes from another window: it names a frame store
        // ("....frame"), never another of the main window's preferences.
        const QString frameKey = arguments[u"frameKey"].asText().value_or(QString());
        // "reader.frame" would pass, while "theme" is answered ok and written nowhere. An absent
        // key, or one that is not text, reads as empty and stands for the strip's own frame.
        if (!frameKey.isEmpty() && !frameKey.endsWith(u".frame"))
            co_return ignored(u"for a key that is no frame store's"_s);
        const OverlayFrameStore store(frameKey.isEmpty() ? OverlayFrameStore::stripFrameKey.toString()
                                                         : frameKey);
        writing.emplace(store.saveIn(engine->preferences(), QRectF(*x, *y, *width, *height), *display));
    }
    const PreferenceWrite written = co_await *writing;
    // The engine is asked again because it may have gone during the write. A failed write is still
    // answered with ok, so the sender does not try its own.
    if (!written && engine)
        engine->diagnostic(u"[striphost] "_s + call.method + u" write failed: "_s
                           + written.error().message());
    co_return MethodResult::ok();
}

QCoro::Task<MethodResult> StripKeeper::serveDisplay(QPointer<AppEngine> engine, Value arguments)
{
    if (!engine)
        co_return MethodResult::ok();
    // Refers into `arguments`, which lives in the coroutine's frame and so stays valid across the
    // await.
    const Value &settingsJson = arguments[u"settings"];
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
    // The scope picks where the store keeps the settings; without a text there the store gets an
    // empty optional.
    const PrompterDisplayStore store(engine.data(), arguments[u"scope"].asText());
    const auto writing = store.saveIn(engine->preferences(), *settings);
    const PreferenceWrite written = co_await writing;
    if (!written && engine)
        engine->diagnostic(u"[striphost] keepDisplay write failed: "_s + written.error().message());
    co_return MethodResult::ok();
}

} // namespace kestrovale
