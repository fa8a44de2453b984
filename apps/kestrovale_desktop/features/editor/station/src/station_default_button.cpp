/*
 * Adds keyboard focus and key presses to a desk button, running the same callback as a click.
 */
#include "station_default_button.h"

#include <QKeyEvent>

namespace kestrovale {

// The base gets a copy of `onPressed` before `m_press` takes the original, so the order matters.
StationDefaultButton::StationDefaultButton(QString label, std::function<void()> onPressed, QWidget *parent)
    : DeskButton(std::move(label), onPressed,
                 DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, parent),
      m_press(std::move(onPressed))
{
    // Desk controls take no focus of their own; this one is the default.
    setFocusPolicy(Qt::StrongFocus);
}

void StationDefaultButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A disabled button ignores the press, yet the key is still accepted and goes no further.
        if (m_press && !isDisabledState()) {
            const auto press = m_press;
            press();
        }
        event->accept();
        return;
    default:
        DeskButton::keyPressEvent(event);
    }
}

} // namespace kestrovale
