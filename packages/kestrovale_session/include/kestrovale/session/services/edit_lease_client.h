#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/edit_lease_state.h"
#include "kestrovale/session/session_message.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale {

/// One change of a text's pen state.
struct EditLeaseStatus {
    QString scriptId;
    EditLeaseState state;
    friend bool operator==(const EditLeaseStatus &, const EditLeaseStatus &) = default;
};

struct EditLeaseClientSettings {
    /// Sends one message to the member.
    std::function<void(const SessionMessage &message)> send;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::chrono::microseconds heartbeat = std::chrono::seconds(5);
};

/// Pens this computer asks of one member on the member's own texts: asks,
/// keeps each held pen alive with a heartbeat every 5 s, sends changes
/// under it and gives it back. Every stored state goes to the status sink;
/// who edits the member's texts, less those held here, to the editors
/// sink. Runs on the owner's event loop.
class EditLeaseClient final
{
public:
    using StatusSink = std::function<void(const EditLeaseStatus &status)>;
    using EditorsSink = std::function<void(const QMap<QString, QString> &editors)>;

    explicit EditLeaseClient(EditLeaseClientSettings settings);
    /// Disposes.
    ~EditLeaseClient();
    EditLeaseClient(const EditLeaseClient &) = delete;
    EditLeaseClient &operator=(const EditLeaseClient &) = delete;

    /// The pen of `scriptId`: at once when held, else once the member
    /// answers. Two asks before the answer share it. An ask the member
    /// never answers stays pending; callers bound their wait.
    QCoro::Task<EditLeaseState> acquire(const QString &scriptId);
    /// Gives the pen back when held; the text reads idle either way.
    void release(const QString &scriptId);
    /// Sends the text's JSON under the pen held; nothing without one.
    void pushUpdate(const QString &scriptId, const QString &json);
    /// Acts on grants, denials, revocations and editors; ignores every
    /// other message, and a revocation of a pen neither held nor asked for
    /// (a suspended one among them).
    void handle(const SessionMessage &message);
    /// The link to the member dropped: held pens read suspended.
    void markSuspended();
    /// Settles waiting asks as idle and says nothing more; sends nothing.
    /// Final.
    void dispose();

    EditLeaseState stateOf(const QString &scriptId) const;
    bool isHolding(const QString &scriptId) const { return m_held.contains(scriptId); }
    std::optional<QString> editorElsewhere(const QString &scriptId) const;
    void setStatusSink(StatusSink sink) { m_statusSink = std::move(sink); }
    void setEditorsSink(EditorsSink sink) { m_editorsSink = std::move(sink); }

private:
    using Answer = InlineOneShot<EditLeaseState>;

    void store(const QString &scriptId, const EditLeaseState &state);
    void settle(const QString &scriptId, const EditLeaseState &state);
    void startHeartbeat();
    void stopHeartbeatWhenIdle();
    void recomputeEditorsElsewhere();
    void send(const SessionMessage &message) const;

    EditLeaseClientSettings m_settings;
    std::map<QString, QString> m_held;
    std::map<QString, EditLeaseState> m_states;
    std::map<QString, std::shared_ptr<Answer>> m_waiting;
    std::optional<TimerId> m_heartbeat;
    QMap<QString, QString> m_hostEditors;
    /// Pens given back here, with the name the member listed this computer
    /// under: its lists still name that editor until it has read the
    /// release, and that editor is no one elsewhere.
    std::map<QString, QString> m_released;
    QMap<QString, QString> m_editorsElsewhere;
    StatusSink m_statusSink;
    EditorsSink m_editorsSink;
    bool m_disposed = false;
};

} // namespace kestrovale
