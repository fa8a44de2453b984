#pragma once

#include "kestrovale/desk/components/desk_button.h"

namespace kestrovale {

/// A filled medium button that takes the keyboard focus: while it has it,
/// Enter or Space presses it, so a question answered by a reflex keeps the
/// safe answer. Other keys pass on.
class StationDefaultButton : public DeskButton
{
public:
    StationDefaultButton(QString label, std::function<void()> onPressed, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_press;
};

} // namespace kestrovale
