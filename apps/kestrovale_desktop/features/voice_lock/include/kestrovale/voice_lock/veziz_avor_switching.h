#pragma once

#include "kestrovale/speech/voice_focus_core.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

/// The voice-lock core of `context`'s engine; null outside an engine or in
/// one without a core (a display window's).
std::shared_ptr<VoiceFocusCore> vezizAvorCoreOf(const QWidget *context);

/// Switches voice lock on or off from a control over `context`. Switching on
/// without an enrolled voice first opens the enrolment card and switches on
/// only once it kept a sample. True when the switch took place; false
/// without a core or when the card closed without a sample.
QCoro::Task<bool> setVezizAvor(QWidget *context, bool on);

/// What a tap on a voice-lock control does for the status it shows: off or
/// turning off switches on (`setVezizAvor`); a pack that is missing calls
/// `openPackChoice`; any other status switches off.
void onVezizAvorTapped(QWidget *context, VoiceFocusStatus status,
                       const std::function<void()> &openPackChoice);

} // namespace kestrovale
