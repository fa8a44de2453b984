#pragma once

#include "kestrovale/dictation_view/dictation_panel.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class AutoTitles;
class DeskModalOverlay;

/// Shows a `DictationPanel` over the window of `context` as a desk modal
/// card 760 wide and 0.86 of the window high. A click beside it does not
/// close it: only the panel's own ways out do, and `onClosed` hears the
/// outcome (none when nothing is handed back).
DeskModalOverlay *showDictationPanel(QWidget *context, DictationPanelInputs inputs,
                                     std::function<void(std::optional<DictationOutcome>)> onClosed,
                                     DictationPanelSettings settings = {});

/// What a dictated new text goes to once it is stored.
struct NewTextOpener {
    /// Opens the stored text in the editor.
    std::function<void(const QString &scriptId)> openEditor;
    /// Queues a title for the new text; null without the AI's titles.
    AutoTitles *titles = nullptr;
};

/// Dictates a new text: a panel in new-text mode whose saved text opens in
/// the editor with a title queued. Without a setup dictation is not offered
/// here and nothing happens; answers the panel's modal, or null.
DeskModalOverlay *dictateNewText(QWidget *context, AppEngine &engine,
                                 const std::optional<DictationSetup> &setup, NewTextOpener opener,
                                 DictationPanelSettings settings = {});

} // namespace kestrovale
