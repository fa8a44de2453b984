/*
 * Opens, closes and queries desktop windows by asking the host over a method channel, and keeps
 * the ids of those the host confirmed as open. Requests go out as value maps through one shared
 * call helper, which sorts the answers into a value, nothing, or a channel failure. The state sits
 * in a shared block, so a request still waiting for its answer can finish after the object is
 * gone. In the other direction the host reports close requests and display changes through a
 * handler on the same channel.
 */
#include "kestrovale/windows/native_desktop_windows.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The four numbers of a rectangle of the host (logical pixels).
std::optional<QRectF> rectangleOf(const Value &map)
{
    const auto x = map[u"x"].asDouble();
    const auto y = map[u"y"].asDouble();
    const auto width = map[u"width"].asDouble();
    const auto height = map[u"height"].asDouble();
    // These test whether each number is present, not whether it is zero: x = 0 is accepted, a
    // missing or non-numeric entry refuses the whole rectangle.
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}

/// Only the truth value true counts: a host's 1 is not true.
bool isTrue(const Value &value)
{
    return value.asBool().value_or(false);
}

} // namespace

// Shared with the running coroutines. Each request takes its own reference before it waits,
// because call and diagnostic use this block after the wait.
struct NativeDesktopWindows::Private {
    QPointer<AppEngine> engine;
    MethodChannel channel;
    std::function<QStringList()> themeArguments;
    /// Opening order; ids are few, so a list is enough.
    QStringList open;

    /// What a call answered, or none where nothing serves the channel or
    /// the host answered an error (told on the diagnostics); a failure of
    /// the channel itself is the error.
    QCoro::Task<Result<std::optional<Value>, MethodResult>> call(QString method, Value arguments,
                                                                 QString what)
    {
        const auto calling = channel.invoke(method, std::move(arguments));
        const MethodResult result = co_await calling;
        switch (result.kind()) {
        case MethodResult::Kind::ok:
            co_return std::optional<Value>(result.value());
        case MethodResult::Kind::missing:
            co_return std::optional<Value>{};
        case MethodResult::Kind::platformError:
            // A host error is reported here and then looks like no answer, so callers don't report
            // it a second time.
            diagnostic(u"DesktopWindows."_s + what + u" failed: "_s + result.message());
            co_return std::optional<Value>{};
        case MethodResult::Kind::failed:
            break;
        }
        // Only a failed result gets here, and it becomes the error side of the returned Result.
        co_return result;
    }

    void diagnostic(const QString &line) const
    {
        if (engine)
            engine->diagnostic(line);
    }
};

NativeDesktopWindows::NativeDesktopWindows(AppEngine &engine, std::function<QStringList()> themeArguments)
    : d(std::make_shared<Private>(Private{.engine = &engine,
                                          .channel = engine.channel(channelName.toString()),
                                          .themeArguments = std::move(themeArguments),
                                          .open = {}}))
{
    // The channel keeps the handler, so it must not hold the object by a plain pointer. With the
    // object gone it answers as if nothing served the call.
    const QPointer<NativeDesktopWindows> self = this;
    d->channel.setMethodCallHandler([self](MethodCall call) -> QCoro::Task<MethodResult> {
        if (!self)
            co_return MethodResult::missing();
        if (call.method == u"onCloseRequested") {
            const std::optional<QString> id = call.arguments[u"id"].asText();
            // A request without a text id closes nothing but is still answered with ok, as is a
            // method name not handled here.
            if (id) {
                const auto closing = self->closeWindow(*id);
                co_await closing;
            }
        } else if (call.method == u"onDisplaysChanged") {
            Q_EMIT self->displaysChanged();
        }
        co_return MethodResult::ok();
    });
}

NativeDesktopWindows::~NativeDesktopWindows()
{
    // An empty handler takes the place of the one set in the constructor, so no further host calls
    // are routed to this object.
    d->channel.setMethodCallHandler({});
}

bool NativeDesktopWindows::isOpen(const QString &id) const
{
    return d->open.contains(id);
}

QStringList NativeDesktopWindows::openIds() const
{
    return d->open;
}

QStringList NativeDesktopWindows::themeArguments() const
{
    return d->themeArguments ? d->themeArguments() : QStringList{};
}

Value NativeDesktopWindows::openRequest(const QString &id, const QString &kind, const QStringList &arguments,
                                        const WindowConfig &config)
{
    ValueList items;
    for (const QString &item : arguments)
        items.append(item);
    // An unset minimum size or title is sent as a null value under its key, while an unset display
    // leaves its key out altogether.
    ValueMap map{{u"id"_s, id},
                 {u"kind"_s, kind},
                 {u"args"_s, Value(std::move(items))},
                 {u"width"_s, double(config.size.width())},
                 {u"height"_s, double(config.size.height())},
                 {u"minWidth"_s, config.minimumSize ? Value(double(config.minimumSize->width())) : Value()},
                 {u"minHeight"_s, config.minimumSize ? Value(double(config.minimumSize->height())) : Value()},
                 {u"title"_s, config.title ? Value(*config.title) : Value()},
                 {u"resizable"_s, config.resizable},
                 {u"borderless"_s, config.borderless},
                 {u"alwaysOnTop"_s, config.alwaysOnTop}};
    if (config.display)
        map.append({u"display"_s, *config.display});
    return Value(std::move(map));
}

