/*
 * Plays the host's side of a line of channels for tests: calls that reach the host end are logged,
 * looked up in a table of channels and methods, and then answered, kept waiting or reported
 * missing. Setting up an answer writes the table and, for the first method of a channel, installs
 * one handler that runs `serve`. The table, the log and the waiting calls sit in one shared state,
 * which the handlers keep alive by themselves. A relayed channel bypasses all of this and passes
 * raw bytes to a second host's line.
 */
#include "kestrovale/engine/testing/fake_host.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/standard_codec.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <coroutine>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Shared by the waiting `serve` coroutine and the list that `release` works through, so either may
// let go of it first.
struct HeldCall {
    std::coroutine_handle<> waiting;
    bool released = false;
};

struct Release {
    std::shared_ptr<HeldCall> held;
    // A call released before it suspends goes straight on; a handle stored after `release` had
    // passed would not be resumed.
    bool await_ready() const noexcept { return held->released; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { held->waiting = waiting; }
    void await_resume() const noexcept {}
};

} // namespace

struct FakeHost::Private {
    struct Method {
        Answer answer;
        bool held = false;
    };
    QHash<QString, QHash<QString, Method>> channels;
    QHash<QString, QList<MethodCall>> calls;
    QHash<QString, std::vector<std::shared_ptr<HeldCall>>> heldCalls;
};

namespace {

QString heldKey(const QString &channel, const QString &method)
{
    return channel + QLatin1Char(' ') + method;
}

QCoro::Task<MethodResult> serve(std::shared_ptr<FakeHost::Private> d, QString channel, MethodCall call)
{
    // Logged before the lookup, so that missing and held calls show up in `calls` too.
    d->calls[channel].append(call);
    // A copy kept in the coroutine's frame: `found` stays valid even when the table is changed
    // while this call runs.
    const auto served = d->channels.value(channel);
    const auto found = served.constFind(call.method);
    if (found == served.cend())
        co_return MethodResult::missing();
    if (found->held) {
        auto held = std::make_shared<HeldCall>();
        d->heldCalls[heldKey(channel, call.method)].push_back(held);
        Release released{held};
        co_await released;
        co_return MethodResult::ok();
    }
    co_return found->answer(call.arguments);
}

QCoro::Task<void> forward(std::weak_ptr<ChannelEndpoint> to, QString channel, QByteArray message,
                          ChannelEndpoint::Reply reply)
{
    const auto target = to.lock();
    if (!target) {
        reply(std::nullopt);
        co_return;
    }
    const auto sending = target->send(std::move(channel), std::move(message));
    const std::optional<QByteArray> answer = co_await sending;
    reply(answer);
}

} // namespace

FakeHost::FakeHost() : d(std::make_shared<Private>())
{
    std::tie(m_engineEnd, m_hostEnd) = ChannelEndpoint::makePair();
}

FakeHost::~FakeHost() = default;

void FakeHost::answer(const QString &channel, const QString &method, Answer answer)
{
    // Read before the next line, whose `operator[]` creates the channel's entry; asked afterwards
    // it would be true every time and no handler would be installed.
    const bool served = d->channels.contains(channel);
    d->channels[channel][method] = Private::Method{std::move(answer), false};
    if (served)
        return;
    MethodChannel(m_hostEnd, channel).setMethodCallHandler([d = d, channel](MethodCall call) {
        return serve(d, channel, std::move(call));
    });
}

void FakeHost::accept(const QString &channel, const QString &method)
{
    answer(channel, method, [](const Value &) { return MethodResult::ok(); });
}

void FakeHost::fail(const QString &channel, const QString &method, const QString &code,
                    const QString &message)
{
    answer(channel, method,
           [code, message](const Value &) { return MethodResult::platformError(code, message); });
}

void FakeHost::hold(const QString &channel, const QString &method)
{
    accept(channel, method);
    // Set after `accept`, which stores an entry with `held` false. `release` leaves the flag on,
    // so later calls wait again.
    d->channels[channel][method].held = true;
}

int FakeHost::release(const QString &channel, const QString &method)
{
    // Moved out first, so that a call arriving while the others resume starts a new list and waits
    // for the next `release`.
    auto held = std::move(d->heldCalls[heldKey(channel, method)]);
    d->heldCalls.remove(heldKey(channel, method));
    for (const auto &call : held) {
        call->released = true;
        if (call->waiting)
            std::exchange(call->waiting, {}).resume();
    }
    return int(held.size());
}

void FakeHost::removeChannel(const QString &channel)
{
    // With the entry gone, the next `answer` installs a handler again. Calls already held stay in
    // their own list and can still be released.
    d->channels.remove(channel);
    MethodChannel(m_hostEnd, channel).setMethodCallHandler({});
}

void FakeHost::relay(const QString &channel, FakeHost &to)
{
    d->channels.remove(channel);
    std::weak_ptr<ChannelEndpoint> target = to.m_hostEnd;
    m_hostEnd->setMessageHandler(channel,
                                 [target, channel](const QByteArray &message, ChannelEndpoint::Reply reply) {
                                     detach(forward(target, channel, message, std::move(reply)), u"relay"_s);
                                 });
}

QList<MethodCall> FakeHost::calls(const QString &channel) const
{
    return d->calls.value(channel);
}

QStringList FakeHost::methods(const QString &channel) const
{
    QStringList names;
    for (const MethodCall &call : d->calls.value(channel))
        names.append(call.method);
    return names;
}

void FakeHost::clearCalls()
{
    d->calls.clear();
}

QCoro::Task<MethodResult> FakeHost::invoke(QString channel, QString method, Value arguments)
{
    const MethodChannel host(m_hostEnd, channel);
    const auto calling = host.invoke(std::move(method), std::move(arguments));
    const MethodResult result = co_await calling;
    co_return result;
}

void drainEvents()
{
    // Later rounds pick up what earlier ones posted; the fixed count keeps this finite when
    // handlers go on posting.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace kestrovale::testing
