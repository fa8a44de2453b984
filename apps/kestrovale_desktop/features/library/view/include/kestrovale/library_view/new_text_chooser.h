#pragma once

#include "kestrovale/library_model/new_text_choices.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

/// Asks how to start a new text: a desk modal card, 380 wide, titled "New
/// text", one row per way (blank, dictate when `canDictate`, write with AI
/// when `canWrite`, import from a file, link a file), each keyed
/// "new-text-" and its choice. Completes with the row clicked, or none when
/// dismissed or when the window goes. The write row's second line says
/// the AI on this device drafts the text only with `writeOnDevice`, else
/// that the AI in the cloud does.
QCoro::Task<std::optional<NewTextChoice>> showNewTextChooser(QWidget *context, bool canDictate, bool canWrite,
                                                             bool writeOnDevice = true);

/// What the main window does for each way; dictate and write are offered
/// only when given.
struct NewTextActions {
    std::function<QCoro::Task<void>()> blank;
    std::function<QCoro::Task<void>()> dictate;
    std::function<QCoro::Task<void>()> import;
    std::function<QCoro::Task<void>()> link;
    std::function<QCoro::Task<void>()> write;
    /// Where `write` drafts, for the row's wording.
    bool writeOnDevice = true;
};

/// Shows the chooser and, when a way comes back while `context` is still
/// shown, runs it and waits for it. A dismissed chooser does nothing.
QCoro::Task<void> chooseNewText(QPointer<QWidget> context, NewTextActions actions);

} // namespace kestrovale
