/*
 * Shows the chrome on activity and folds it away after a delay while a read plays. bump() shows it
 * and restarts the one pending timer, and fold() runs when that timer fires. follow() reports
 * movement: folding is armed only once the text has moved during play.
 */
#include "kestrovale/prompter_screen/chrome_folding.h"

namespace kestrovale {

ChromeFolding::ChromeFolding(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    if (!m_settings.timers)
        m_settings.timers = TimerSource::system();
}

ChromeFolding::~ChromeFolding()
{
    dispose();
}

bool ChromeFolding::foldable() const
{
    return m_hiding != ChromeHiding::show && m_running && m_settings.playing && m_settings.playing();
}

void ChromeFolding::bump()
{
    if (m_disposed)
        return;
    setShown(true);
    cancelTimer();
    if (foldable())
        startTimer();
}

void ChromeFolding::setChromeHiding(ChromeHiding hiding)
{
    if (hiding == m_hiding)
        return;
    m_hiding = hiding;
    bump();
}

void ChromeFolding::follow(bool moving)
{
    if (m_disposed)
        return;
    const bool playing = m_settings.playing && m_settings.playing();
    if (!playing) {
        m_running = false;
        // With m_running now false, bump() shows the chrome and starts no new timer. Chrome
        // already shown with no timer pending needs neither.
        if (!m_shown || m_timer)
            bump();
        return;
    }
    if (!m_running && moving) {
        m_running = true;
        bump();
    }
}

void ChromeFolding::dispose()
{
    cancelTimer();
    m_disposed = true;
}

void ChromeFolding::startTimer()
{
    m_timer = m_settings.timers->singleShot(foldDelay, [this] { fold(); });
}

void ChromeFolding::cancelTimer()
{
    if (m_timer)
        m_settings.timers->cancel(*m_timer);
    m_timer.reset();
}

void ChromeFolding::fold()
{
    m_timer.reset();
    if (m_disposed)
        return;
    // A covered chrome puts the fold off by another full delay, so folding still happens after the
    // cover goes.
    if (m_settings.covered && m_settings.covered()) {
        startTimer();
        return;
    }
    setShown(false);
}

void ChromeFolding::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown);
}

} // namespace kestrovale
