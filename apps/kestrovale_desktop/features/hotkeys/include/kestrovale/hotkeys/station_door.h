#pragma once

#include "kestrovale/desktop_engine/engine_scope.h"

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// What the main window shell lets hot keys do to the editor's live
/// reading. A true answer means the station took the key; false or none
/// leaves it to the read.
struct StationDoorHandler {
    std::function<std::optional<bool>()> undoJump;
    /// Asks the user to confirm ending the show, then ends it.
    std::function<QCoro::Task<void>()> end;
    /// +1 or -1 blocks.
    std::function<std::optional<bool>(int direction)> stepBlock;
    std::function<std::optional<bool>()> toTop;
};

/// The process's one door to the station, kept in its `EngineScope`: the
/// shell binds a handler while its page lives and unbinds it after. A page
/// that goes after the next one has bound its own leaves that one alone.
class StationDoor final : public QObject
{
    Q_OBJECT

public:
    /// Names one binding, for its own unbinding.
    using Binding = quint64;

    /// The door of the process, made on first use.
    static StationDoor &of(EngineScope &scope);

    /// Takes the place of any handler bound before.
    Binding bind(StationDoorHandler handler);
    /// Clears the handler only while it is still the one of `binding`.
    void unbind(Binding binding);
    bool hasHandler() const { return m_handler.has_value(); }

    /// False without a handler or when it gave none.
    bool stepBlock(int direction) const;
    bool toTop() const;
    bool undoJump() const;
    /// Completes once the handler's end has; at once without a handler.
    QCoro::Task<void> end() const;

private:
    explicit StationDoor(QObject *parent);

    std::optional<StationDoorHandler> m_handler;
    Binding m_binding = 0;
};

} // namespace kestrovale
