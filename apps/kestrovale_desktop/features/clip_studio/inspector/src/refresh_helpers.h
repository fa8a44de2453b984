#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

// The panel is refreshed on every notification of the controller, during
// playback at every position report: controls are only touched when what
// they show changes, so their geometry and tweens stay still.

/// Sets a widget's style sheet when it differs.
inline void restyleIfChanged(QWidget &widget, const QString &styleSheet)
{
    if (widget.styleSheet() != styleSheet)
        widget.setStyleSheet(styleSheet);
}

/// Sets a label (of any control with `label` and `setLabel`) when it differs.
template <typename Control>
void relabelIfChanged(Control &control, const QString &label)
{
    if (control.label() != label)
        control.setLabel(label);
}

} // namespace kestrovale
