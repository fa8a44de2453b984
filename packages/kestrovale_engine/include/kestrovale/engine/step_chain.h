#pragma once

#include <QString>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>

namespace kestrovale {

/// Runs asynchronous steps one after another, in the order they were
/// appended: a step starts once the one before it has ended, and a step
/// that fails is swallowed so that the next one still runs. For state
/// changes that must never interleave, such as installing and withdrawing
/// a service as a consent flips. A step owns what it works on (a step that
/// needs its owner alive captures a shared pointer to it); the chain's own
/// state lives as long as a step is under way.
///
///     chain.append([self = shared_from_this()] { return self->install(); });
///     co_await chain.settled();
class StepChain
{
public:
    using Step = std::function<QCoro::Task<void>()>;

    /// `what` names the chain in the log line of a run that could not go on.
    explicit StepChain(QString what);

    void append(Step step);
    /// Ends once every step appended so far has run.
    QCoro::Task<void> settled();

private:
    struct State {
        QString what;
        std::deque<Step> steps;
        bool running = false;
    };

    static QCoro::Task<void> run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
