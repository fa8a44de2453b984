#include "kestrovale/hotkeys/station_door.h"

namespace kestrovale {

StationDoor::StationDoor(QObject *parent) : QObject(parent) {}

StationDoor &StationDoor::of(EngineScope &scope)
{
    if (auto *door = qobject_cast<StationDoor *>(scope.stationDoor()))
        return *door;
    auto *door = new StationDoor(&scope); // lives as long as the process's scope
    scope.setStationDoor(door);
    return *door;
}

StationDoor::Binding StationDoor::bind(StationDoorHandler handler)
{
    m_handler = std::move(handler);
    return ++m_binding;
}

void StationDoor::unbind(Binding binding)
{
    if (binding == m_binding)
        m_handler.reset();
}

bool StationDoor::stepBlock(int direction) const
{
    return m_handler && m_handler->stepBlock && m_handler->stepBlock(direction).value_or(false);
}

bool StationDoor::toTop() const
{
    return m_handler && m_handler->toTop && m_handler->toTop().value_or(false);
}

bool StationDoor::undoJump() const
{
    return m_handler && m_handler->undoJump && m_handler->undoJump().value_or(false);
}

QCoro::Task<void> StationDoor::end() const
{
    if (!m_handler || !m_handler->end)
        co_return;
    // The handler may be replaced while the confirmation is open: keep this one.
    const std::function<QCoro::Task<void>()> ending = m_handler->end;
    const auto running = ending();
    co_await running;
}

} // namespace kestrovale
