#pragma once

#include <functional>

class QWidget;

namespace kestrovale {

/// Runs the action on the loop once the window has drawn its next frame;
/// on the next turn of the loop when the window is not on screen, and at
/// the latest after a short wait when no frame comes.
void afterNextFrameOf(QWidget *window, std::function<void()> action);

} // namespace kestrovale
