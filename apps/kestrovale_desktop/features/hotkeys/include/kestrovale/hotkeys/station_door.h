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
/// shell installs a handler while its page lives and removes it after.
class StationDoor final : public QObject
{
    Q_OBJECT

public:
    /// The door of the process, made on first use.
    static StationDoor &of(EngineScope &scope);

    void setHandler(std::optional<StationDoorHandler> handler);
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
};

} // namespace kestrovale
