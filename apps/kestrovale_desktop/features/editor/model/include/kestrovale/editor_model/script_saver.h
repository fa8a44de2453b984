#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/domain/script.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Why a store refused a draft, in words the user can be shown.
struct SaveFailure {
    QString reason;
};
using SaveOutcome = Result<void, SaveFailure>;
/// Stores one draft; completes when it is stored or refused.
using StoreScript = std::function<QCoro::Task<SaveOutcome>(Script draft)>;

/// The drafts of one script on their way to its store. One store call runs
/// at a time, so a slow write can never land after a newer one; drafts
/// handed in meanwhile collapse into the latest. A refused draft stays
/// here and is tried again after `retryDelay`, or at once when a newer
/// draft or `retryNow` comes, until one lands. The saver may outlive the
/// screen that fed it: the host keeps it until it is idle.
class ScriptSaver final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultRetryDelay{2000};

    ScriptSaver(StoreScript store, std::shared_ptr<TimerSource> timers,
                std::chrono::milliseconds retryDelay = defaultRetryDelay);
    ~ScriptSaver() override;

    /// Stores the draft after the one in flight, if any.
    void submit(Script draft);
    /// Tries a refused draft again now; nothing when none waits.
    void retryNow();

    /// Nothing in flight, nothing waiting: every submitted draft landed.
    bool isIdle() const { return !m_inFlight && !m_waiting; }
    bool isSaving() const { return m_inFlight.has_value(); }
    /// The reason the last attempt was refused, until a draft lands.
    const std::optional<QString> &failure() const { return m_failure; }
    /// The newest draft not yet stored (waiting or in flight), if any.
    std::optional<Script> unstored() const;
    /// The last draft that landed, if any.
    const std::optional<Script> &lastStored() const { return m_lastStored; }

Q_SIGNALS:
    void stored(const kestrovale::Script &draft);
    void refused(const kestrovale::Script &draft, const QString &reason);
    /// After every landing, refusal and new submission.
    void stateChanged();

private:
    QCoro::Task<void> run();
    void startIfFree();

    StoreScript m_store;
    std::shared_ptr<TimerSource> m_timers;
    std::chrono::milliseconds m_retryDelay;
    std::optional<Script> m_waiting;
    std::optional<Script> m_inFlight;
    std::optional<Script> m_lastStored;
    std::optional<QString> m_failure;
    std::optional<TimerId> m_retryTimer;
    /// Lets a store call that completes after this saver went find out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kestrovale
