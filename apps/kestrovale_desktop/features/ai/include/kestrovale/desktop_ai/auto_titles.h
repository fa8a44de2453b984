#pragma once

#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/desktop_ai/auto_title_queue_record.h"
#include "kestrovale/desktop_ai/change_feed.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the automatic titles work with; the start-up wiring supplies all of it.
struct AutoTitlesInputs {
    PreferenceStore preferences;
    std::shared_ptr<ScriptRepository> scripts;
    /// The one engine that writes: titles never leave this computer.
    std::shared_ptr<DeviceTranslationEngine> engine;
    /// The on-device titles are ready and AI is not switched off.
    std::function<bool()> ready;
    /// No busy marker is held and no read is running.
    std::function<bool()> quiet;
    /// The device that edits a script elsewhere, or none.
    std::function<std::optional<QString>(const QString &scriptId)> remoteEditorOf;
    /// Begin and end a local edit of a script on behalf of the titles.
    std::function<void(const QString &scriptId)> noteEdit;
    std::function<void(const QString &scriptId)> endEdit;
    /// Every change here looks at the queue again: activity, the read,
    /// the device model, the AI choices.
    QList<ChangeFeed> changes;
    /// `TimerSource::system()` when null.
    std::shared_ptr<TimerSource> timers;
    /// The time a directly saved title stamps; the system's when null.
    std::shared_ptr<WallClock> wallClock;
};

/// Gives untitled scripts a title in the background, on the on-device
/// model, one script at a time and only while the computer is quiet. The
/// queue ("desk.autoTitle.queue") survives restarts; a script is tried at
/// most three times, and a failed one goes behind the others. A title lands
/// in the script's open editor when one registered for it, else it is saved
/// into the script while a local edit is held for it.
///
/// A start waits 3 s after everything is ready; activity cancels a running
/// attempt without counting it, while a translation on the model only
/// delays the start (looked at again every 3 s). Notifies when an attempt
/// starts and ends, after `enqueue`, after `stop` removed a queued id and
/// after `setEnabled` changed the switch.
class AutoTitles final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"AutoTitles";

    /// Reads the queue, forgets a script whose attempt the end of the app
    /// interrupted, listens to the changes and looks at the queue once.
    explicit AutoTitles(AutoTitlesInputs inputs);
    /// Disposes.
    ~AutoTitles() override;

    /// The feature switch ("desk.autoTitle.on"), on when never set.
    bool enabled() const;
    /// Switching off empties the queue, stored too, and stops the attempt in flight.
    void setEnabled(bool on);
    /// Queues a script for a title, unless the switch is off or it waits already;
    /// past 20 scripts the oldest leaves.
    void enqueue(const QString &scriptId);
    /// The user took the title over: the attempt for the script stops and it leaves the queue.
    void stop(const QString &scriptId);
    /// Oldest first, the one in flight included.
    QStringList queued() const;
    /// The script being titled now.
    std::optional<QString> inFlight() const;
    /// Title pending: something queued or in flight (the namer waits for it).
    bool pending() const;

    /// Places a title in an open editor: true when the title was taken.
    using Landing = std::function<bool(const QString &title)>;
    /// Titles for the script go to `landing` (in place of an earlier one)
    /// until the returned function is called; that function leaves a
    /// newer registration alone.
    [[nodiscard]] static std::function<void()> registerLanding(const QString &scriptId, Landing landing);

    /// Stops the timer and the listening. An attempt in flight runs to its
    /// end and still updates the queue (and may land its title), but it no
    /// longer notifies or starts another.
    void dispose();

private:
    /// Shared with an attempt in flight, which may outlive this object.
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
