/*
 * Turns posture changes into an offer to switch the shell mode, and remembers which posture was
 * answered. Postures arrive through onPosture and mode changes through onState; reconsider works
 * out the offer, settle records an answer, and setOffer notifies observers only when the offer
 * really changes.
 */
#include "kestrovale/reading_mode/shell_mode_offers.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

ShellMode modeSuiting(DevicePosture posture)
{
    return posture == DevicePosture::slate ? ShellMode::reading : ShellMode::studio;
}

} // namespace

ShellModeOffers::ShellModeOffers(std::unique_ptr<PostureSource> source, PreferenceStore preferences,
                                 DesktopAppState &appState, QObject *parent)
    : Observable(parent), m_source(std::move(source)), m_preferences(std::move(preferences)),
      m_appState(appState), m_modeSeen(appState.shellMode())
{
    if (const std::optional<QString> stored = m_preferences.getText(answeredPostureKey.toString())) {
        const std::optional<DevicePosture> posture = postureFromName(*stored);
        // An unreadable name or a stored "unknown" counts as no answer.
        if (posture && *posture != DevicePosture::unknown)
            m_answered = posture;
    }
    m_stateListening = m_appState.observe([this] { onState(); });
    connect(m_source.get(), &PostureSource::postureChanged, this, &ShellModeOffers::onPosture);
    // Comes after the stored answer is loaded; otherwise an offer already answered would be made
    // again at start.
    onPosture(m_source->current());
}

ShellModeOffers::~ShellModeOffers() = default;

void ShellModeOffers::accept()
{
    // The offer is not cleared here: the mode change comes back through onState, which settles it.
    if (m_offer)
        m_appState.setShellMode(*m_offer);
}

void ShellModeOffers::decline()
{
    if (m_offer)
        settle();
}

void ShellModeOffers::onPosture(DevicePosture posture)
{
    if (posture == m_lastPosture)
        return;
    m_lastPosture = posture;
    if (posture == DevicePosture::unknown) {
        setOffer(std::nullopt);
        return;
    }
    // With slate answered, a turn to laptop drops the answer, so the next fold to slate is offered
    // again. Unknown returned above and keeps it.
    if (m_answered && *m_answered != posture) {
        m_answered.reset();
        detach(m_preferences.remove(answeredPostureKey.toString()), u"shell mode answer"_s);
    }
    reconsider();
}

void ShellModeOffers::onState()
{
    const ShellMode mode = m_appState.shellMode();
    // Other changes of the app state must not count as an answer.
    if (mode == m_modeSeen)
        return;
    m_modeSeen = mode;
    settle();
}

void ShellModeOffers::reconsider()
{
    const ShellMode suiting = modeSuiting(m_lastPosture);
    if (m_appState.shellMode() == suiting || m_answered == m_lastPosture)
        setOffer(std::nullopt);
    else
        setOffer(suiting);
}

void ShellModeOffers::settle()
{
    if (m_lastPosture != DevicePosture::unknown) {
        m_answered = m_lastPosture;
        detach(m_preferences.setText(answeredPostureKey.toString(), postureName(m_lastPosture)),
               u"shell mode answer"_s);
    }
    setOffer(std::nullopt);
}

void ShellModeOffers::setOffer(std::optional<ShellMode> offer)
{
    if (offer == m_offer)
        return;
    m_offer = offer;
    Q_EMIT changed();
}

} // namespace kestrovale
