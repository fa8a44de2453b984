/*
 * Opens the dictation panel as a modal card over the window of a given widget and passes its
 * outcome to a callback. `dictateNewText` builds on `showDictationPanel`: it fills in the inputs
 * for a text that has no script yet, then opens the editor on the script that was made and queues
 * it for a title.
 */
#include "kestrovale/dictation_view/show_dictation_panel.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai/auto_titles.h"

namespace kestrovale {

DeskModalOverlay *showDictationPanel(QWidget *context, DictationPanelInputs inputs,
                                     std::function<void(std::optional<DictationOutcome>)> onClosed,
                                     DictationPanelSettings settings)
{
    const QWidget *window = deskModalHost(context);
    // Taken once from the host window as the panel opens.
    const double height = window->height() * DictationPanel::heightShare;
    return showDeskModal<DictationOutcome>(context,
                                           [&](const DeskModalRoute<DictationOutcome> &route) -> QWidget * {
                                               // The callback holds `route` by value, since it may
                                               // run after the builder has returned. The builder
                                               // moves `inputs` and `settings` away, so it is good
                                               // for one run only.
                                               auto *panel = new DictationPanel(
                                                   std::move(inputs),
                                                   [route](std::optional<DictationOutcome> outcome) {
                                                       if (outcome)
                                                           route.close(std::move(*outcome));
                                                       else
                                                           route.dismiss();
                                                   },
                                                   std::move(settings), route.overlay());
                                               return new DeskModalCard(panel, DictationPanel::cardWidth,
                                                                        height);
                                           },
                                           std::move(onClosed), {.barrierDismissible = false});
}

DeskModalOverlay *dictateNewText(QWidget *context, AppEngine &engine,
                                 const std::optional<DictationSetup> &setup, NewTextOpener opener,
                                 DictationPanelSettings settings)
{
    // Without a setup no panel opens, and the opener is not called.
    if (!setup)
        return nullptr;
    // The titles object may be destroyed while the panel is open; the QPointer then turns null and
    // the queueing is skipped.
    QPointer<AutoTitles> titles(opener.titles);
    return showDictationPanel(
        context,
        {.engine = &engine,
         .setup = *setup,
         .scriptId = std::nullopt,
         .offset = std::nullopt,
         .title = false,
         .notices = KestrovaleNotices::of(context)},
        [openEditor = std::move(opener.openEditor), titles](std::optional<DictationOutcome> outcome) {
            // Null both when the panel was dismissed and when the outcome is of another kind than
            // a new text.
            const auto *created = outcome ? std::get_if<DictationNewText>(&*outcome) : nullptr;
            if (!created)
                return;
            if (openEditor)
                openEditor(created->scriptId);
            if (titles)
                titles->enqueue(created->scriptId);
        },
        std::move(settings));
}

} // namespace kestrovale
