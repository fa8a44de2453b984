/*
 * A button that, once the user confirms, stores a flag saying that a copy is owed. It is disabled
 * while that flag is set, while the desk is live, or when there is no preference store. The hub
 * reports changes of liveness, but nothing here listens to the store, so the confirming coroutine
 * refreshes the button itself.
 */
#include "kestrovale/settings_window/make_new_device_button.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/identity_settle.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/desk_liveness.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kestrovale {

MakeNewDeviceButton::MakeNewDeviceButton(std::shared_ptr<DesktopConnectivity> hub,
                                         std::shared_ptr<PreferenceStore> preferences, QWidget *parent)
    : QWidget(parent), m_hub(std::move(hub)), m_preferences(std::move(preferences))
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    m_button = new DeskButton(
        texts.deviceMakeNew(), [this] { detach(confirm()); },
        {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, this);
    m_button->setObjectName(buttonKey.toString());
    line->addWidget(m_button, 0, Qt::AlignLeft);
    line->addStretch(1);
    if (m_hub)
        connect(m_hub.get(), &DesktopConnectivity::changed, this, &MakeNewDeviceButton::refresh);
    refresh();
}

// A missing store or a key never written reads as not owed.
bool MakeNewDeviceButton::owed() const
{
    return m_preferences
        && m_preferences->getBool(IdentityPreferences::copyOwedKey.toString()).value_or(false);
}

// Without a hub the desk counts as not live, so a missing hub alone does not disable the button.
bool MakeNewDeviceButton::live() const
{
    return m_hub && isDeskLive(deskShowPresenceOf(*m_hub));
}

// The stored flag and the liveness are read afresh on each call; no copy is kept that could go
// stale.
void MakeNewDeviceButton::refresh()
{
    m_button->setDisabledState(!m_preferences || owed() || live());
}

QCoro::Task<void> MakeNewDeviceButton::confirm()
{
    // The widget can be deleted during either wait below, so members are reached through this
    // pointer afterwards. The texts are used before the first wait only.
    QPointer<MakeNewDeviceButton> self(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const auto asking = askDeskQuestion(this,
                                        DeskQuestion{.objectName = cardKey.toString(),
                                                     .title = texts.deviceMakeNew(),
                                                     .body = texts.deviceMakeNewBody(),
                                                     .declineLabel = texts.cancel(),
                                                     .acceptLabel = texts.deviceMakeNew(),
                                                     .acceptObjectName = confirmKey.toString(),
                                                     .acceptColor = confirmColor,
                                                     .width = 400});
    const bool confirmed = co_await asking;
    // A show that began while the card was open keeps its devices: nothing
    // is stored.
    if (!confirmed || !self || self->live() || !self->m_preferences)
        co_return;
    // Held locally so that the store outlives the write even if the button is deleted meanwhile.
    const std::shared_ptr<PreferenceStore> preferences = self->m_preferences;
    const auto writing = preferences->setBool(IdentityPreferences::copyOwedKey.toString(), true);
    // Runs while the write is still pending, then again once it has finished, so the button ends
    // up matching what the store reports.
    self->refresh();
    co_await writing;
    if (self)
        self->refresh();
}

} // namespace kestrovale
