/*
 * Presents a PrompterSession as a view model: queries are worked out from the session at each
 * call, and its changed signal is passed on as the model's own. The font scale alone is kept here,
 * clamped to its range. Play, pause and mode go back as toggles, so those commands compare the
 * current state first.
 */
#include "kestrovale/prompter_screen/desktop_prompter_model.h"

#include "kestrovale/read/prompter_session.h"

#include <algorithm>

namespace kestrovale {

namespace {

double clampedScale(double scale)
{
    return std::clamp(scale, DesktopPrompterModel::minFontScale, DesktopPrompterModel::maxFontScale);
}

} // namespace

DesktopPrompterModel::DesktopPrompterModel(std::shared_ptr<PrompterSession> session, double initialFontScale,
                                           std::function<void(double scale)> onFontScaleChanged,
                                           QObject *parent)
    : PrompterViewModel(parent), m_session(std::move(session)), m_fontScale(clampedScale(initialFontScale)),
      m_onFontScaleChanged(std::move(onFontScaleChanged))
{
    m_sessionChanges = connect(m_session.get(), &PrompterSession::changed, this,
                               [this] { Q_EMIT changed(); });
}

DesktopPrompterModel::~DesktopPrompterModel() = default;

bool DesktopPrompterModel::storeFontScale(double scale)
{
    const double next = clampedScale(scale);
    // Compared after clamping: at maxFontScale a request for more gives the same value, so neither
    // the signal nor the callback fires.
    if (next == m_fontScale)
        return false;
    m_fontScale = next;
    Q_EMIT changed();
    return true;
}

void DesktopPrompterModel::setFontScale(double scale)
{
    if (storeFontScale(scale) && m_onFontScaleChanged)
        m_onFontScaleChanged(m_fontScale);
}

void DesktopPrompterModel::hydrateFontScale(double scale)
{
    // Signals changed like setFontScale, but leaves out m_onFontScaleChanged.
    storeFontScale(scale);
}

void DesktopPrompterModel::dispose()
{
    // Cuts the session's signal, the listeners of this model and the callback. m_session stays
    // set, so the getters still work afterwards.
    m_sessionChanges.disconnect();
    disconnect(this, &Observable::changed, nullptr, nullptr);
    m_onFontScaleChanged = {};
}

PrompterMode DesktopPrompterModel::mode() const
{
    return m_session->mode() == FollowMode::rirurOzari ? PrompterMode::rirurOzari : PrompterMode::autoScroll;
}

PrompterPhase DesktopPrompterModel::phase() const
{
    // The order of the tests matters: auto-scroll reports no voice phase, and a read that is not
    // playing is paused even when the voice is in error.
    if (mode() == PrompterMode::autoScroll)
        return m_session->playing() ? PrompterPhase::ready : PrompterPhase::paused;
    if (!m_session->playing())
        return PrompterPhase::paused;
    switch (m_session->voice().followPhase()) {
    case FollowPhase::preparingModel:
        // The presence of a progress value decides, not its size: a download at 0.0 already counts
        // as downloading.
        return m_session->voice().downloadProgress() ? PrompterPhase::downloadingModel
                                                     : PrompterPhase::preparing;
    case FollowPhase::voiceBlocked:
    case FollowPhase::dictationOff:
    case FollowPhase::error:
        return PrompterPhase::error;
    case FollowPhase::packNeeded:
        return PrompterPhase::paused;
    case FollowPhase::listening:
    case FollowPhase::idle:
        break;
    }
    return PrompterPhase::listening;
}

FollowerStatus DesktopPrompterModel::followerStatus() const
{
    return m_session->voice().followLost() ? FollowerStatus::lost : FollowerStatus::tracking;
}

bool DesktopPrompterModel::autoPlaying() const
{
    return m_session->mode() == FollowMode::autoScroll && m_session->playing();
}

double DesktopPrompterModel::scrollSpeed() const
{
    return m_session->speed();
}

double DesktopPrompterModel::downloadProgress() const
{
    return m_session->voice().downloadProgress().value_or(0.0);
}

void DesktopPrompterModel::play()
{
    if (!m_session->playing())
        m_session->togglePlay();
}

void DesktopPrompterModel::pause()
{
    if (m_session->playing())
        m_session->togglePlay();
}

void DesktopPrompterModel::reset()
{
    m_session->reset();
}

void DesktopPrompterModel::setMode(PrompterMode mode)
{
    // One toggle is enough because mode() knows two values; asking for the current mode must not
    // toggle away from it.
    if (mode != this->mode())
        m_session->toggleMode();
}

void DesktopPrompterModel::adjustSpeed(double delta)
{
    m_session->changeSpeed(delta);
}

} // namespace kestrovale
