#pragma once

#include "kestrovale/desk/components/desk_pill.h"

namespace kestrovale {

/// Whether devices off this network can join: "On" in blue, "Off" in gray,
/// in the language of the window of `parent`.
class DeskInternetPill : public DeskPill
{
public:
    DeskInternetPill(bool on, QWidget *parent);

    bool isOn() const { return m_on; }

private:
    bool m_on;
};

} // namespace kestrovale
