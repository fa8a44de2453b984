// The on-device model is offered at the first calm moment of the page: once
// the user came back from the editor to the library, never over a dialog
// and never twice at once.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A dialog lies over the page's window. The layer has no meta-object of
/// its own, so it is told apart by its type.
bool modalOver(const QWidget &page)
{
    const QList<QWidget *> widgets = page.window()->findChildren<QWidget *>();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) {
        const auto *overlay = dynamic_cast<const DeskModalOverlay *>(widget);
        return overlay && !overlay->isClosing();
    });
}

} // namespace

void ShellPageState::watchAi()
{
    if (const std::shared_ptr<DesktopAi> ai = DesktopAi::current(m_engine.services()))
        d->aiWatch = ai->observe([this] { maybeOfferAi(); });
}

void ShellPageState::noteCalmMoment()
{
    if (!d->appState)
        return;
    const ShellView view = d->appState->view();
    const bool backFromEditor = d->lastView == ShellView::editor && view == ShellView::library;
    d->lastView = view;
    if (!backFromEditor)
        return;
    d->calmMoment = true;
    maybeOfferAi();
}

void ShellPageState::maybeOfferAi()
{
    if (!m_page || m_disposed || d->aiOfferShowing || !d->calmMoment || modalOver(*m_page))
        return;
    const std::shared_ptr<DesktopAi> ai = DesktopAi::active(m_engine.services());
    if (!DeskAiOffer::due(m_engine.preferences(), ai.get()))
        return;
    d->aiOfferShowing = true;
    detach(
        [](QPointer<ShellPageState> state, QPointer<QWidget> screen, std::shared_ptr<DesktopAi> model,
           PreferenceStore preferences, AppEngine *engine) -> QCoro::Task<void> {
            // Its settings action opens the AI keys, where the download starts.
            auto showing = DeskAiOffer::maybeShow(
                screen, std::move(model),
                [engine, screen] {
                    if (screen)
                        showSettingsModal(engine, screen, SettingsSection::aiKeys);
                },
                std::move(preferences));
            co_await showing;
            if (state)
                state->d->aiOfferShowing = false;
        }(this, m_page, ai, m_engine.preferences(), &m_engine),
        u"the on-device model offer"_s);
}

} // namespace kestrovale
