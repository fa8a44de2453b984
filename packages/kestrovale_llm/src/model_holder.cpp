/*
 * Lets one turn at a time use the model and frees the model when it has been idle. A take is
 * refused while another turn is current, unless interactive work may displace it; then the old
 * turn is stopped and the new one waits until it has ended. The turn runs its completions on the
 * shared backend and has to be ended to make way. Its end starts the idle timer, which a new take
 * cancels and whose expiry unloads the model.
 */
#include "kestrovale/llm/model_holder.h"

#include "model_holder_core.h"

namespace kestrovale {

namespace detail {

void ModelHolderCore::cancelIdleTimer()
{
    if (idleTimer)
        settings.timers->cancel(*std::exchange(idleTimer, std::nullopt));
}

void ModelHolderCore::startIdleTimer()
{
    cancelIdleTimer();
    // The callback holds the core weakly, so a pending timer does not keep the core and its
    // backend alive.
    idleTimer = settings.timers->singleShot(settings.idleTime, [weak = weak_from_this()] {
        const auto core = weak.lock();
        if (!core)
            return;
        core->idleTimer.reset();
        // A turn that came in meanwhile keeps the model for another spell.
        if (core->current)
            core->startIdleTimer();
        else
            core->settings.backend->unload();
    });
}

void ModelHolderCore::turnEnded(const ModelTurn &turn)
{
    // A turn that has already been displaced must not clear its successor or start the timer while
    // that one is at work.
    if (current.get() != &turn)
        return;
    current.reset();
    startIdleTimer();
}

} // namespace detail

ModelHolder::ModelHolder(ModelHolderSettings settings)
    : m_core(std::make_shared<detail::ModelHolderCore>(std::move(settings)))
{
}

ModelHolder::~ModelHolder()
{
    // Only the timer is stopped here; turns still held elsewhere keep the core and can go on.
    m_core->cancelIdleTimer();
}

bool ModelHolder::available() const
{
    return m_core->settings.modelPath && m_core->settings.modelPath().has_value();
}

std::shared_ptr<ModelTurn> ModelHolder::current() const
{
    return m_core->current;
}

QCoro::Task<ModelTake> ModelHolder::take(ModelWork work, QString tag)
{
    const std::shared_ptr<detail::ModelHolderCore> core = m_core;
    const std::optional<QString> path = core->settings.modelPath ? core->settings.modelPath() : std::nullopt;
    if (!path)
        co_return ModelTake{.refusal = ModelRefusal::unavailable};
    const std::shared_ptr<ModelTurn> old = core->current;
    // Interactive work displaces a background turn, or any turn already stopped. Background work
    // never displaces, and a live interactive turn makes every newcomer busy.
    const bool preempts = work == ModelWork::interactive && old
        && (old->work() == ModelWork::background || old->stopped());
    if (old && !preempts)
        co_return ModelTake{.refusal = ModelRefusal::busy};

    // Current at once: whoever asks while this one waits is answered
    // against it.
    const auto turn = std::make_shared<ModelTurn>(core, work, std::move(tag));
    core->current = turn;
    core->cancelIdleTimer();
    if (old) {
        old->stop();
        auto oldEnded = old->whenEnded();
        // stop only asks; the wait lasts until the old turn's user calls end, so two turns never
        // run on the backend together.
        co_await oldEnded;
    }
    // While this one waited, a release or a newer interactive take may have stopped it. Ending it
    // matters, because that newer take is waiting for exactly this end.
    if (turn->stopped()) {
        turn->end();
        co_return ModelTake{.refusal = ModelRefusal::stopped};
    }
    auto loading = core->settings.backend->load(*path);
    const std::optional<LlmFailed> failure = co_await loading;
    if (failure) {
        turn->end();
        co_return ModelTake{.refusal = ModelRefusal::unavailable};
    }
    // Asked again, as the load was another suspension during which the turn could be stopped.
    if (turn->stopped()) {
        turn->end();
        co_return ModelTake{.refusal = ModelRefusal::stopped};
    }
    co_return ModelTake{.turn = turn};
}

void ModelHolder::release()
{
    // The turn is stopped but stays current until its user ends it, so a background take is still
    // answered as busy.
    if (m_core->current)
        m_core->current->stop();
    m_core->cancelIdleTimer();
    m_core->settings.backend->unload();
}

ModelTurn::ModelTurn(std::shared_ptr<detail::ModelHolderCore> core, ModelWork work, QString tag)
    : m_core(std::move(core)), m_work(work), m_tag(std::move(tag))
{
}

void ModelTurn::stop()
{
    if (m_stopped || ended())
        return;
    m_stopped = true;
    // Without a completion of its own running there is nothing to cancel; later ones are refused
    // by the check in complete.
    if (m_running)
        m_core->settings.backend->cancel();
}

void ModelTurn::end()
{
    if (ended())
        return;
    // The holder hears first: a take waiting for this end resumes inside
    // the completion below and must find the model free of this turn.
    m_core->turnEnded(*this);
    m_ended->complete(true);
}

QCoro::Task<LlmResult> ModelTurn::complete(QString prompt, int maxTokens, LlmProgress onText, LlmCut cut)
{
    // Keeps the turn alive across the await, since the progress function below captures a bare
    // this.
    const std::shared_ptr<ModelTurn> self = shared_from_this();
    if (m_stopped || ended())
        co_return LlmError{LlmCancelled{}};
    m_running = true;
    m_cutText.reset();
    LlmProgress progress;
    if (onText || cut) {
        progress = [this, onText, cut](const QString &soFar) {
            if (m_stopped || m_cutText)
                return;
            if (cut) {
                // Once the cut returns a text, that text becomes the answer: it is stored, the
                // backend is cancelled, and pieces still arriving are ignored.
                if (std::optional<QString> cutText = cut(soFar)) {
                    m_cutText = std::move(cutText);
                    m_core->settings.backend->cancel();
                    return;
                }
            }
            if (onText)
                onText(soFar);
        };
    }
    auto completing = m_core->settings.backend->complete(std::move(prompt), maxTokens, std::move(progress));
    LlmResult result = co_await completing;
    m_running = false;

    // The backend may finish before a stop or cut takes effect, so a successful result is checked
    // for both. A stop wins over a cut.
    if (result.ok()) {
        if (m_stopped)
            co_return LlmError{LlmCancelled{}};
        if (m_cutText)
            co_return LlmCompletion{.text = *m_cutText};
        // An answer that ran into its limit gets one last try on the full text, which may hold an
        // ending the progress calls did not show.
        if (result->truncated && cut) {
            if (std::optional<QString> cutText = cut(result->text))
                co_return LlmCompletion{.text = *cutText};
        }
        co_return result;
    }
    // A cancel caused by the cut is the wanted outcome, so it comes back as a completion; only a
    // stop or a cancel from elsewhere stays one.
    if (std::holds_alternative<LlmCancelled>(result.error())) {
        if (!m_stopped && m_cutText)
            co_return LlmCompletion{.text = *m_cutText};
        co_return result;
    }
    // The same order holds for failures: stopped first, then the cut text, and only then the error
    // itself.
    if (m_stopped)
        co_return LlmError{LlmCancelled{}};
    if (m_cutText)
        co_return LlmCompletion{.text = *m_cutText};
    co_return result;
}

} // namespace kestrovale
