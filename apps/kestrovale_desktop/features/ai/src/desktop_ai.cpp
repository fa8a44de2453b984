/*
 * Joins the user's AI choices, the device model and the engine router behind one observable
 * object, which passes on changes of the choices and of the model as its own. Questions about what
 * to offer are answered by taking a snapshot in availability and handing it to the rules in
 * DesktopAiDoors.
 */
#include "kestrovale/desktop_ai/desktop_ai.h"

namespace kestrovale {

DesktopAi::DesktopAi(Parts parts) : m_parts(std::move(parts))
{
    m_choicesChanged = m_parts.choices->observe([this] { Q_EMIT changed(); });
    m_modelChanged = m_parts.model->observe([this] { Q_EMIT changed(); });
}

// Consent is kept in two places, the router and the optional chat consent, and both have to be
// withdrawn together.
void DesktopAi::revokeConsents()
{
    router().revokeConsent();
    if (m_parts.chatConsent)
        m_parts.chatConsent->revoke();
}

std::shared_ptr<DesktopAi> DesktopAi::current(const ServiceLocator &services)
{
    return services.find<DesktopAi>();
}

// Unlike current, this also answers null while the user has AI switched off.
std::shared_ptr<DesktopAi> DesktopAi::active(const ServiceLocator &services)
{
    auto ai = current(services);
    if (!ai || ai->choices().off())
        return nullptr;
    return ai;
}

// Gives each action its own preference key, made of a common prefix and the action's enum name.
QString DesktopAi::whereKeyFor(AiAction action)
{
    return AiChoices::whereKeyPrefix.toString() + enumName(action);
}

// Read afresh on each call, so an answer holds for the moment of asking and should be asked for
// again after a change.
DesktopAiAvailability DesktopAi::availability() const
{
    const DeviceModel &pack = model();
    return DesktopAiAvailability{.deviceTranslation = router().device() != nullptr,
                                 .deviceText = router().textDevice() != nullptr,
                                 .cloudTranslation = router().cloud() != nullptr,
                                 .cloudText = router().textCloud() != nullptr,
                                 .judged = pack.judged(),
                                 .refused = pack.refusal().has_value(),
                                 .installed = pack.installed(),
                                 .ready = pack.ready()};
}

QList<AiDoor> DesktopAi::doorsFor(AiAction action) const
{
    return DesktopAiDoors::doorsFor(action, availability());
}

bool DesktopAi::deviceReadyFor(AiAction action) const
{
    return DesktopAiDoors::deviceReadyFor(action, availability());
}

bool DesktopAi::textToolsOffered() const
{
    return DesktopAiDoors::textToolsOffered(availability());
}

bool DesktopAi::titlesOffered() const
{
    return DesktopAiDoors::titlesOffered(availability());
}

bool DesktopAi::titlesReady() const
{
    return DesktopAiDoors::titlesReady(availability());
}

} // namespace kestrovale
