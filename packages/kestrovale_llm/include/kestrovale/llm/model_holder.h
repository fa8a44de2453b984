#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/llm/llm_backend.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Whether the user waits for the work: interactive work pre-empts
/// background work (automatic titles and names), never the other way.
enum class ModelWork { interactive, background };
constexpr auto enumNamesOf(ModelWork)
{
    return enumNameList(u"ModelWork", {u"interactive", u"background"});
}

/// Why `take` handed out no turn.
enum class ModelRefusal {
    /// Another turn holds the model and may not be pre-empted.
    busy,
    /// No model file is ready, or loading it failed.
    unavailable,
    /// The turn was stopped (cancelled or pre-empted) before it got the model.
    stopped,
};
constexpr auto enumNamesOf(ModelRefusal)
{
    return enumNameList(u"ModelRefusal", {u"busy", u"unavailable", u"stopped"});
}

/// The kinds of work, so that an engine stops only its own kind of turn.
namespace ModelTags {
inline constexpr QStringView text = u"text";
inline constexpr QStringView translation = u"translation";
inline constexpr QStringView title = u"title";
inline constexpr QStringView groupName = u"groupName";
} // namespace ModelTags

/// Looks at the whole text so far; a text to stop with, or none to go on.
using LlmCut = std::function<std::optional<QString>(const QString &textSoFar)>;

namespace detail {
struct ModelHolderCore;
}

/// One exclusive hold of the model. Its owner calls `end` exactly once, on
/// every path; until then no other turn gets the model.
class ModelTurn : public std::enable_shared_from_this<ModelTurn>
{
public:
    ModelTurn(std::shared_ptr<detail::ModelHolderCore> core, ModelWork work, QString tag);

    ModelWork work() const { return m_work; }
    const QString &tag() const { return m_tag; }
    bool ended() const { return m_ended->isCompleted(); }
    bool stopped() const { return m_stopped; }
    /// `complete` is generating.
    bool running() const { return m_running; }

    /// One completion of `prompt` (the whole user message) of at most
    /// `maxTokens` tokens. `onText` sees the text grow; `cut` may end the
    /// completion early with a text of its choosing, which is then the
    /// answer (not truncated). A stopped turn answers `LlmCancelled`, never
    /// a partial text, even when `cut` had chosen one.
    QCoro::Task<LlmResult> complete(QString prompt, int maxTokens, LlmProgress onText = {}, LlmCut cut = {});
    /// Asks the turn to stop; a running completion is cancelled.
    void stop();
    /// Gives the model back; later calls do nothing.
    void end();
    /// Resumes once the turn has ended (at once when it has). Name it
    /// before `co_await`.
    InlineOneShot<bool>::Awaiter whenEnded() { return m_ended->wait(); }

private:
    std::shared_ptr<detail::ModelHolderCore> m_core;
    ModelWork m_work;
    QString m_tag;
    std::shared_ptr<InlineOneShot<bool>> m_ended = InlineOneShot<bool>::make();
    bool m_stopped = false;
    bool m_running = false;
    std::optional<QString> m_cutText;
};

/// What `take` answers: exactly one of the two is set.
struct ModelTake {
    std::optional<ModelRefusal> refusal;
    std::shared_ptr<ModelTurn> turn;
};

struct ModelHolderSettings {
    std::shared_ptr<LlmBackend> backend;
    /// The model file, or none while no model pack is installed and ready.
    std::function<std::optional<QString>()> modelPath;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// How long the model stays loaded after the last turn ended.
    std::chrono::microseconds idleTime = std::chrono::seconds(120);
};

/// Hands the one local model out in exclusive turns. At most one turn holds
/// it; an interactive `take` pre-empts a background turn (or one already
/// stopping) and waits for its owner to end it; the model is unloaded
/// `idleTime` after the last turn ended. Everything runs on the event loop.
///
///     const auto taking = holder.take(ModelWork::interactive, ModelTags::text.toString());
///     ModelTake taken = co_await taking;
///     if (!taken.turn) return refusedAs(*taken.refusal);
///     const auto completing = taken.turn->complete(prompt, 256);
///     const LlmResult answer = co_await completing;
///     taken.turn->end();
class ModelHolder
{
public:
    explicit ModelHolder(ModelHolderSettings settings);
    /// Stops the idle timer; turns still out keep the backend alive.
    ~ModelHolder();
    ModelHolder(const ModelHolder &) = delete;
    ModelHolder &operator=(const ModelHolder &) = delete;

    /// A model file is ready.
    bool available() const;
    /// A turn, or why there is none; never fails otherwise.
    QCoro::Task<ModelTake> take(ModelWork work, QString tag);
    /// Stops the current turn (its owner still ends it) and unloads the
    /// model at once: AI switched off, or the model pack about to go.
    void release();
    /// The turn that holds the model, or null.
    std::shared_ptr<ModelTurn> current() const;

private:
    std::shared_ptr<detail::ModelHolderCore> m_core;
};

} // namespace kestrovale
