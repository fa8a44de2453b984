#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

class WindowManagement;

/// Brings the main window forward: restored when minimised, shown when
/// hidden, then focused. A window manager that is missing or cannot tell
/// the window's state leaves it where it is, with the line "[pack-ask] main
/// window not brought forward: " and the reason sent to `log`.
void revealMainWindow(WindowManagement *window, const std::function<void(const QString &line)> &log);

/// The question before a pack's download, asked in front of the main window
/// (the card of `PackFetchQuestions` on the main engine): false at once
/// without the window's content `root`; otherwise the window comes forward
/// through the engine's window manager and the card shows over it, naming
/// the language and the size the registered pack manager gives (the
/// catalog's without one). Failures to bring the window forward go to the
/// engine's diagnostics, and the card shows anyway.
QCoro::Task<bool> askToFetchPackInFront(QPointer<QWidget> root, SpeechModelSpec pack, QString language);

} // namespace kestrovale
