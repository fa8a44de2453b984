/*
 * Builds the editor's AI panel inside a bare holder widget and hands that holder back as the
 * caller's only handle. The factory packs the inputs into a model, puts the panel on it and fills
 * the holder with the panel. A request to open or close leaves the model through its callback; the
 * answer comes back through the holder's setOpen, either from the host or, with no host callback,
 * from the holder itself.
 */
#include "kestrovale/editor_ai/editor_ai_panel.h"

#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai_panel/ai_chat_consent_ask.h"
#include "kestrovale/desktop_ai_panel/ai_panel.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QWidget>

namespace kestrovale {

namespace {

class PanelHolder final : public EditorAiPanelHolder
{
public:
    using EditorAiPanelHolder::EditorAiPanelHolder;

    void setOpen(bool open) override
    {
        if (model)
            model->setOpen(open);
    }

    // Not owned: the model belongs to the panel, so this turns null when the panel goes and
    // setOpen then does nothing.
    QPointer<AiPanelModel> model;
};

} // namespace

EditorAiPanelHolder *makeEditorAiPanel(EditorAiPanelInputs inputs, AiPanelEditor editor, QWidget *parent)
{
    auto *holder = new PanelHolder(parent);
    const QPointer<PanelHolder> kept(holder);
    AiPanelInputs given{
        .service = std::move(inputs.service),
        .editor = std::move(editor),
        .consent = std::move(inputs.consent),
        .askConsent = [context = QPointer<QWidget>(holder)](AiProvider provider) -> QCoro::Task<bool> {
            // With the holder gone there is no widget to ask over, which counts as consent
            // refused.
            if (!context)
                co_return false;
            co_return co_await askAiChatConsent(context, provider);
        },
        .openKeySettings = std::move(inputs.openKeySettings),
        // The host that keeps the choice answers with `setOpen`; without
        // one the panel follows its own asks.
        .onOpenChanged =
            [kept, tell = std::move(inputs.onOpenChanged)](bool open) {
                if (tell)
                    tell(open);
                else if (kept)
                    kept->setOpen(open);
            },
        .open = inputs.open,
    };
    auto *made = new AiPanelModel(std::move(given));
    holder->model = made;
    auto *panel = new AiPanel(made, holder);
    // The model must outlive the panel's widgets: the panel's last child,
    // it goes after them.
    made->setParent(panel);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return holder;
}

} // namespace kestrovale
