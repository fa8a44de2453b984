#include "fake_tone_workers.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kestrovale::testing {

namespace {

struct Started {
    int index = 0;
    Inbox<ToneWorkerReport> replies;
    QThread *thread = nullptr;
};
struct Ended {
    int index = 0;
};
using HubMessage = std::variant<Started, Ended>;

/// What lives on the worker's thread: nothing but the count of live bodies.
struct Body {
    std::shared_ptr<std::atomic<int>> alive;
    Inbox<HubMessage> hub;
    int index = 0;
    ~Body()
    {
        alive->fetch_sub(1);
        hub.post(HubMessage(Ended{index}));
    }
};

QString onOff(const std::optional<VoiceFocusSetup> &setup)
{
    return setup ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

struct FakeToneWorkers::Shared {
    std::atomic<int> counter{0};
    std::unique_ptr<InboxReceiver<HubMessage>> hub;
};

QString describe(const ToneCommand &command)
{
    return std::visit(
        [](const auto &c) -> QString {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, ToneLoad>)
                return QStringLiteral("Load ") + c.tokens;
            else if constexpr (std::is_same_v<C, ToneBegin>)
                return QStringLiteral("Begin %1 stale %2 focus %3")
                    .arg(c.session)
                    .arg(c.staleAfterUs)
                    .arg(onOff(c.focus));
            else if constexpr (std::is_same_v<C, ToneInput>)
                return QStringLiteral("Input");
            else if constexpr (std::is_same_v<C, ToneAudio>)
                return QStringLiteral("Audio %1").arg(c.seq);
            else if constexpr (std::is_same_v<C, ToneFlush>)
                return QStringLiteral("Flush");
            else if constexpr (std::is_same_v<C, ToneEnd>)
                return QStringLiteral("End %1%2")
                    .arg(c.session)
                    .arg(c.keepFocus ? QStringLiteral(" keep") : QString());
            else if constexpr (std::is_same_v<C, ToneReset>)
                return QStringLiteral("Reset");
            else if constexpr (std::is_same_v<C, ToneSetFocus>)
                return QStringLiteral("SetFocus %1 %2").arg(c.id).arg(onOff(c.setup));
            else if constexpr (std::is_same_v<C, ToneDropFocus>)
                return QStringLiteral("DropFocus");
            else
                return QStringLiteral("Quit");
        },
        command);
}

void settleEvents()
{
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

FakeToneWorkers::FakeToneWorkers()
    : m_shared(std::make_shared<Shared>()), m_alive(std::make_shared<std::atomic<int>>(0))
{
    m_shared->hub = std::make_unique<InboxReceiver<HubMessage>>([this](HubMessage &&message) {
        if (auto *started = std::get_if<Started>(&message)) {
            if (size_t(started->index) >= m_workers.size())
                m_workers.resize(size_t(started->index) + 1);
            auto worker = std::make_unique<Worker>();
            worker->index = started->index;
            worker->behaviour = next;
            worker->replies = started->replies;
            worker->thread = started->thread;
            Worker *self = worker.get();
            worker->commands = std::make_unique<InboxReceiver<ToneCommand>>(
                [this, self](ToneCommand &&command) { handle(*self, std::move(command)); });
            if (self->behaviour.deliversPort)
                self->replies.post(ToneWorkerReport(self->commands->address()));
            m_workers[size_t(started->index)] = std::move(worker);
        } else {
            const int index = std::get<Ended>(message).index;
            if (size_t(index) < m_workers.size() && m_workers[size_t(index)])
                m_workers[size_t(index)]->ended = true;
        }
    });
}

FakeToneWorkers::~FakeToneWorkers()
{
    m_shared->hub->close();
}

ToneWorkerEntry FakeToneWorkers::entry()
{
    const Inbox<HubMessage> hub = m_shared->hub->address();
    const std::weak_ptr<Shared> shared = m_shared;
    const std::shared_ptr<std::atomic<int>> alive = m_alive;
    return [hub, shared, alive](Inbox<ToneWorkerReport> replies) -> std::shared_ptr<void> {
        const auto held = shared.lock();
        const int index = held ? held->counter.fetch_add(1) : -1;
        alive->fetch_add(1);
        auto body = std::make_shared<Body>();
        body->alive = alive;
        body->hub = hub;
        body->index = index;
        hub.post(HubMessage(Started{index, std::move(replies), QThread::currentThread()}));
        return body;
    };
}

bool FakeToneWorkers::waitStarted(int count)
{
    const bool started = waitUntil([&] {
        return int(m_workers.size()) >= count
            && std::all_of(m_workers.begin(), m_workers.end(),
                           [](const auto &worker) { return bool(worker); });
    });
    settleEvents();
    return started;
}

bool FakeToneWorkers::waitEnded(int index)
{
    const bool ended = waitUntil([&] { return worker(index).ended; });
    settleEvents();
    return ended;
}

void FakeToneWorkers::endWorker(int index)
{
    Worker &target = worker(index);
    target.behaviour.obeysQuit = true;
    if (!target.ended && target.thread)
        target.thread->quit();
}

void FakeToneWorkers::handle(Worker &worker, ToneCommand &&command)
{
    worker.received << describe(command);
    const Behaviour &b = worker.behaviour;
    if (const auto *load = std::get_if<ToneLoad>(&command)) {
        Q_UNUSED(load);
        if (!b.answersLoad)
            return;
        if (b.loadError)
            worker.reply(ToneError{*b.loadError});
        else
            worker.reply(ToneReady{});
    } else if (const auto *begin = std::get_if<ToneBegin>(&command)) {
        const bool runs = begin->focus && b.focusRuns;
        worker.stage = runs ? begin->focus : std::nullopt;
        worker.reply(FocusApplied{0, runs, begin->focus && !runs ? b.focusFailure : std::nullopt,
                                  runs ? 1 : 0});
        worker.reply(ToneBegun{begin->session});
    } else if (const auto *focus = std::get_if<ToneSetFocus>(&command)) {
        const bool runs = focus->setup && b.focusRuns;
        worker.stage = runs ? focus->setup : std::nullopt;
        worker.reply(FocusApplied{focus->id, runs, focus->setup && !runs ? b.focusFailure : std::nullopt,
                                  runs ? 1 : 0});
    } else if (std::holds_alternative<ToneDropFocus>(command)) {
        worker.stage.reset();
    } else if (const auto *end = std::get_if<ToneEnd>(&command)) {
        if (!b.answersEnd)
            return;
        worker.reply(ToneEnded{end->session, end->keepFocus ? worker.stage : std::nullopt});
        if (!end->keepFocus)
            worker.stage.reset();
    } else if (std::holds_alternative<ToneQuit>(command)) {
        if (b.obeysQuit && worker.thread)
            worker.thread->quit();
    }
}

} // namespace kestrovale::testing
