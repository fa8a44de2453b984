#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskModalOverlay;

/// What the leave question runs for each answer; closing it without an
/// answer (Cancel, Escape, a click beside it) runs `onDismissed`.
struct DictationLeaveAnswers {
    std::function<void()> onDelete;
    std::function<void()> onSave;
    std::function<void()> onDismissed;
};

/// Asks whether a dictated new text is kept, as a desk modal card 400 wide
/// over the window of `context` that takes the keyboard focus: "Delete
/// text?" with "Delete" (key "dictation-leave-delete"), "Cancel"
/// ("dictation-leave-cancel") and "Save" ("dictation-leave-save"). Exactly
/// one of the answers runs, once the card is closed.
DeskModalOverlay *showDictationLeaveQuestion(QWidget *context, DictationLeaveAnswers answers);

} // namespace kestrovale
