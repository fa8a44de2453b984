#pragma once

class QWidget;

namespace kestrovale {

class DeskModalOverlay;

/// The help card of voice lock: a 420-wide desk modal card over `context`'s
/// window with the voice-lock icon, the title, what voice lock does and when
/// it helps, and one filled button that closes it. Answers the modal layer.
DeskModalOverlay *showVezizAvorHelp(QWidget *context);

} // namespace kestrovale
