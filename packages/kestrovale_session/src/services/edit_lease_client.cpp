#include "kestrovale/session/services/edit_lease_client.h"

#include <vector>

namespace kestrovale {

EditLeaseClient::EditLeaseClient(EditLeaseClientSettings settings) : m_settings(std::move(settings)) {}

EditLeaseClient::~EditLeaseClient()
{
    dispose();
}

void EditLeaseClient::send(const SessionMessage &message) const
{
    if (!m_disposed && m_settings.send)
        m_settings.send(message);
}

EditLeaseState EditLeaseClient::stateOf(const QString &scriptId) const
{
    const auto found = m_states.find(scriptId);
    return found == m_states.end() ? EditLeaseState(EditLeaseIdle{}) : found->second;
}

std::optional<QString> EditLeaseClient::editorElsewhere(const QString &scriptId) const
{
    const auto found = m_editorsElsewhere.constFind(scriptId);
    if (found == m_editorsElsewhere.constEnd())
        return std::nullopt;
    return *found;
}

void EditLeaseClient::store(const QString &scriptId, const EditLeaseState &state)
{
    m_states[scriptId] = state;
    if (!m_disposed && m_statusSink)
        m_statusSink({scriptId, state});
}

void EditLeaseClient::settle(const QString &scriptId, const EditLeaseState &state)
{
    // The waiter resumes inside `complete` and may dispose of this client;
    // nothing of it is touched after.
    if (const auto node = m_waiting.extract(scriptId))
        node.mapped()->complete(state);
}

QCoro::Task<EditLeaseState> EditLeaseClient::acquire(const QString &scriptId)
{
    std::shared_ptr<Answer> answer;
    if (const auto waiting = m_waiting.find(scriptId); waiting != m_waiting.end()) {
        answer = waiting->second;
    } else if (m_disposed) {
        co_return EditLeaseIdle{};
    } else if (std::holds_alternative<EditLeaseHolding>(stateOf(scriptId))) {
        co_return EditLeaseHolding{};
    } else {
        answer = Answer::make();
        m_waiting.emplace(scriptId, answer);
        store(scriptId, EditLeasePending{});
        send(EditLeaseRequest{scriptId});
    }
    auto awaiting = answer->wait();
    EditLeaseState state = co_await awaiting;
    co_return state;
}

void EditLeaseClient::release(const QString &scriptId)
{
    if (const auto held = m_held.find(scriptId); held != m_held.end()) {
        send(EditLeaseRelease{scriptId, held->second});
        m_held.erase(held);
        if (const auto listed = m_hostEditors.constFind(scriptId); listed != m_hostEditors.constEnd())
            m_released[scriptId] = *listed;
    }
    store(scriptId, EditLeaseIdle{});
    stopHeartbeatWhenIdle();
    recomputeEditorsElsewhere();
}

void EditLeaseClient::pushUpdate(const QString &scriptId, const QString &json)
{
    if (const auto held = m_held.find(scriptId); held != m_held.end())
        send(EditLeaseUpdate{scriptId, held->second, json});
}

void EditLeaseClient::handle(const SessionMessage &message)
{
    if (m_disposed)
        return;
    if (const auto *grant = std::get_if<EditLeaseGranted>(&message)) {
        m_held[grant->id] = grant->lease;
        store(grant->id, EditLeaseHolding{});
        startHeartbeat();
        recomputeEditorsElsewhere();
        settle(grant->id, EditLeaseHolding{});
    } else if (const auto *deny = std::get_if<EditLeaseDenied>(&message)) {
        const EditLeaseDeniedState denied{deny->by};
        store(deny->id, denied);
        // No longer asked for here: the holder the member names is elsewhere.
        // Told before the waiter resumes, which may dispose of this client.
        const auto asked = m_waiting.extract(deny->id);
        recomputeEditorsElsewhere();
        if (asked)
            asked.mapped()->complete(denied);
    } else if (const auto *revoke = std::get_if<EditLeaseRevoked>(&message)) {
        // A revocation of a pen neither held nor asked for here is stale: the
        // member swept the pen of an earlier connection after it came back.
        // Read as this text's pen taken away, it would have its editor drop
        // the edits kept while the member was away.
        if (!m_held.contains(revoke->id) && !m_waiting.contains(revoke->id))
            return;
        m_held.erase(revoke->id);
        store(revoke->id, EditLeaseRevokedState{});
        stopHeartbeatWhenIdle();
        recomputeEditorsElsewhere();
        settle(revoke->id, EditLeaseRevokedState{});
    } else if (const auto *editors = std::get_if<EditLeaseEditors>(&message)) {
        m_hostEditors = editors->editors;
        recomputeEditorsElsewhere();
    }
}

void EditLeaseClient::markSuspended()
{
    if (m_held.empty())
        return;
    const auto held = std::exchange(m_held, {});
    stopHeartbeatWhenIdle();
    for (const auto &[scriptId, lease] : held)
        store(scriptId, EditLeaseSuspended{});
    recomputeEditorsElsewhere();
}

void EditLeaseClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_heartbeat)
        m_settings.timers->cancel(*std::exchange(m_heartbeat, std::nullopt));
    m_statusSink = nullptr;
    m_editorsSink = nullptr;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[scriptId, answer] : waiting)
        answer->complete(EditLeaseIdle{});
}

void EditLeaseClient::startHeartbeat()
{
    if (m_heartbeat || m_disposed)
        return;
    m_heartbeat = m_settings.timers->periodic(m_settings.heartbeat, [this] {
        std::vector<SessionMessage> beats;
        for (const auto &[scriptId, lease] : m_held)
            beats.push_back(EditLeaseHeartbeat{scriptId, lease});
        for (const SessionMessage &beat : beats)
            send(beat);
    });
}

void EditLeaseClient::stopHeartbeatWhenIdle()
{
    if (m_held.empty() && m_heartbeat)
        m_settings.timers->cancel(*std::exchange(m_heartbeat, std::nullopt));
}

void EditLeaseClient::recomputeEditorsElsewhere()
{
    QMap<QString, QString> elsewhere = m_hostEditors;
    for (const auto &[scriptId, lease] : m_held)
        elsewhere.remove(scriptId);
    // The member tells every channel of a new holder before it answers the
    // holder: an editor named for a text asked for here is this computer
    // until the answer says otherwise (a denial names the holder).
    for (const auto &[scriptId, answer] : m_waiting)
        elsewhere.remove(scriptId);
    for (auto released = m_released.begin(); released != m_released.end();) {
        if (m_hostEditors.value(released->first) != released->second) {
            // The member has read the release: whoever it names now is elsewhere.
            released = m_released.erase(released);
            continue;
        }
        elsewhere.remove(released->first);
        ++released;
    }
    if (elsewhere == m_editorsElsewhere)
        return;
    m_editorsElsewhere = elsewhere;
    if (!m_disposed && m_editorsSink)
        m_editorsSink(elsewhere);
}

} // namespace kestrovale
