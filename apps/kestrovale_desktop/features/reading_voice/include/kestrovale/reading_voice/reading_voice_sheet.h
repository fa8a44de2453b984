#pragma once

#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"

#include <QCoroTask>

#include <memory>

class QWidget;

namespace kestrovale {

class PrompterSession;

/// The width of the sheet's card, in logical pixels; it is 90 % of the
/// window's height tall.
inline constexpr double readingVoiceSheetWidth = 600;

/// Shows the reading voice sheet of `session` as a desk modal card over the
/// window of `context` (`ReadingVoicePanel`, with the engine's voice
/// settings when they are registered). Completes when the sheet closes:
/// its close button, Escape, a press beside the card, "All voice
/// settings" (which then opens the settings window at the voice section)
/// or its window going away.
QCoro::Task<void> showReadingVoiceSheet(QWidget *context, std::shared_ptr<PrompterSession> session);

/// What the app registers for the prompter screens to open the sheet with.
ReadingVoiceSheetOpener readingVoiceSheetOpener();

} // namespace kestrovale
