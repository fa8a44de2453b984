#pragma once

namespace kestrovale {

/// True while a widget is being painted, resized or laid out on this thread:
/// a notice posted then is taken on the next turn of the event loop. Counting
/// starts with `watchFramePhase`, which the first notice host calls.
bool inFramePhase();
void watchFramePhase();

} // namespace kestrovale
