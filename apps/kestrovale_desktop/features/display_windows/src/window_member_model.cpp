/*
 * Feeds a member display from a window bus. The model asks for the script when it is built;
 * arriving frames replace the script or the position and emit changed(), after which views read
 * the values back.
 */
#include "kestrovale/display_windows/window_member_model.h"

#include "kestrovale/prompter/script_wire.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace kestrovale {

WindowMemberModel::WindowMemberModel(std::shared_ptr<WindowBusChannel> bus, QObject *parent)
    : MemberDisplayModel(parent), m_bus(std::move(bus))
{
    if (!m_bus)
        return;
    // The bus is shared and can outlive the model, so the callback holds a guarded pointer. It is
    // set before the request goes out, so that the answer finds it in place.
    const QPointer<WindowMemberModel> self(this);
    m_bus->setOnFrame([self](const SessionMessage &message) {
        if (self)
            self->take(message);
    });
    m_bus->send(SessionScriptRequest{});
}

WindowMemberModel::~WindowMemberModel()
{
    dispose();
}

int WindowMemberModel::position() const
{
    if (!m_raw || m_script.totalWords() == 0)
        return 0;
    return std::clamp(wordOfWirePosition(m_script, *m_raw), 0, m_script.totalWords() - 1);
}

void WindowMemberModel::dispose()
{
    if (m_bus)
        m_bus->close();
}

// Scripts are filtered by hash and snapshots by revision: after revision 8, another 8 or a late 7
// is dropped, so the position never returns to an older snapshot. Other messages are ignored.
void WindowMemberModel::take(const SessionMessage &message)
{
    if (const auto *script = std::get_if<SessionScriptMessage>(&message)) {
        if (m_hash == script->hash)
            return;
        m_hash = script->hash;
        m_script = prompterScriptOfWire(*script);
        Q_EMIT changed();
        return;
    }
    if (const auto *snap = std::get_if<SessionSnapshotMessage>(&message)) {
        if (snap->snapshot.rev <= m_lastRev)
            return;
        m_lastRev = snap->snapshot.rev;
        // A token past int's range stands past the end; it never wraps round.
        m_raw = snap->snapshot.position ? std::optional<int>(
                    int(std::clamp<qint64>(*snap->snapshot.position, 0, std::numeric_limits<int>::max())))
                                        : std::nullopt;
        Q_EMIT changed();
    }
}

} // namespace kestrovale