QCoro::Task<void> NativeDesktopWindows::openWindow(QStringList arguments, WindowConfig config, QString id,
                                                   QString kind)
{
    // An id that is already open is left alone: the new arguments and config are not sent to the
    // host.
    if (isOpen(id))
        co_return;
    const std::shared_ptr<Private> state = d;
    const QPointer<NativeDesktopWindows> self = this;
    // The theme arguments are read at the moment of opening and follow the caller's own, so each
    // window starts with the theme of that moment.
    const Value request = openRequest(id, kind, arguments + themeArguments(), config);
    const auto calling = state->call(u"openWindow"_s, request, u"openWindow("_s + id + u")"_s);
    const auto answered = co_await calling;
    if (!answered) {
        state->diagnostic(u"DesktopWindows.openWindow("_s + id + u") failed: "_s + answered.error().text());
        co_return;
    }
    // The checks go in this order because the object may have been destroyed during the wait, and
    // because the inner value may be read only when there is one. Anything but a plain true leaves
    // the id unlisted.
    if (!self || !*answered || !isTrue(**answered))
        co_return;
    // Two overlapping opens of one id both ask the host; one entry is kept.
    if (!state->open.contains(id)) {
        state->open.append(id);
        Q_EMIT self->changed();
    }
}

QCoro::Task<void> NativeDesktopWindows::closeWindow(QString id)
{
    // The id leaves the list before the host is asked. A close request the host sends back for the
    // same window then finds nothing to remove and ends here, and isOpen is false even if the host
    // call fails.
    if (!d->open.removeOne(id))
        co_return;
    // Taken before the signal, since a slot may destroy this object. From here on only the shared
    // state and the id parameter are used.
    const std::shared_ptr<Private> state = d;
    Q_EMIT changed();
    const auto calling = state->call(u"closeWindow"_s, Value::map({{u"id"_s, id}}),
                                     u"closeWindow("_s + id + u")"_s);
    const auto answered = co_await calling;
    if (!answered)
        state->diagnostic(u"DesktopWindows.closeWindow("_s + id + u") failed: "_s + answered.error().text());
}

QCoro::Task<Result<void, MethodResult>> NativeDesktopWindows::makeOrdinary(QString id)
{
    // A window that isn't open counts as success, and so does a host that answers with an error or
    // doesn't serve the call. Only a failure of the channel reaches the caller as an error.
    if (!isOpen(id))
        co_return Result<void, MethodResult>{};
    const std::shared_ptr<Private> state = d;
    const auto calling = state->call(u"makeOrdinary"_s, Value::map({{u"id"_s, id}}),
                                     u"makeOrdinary("_s + id + u")"_s);
    const auto answered = co_await calling;
    if (!answered)
        co_return answered.error();
    co_return Result<void, MethodResult>{};
}

std::optional<DesktopWindowPlacement> NativeDesktopWindows::placementOfValue(const Value &answer)
{
    if (!answer.isMap())
        return std::nullopt;
    const std::optional<QRectF> bounds = rectangleOf(answer);
    if (!bounds)
        return std::nullopt;
    std::optional<QString> display = answer[u"display"].asText();
    // An empty display id is turned into none, so callers have one case to test for an unknown
    // display.
    if (display && display->isEmpty())
        display.reset();
    return DesktopWindowPlacement{.display = display, .bounds = *bounds, .fills = isTrue(answer[u"fills"])};
}

QCoro::Task<Result<std::optional<DesktopWindowPlacement>, MethodResult>> NativeDesktopWindows::placementOf(
    QString id)
{
    using Answer = std::optional<DesktopWindowPlacement>;
    // Three outcomes: an error when the channel fails, none when the window isn't open or the host
    // gives no usable map, and otherwise the placement.
    if (!isOpen(id))
        co_return Answer{};
    const std::shared_ptr<Private> state = d;
    const auto calling = state->call(u"windowPlacement"_s, Value::map({{u"id"_s, id}}),
                                     u"placementOf("_s + id + u")"_s);
    const auto answered = co_await calling;
    if (!answered)
        co_return answered.error();
    if (!*answered)
        co_return Answer{};
    co_return placementOfValue(**answered);
}

std::optional<DesktopDisplay> NativeDesktopWindows::displayOf(const Value &entry)
{
    if (!entry.isMap())
        return std::nullopt;
    const std::optional<QString> id = entry[u"id"].asText();
    const std::optional<QRectF> bounds = rectangleOf(entry);
    // A display needs an id and a full rectangle. A missing name is tolerated and becomes an empty
    // text.
    if (!id || id->isEmpty() || !bounds)
        return std::nullopt;
    return DesktopDisplay{.id = *id,
                          .name = entry[u"name"].asText().value_or(QString()).trimmed(),
                          .bounds = *bounds,
                          .main = isTrue(entry[u"main"]),
                          .builtIn = isTrue(entry[u"builtIn"])};
}

QCoro::Task<Result<std::optional<QList<DesktopDisplay>>, MethodResult>> NativeDesktopWindows::listDisplays()
{
    using Answer = std::optional<QList<DesktopDisplay>>;
    const std::shared_ptr<Private> state = d;
    const auto calling = state->call(u"listDisplays"_s, Value(), u"listDisplays"_s);
    const auto answered = co_await calling;
    if (!answered)
        co_return answered.error();
    // None means the host could not tell its displays, which differs from an empty list, where it
    // answered but no entry was usable.
    if (!*answered || (*answered)->isNull())
        co_return Answer{};
    QList<DesktopDisplay> displays;
    // An entry that can't be read is skipped alone. Of three entries with one lacking its width,
    // two displays are returned in host order.
    for (const Value &entry : (*answered)->asList())
        if (auto display = displayOf(entry))
            displays.append(std::move(*display));
    co_return Answer(std::move(displays));
}

} // namespace kestrovale
