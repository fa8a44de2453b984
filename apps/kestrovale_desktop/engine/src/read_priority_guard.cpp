#include "kestrovale/desktop_engine/read_priority_guard.h"

#include "kestrovale/engine/detach.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QCoro::Task<void> ask(MethodChannel channel, QString method, Value arguments,
                      std::function<void(const QString &)> diagnostic, QString what)
{
    const auto calling = channel.invoke(std::move(method), std::move(arguments));
    const MethodResult result = co_await calling;
    if (result.isOk() || result.kind() == MethodResult::Kind::missing)
        co_return;
    diagnostic(u"[read-priority] "_s + what + u" failed: "_s + result.text());
}

void post(AppEngine &engine, const QString &method, Value arguments, const QString &what)
{
    // The engine may be gone when the answer comes; the line goes where its
    // diagnostics went while it lived.
    QPointer<AppEngine> alive(&engine);
    auto diagnostic = [alive](const QString &line) {
        if (alive)
            alive->diagnostic(line);
    };
    detach(ask(engine.channel(ReadPriorityGuard::channelName.toString()), method, std::move(arguments),
               diagnostic, what),
           u"read priority"_s);
}

} // namespace

void ReadPriorityGuard::begin(AppEngine &engine, const QString &id)
{
    if (id.isEmpty())
        return;
    QSet<QString> &held = engine.scope().heldReadActivities();
    if (held.contains(id))
        return;
    held.insert(id);
    post(engine, u"beginReadActivity"_s, Value::map({{u"id"_s, Value(id)}}), u"begin("_s + id + u')');
}

void ReadPriorityGuard::end(AppEngine &engine, const QString &id)
{
    if (!engine.scope().heldReadActivities().remove(id))
        return;
    post(engine, u"endReadActivity"_s, Value::map({{u"id"_s, Value(id)}}), u"end("_s + id + u')');
}

void ReadPriorityGuard::releaseAll(AppEngine &engine)
{
    engine.scope().heldReadActivities().clear();
    post(engine, u"endAllReadActivities"_s, Value(), u"endAll"_s);
}

} // namespace kestrovale
