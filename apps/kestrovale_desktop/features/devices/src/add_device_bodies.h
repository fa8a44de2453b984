#pragma once

#include "kestrovale/devices/add_device_card_state.h"

#include <QWidget>

namespace kestrovale {

/// The left side of the add-device sheet for one phase. It shows what the
/// state holds and forwards what the user does; the card makes a new body
/// when the phase changes and asks the body it has to refresh on every
/// other change.
class AddDeviceBody : public QWidget
{
public:
    AddDeviceBody(AddDeviceCardState &state, QWidget *parent) : QWidget(parent), m_state(state) {}

    AddDevicePhase phase() const { return m_phase; }
    virtual void refresh() = 0;

protected:
    AddDeviceCardState &state() const { return m_state; }
    AddDevicePhase m_phase = AddDevicePhase::main;

private:
    AddDeviceCardState &m_state;
};

/// The body of the state's phase, made under `parent`, which gives the
/// palette and the catalog.
AddDeviceBody *makeAddDeviceBody(AddDeviceCardState &state, QWidget *parent);

} // namespace kestrovale
