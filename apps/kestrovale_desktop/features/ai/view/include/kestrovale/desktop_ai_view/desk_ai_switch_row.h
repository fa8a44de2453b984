#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>

#include <functional>

namespace kestrovale {

class DeskToggle;

/// A settings row of a label and a switch at its end, announced as that
/// one switch: a tap anywhere on it, or on the switch, hands on the
/// opposite of `value`. Unavailable, the label is dimmed, the switch faded,
/// taps do nothing and the row is disabled for assistive tools.
class DeskAiSwitchRow : public DeskControl
{
    Q_OBJECT

public:
    DeskAiSwitchRow(const QString &label, bool value, std::function<void(bool)> onChanged,
                    bool available = true, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    bool available() const { return m_available; }
    DeskToggle *toggle() const { return m_toggle; }

protected:
    void tapped(QPointF at) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    bool m_available;
    DeskToggle *m_toggle = nullptr;
};

} // namespace kestrovale
