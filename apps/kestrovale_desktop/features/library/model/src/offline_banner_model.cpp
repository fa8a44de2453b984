/*
 * Keeps the state behind the offline banner and turns it into a case, texts and buttons. A wait
 * begins with reconnect() or with inputs that report reconnecting; syncStallTimer follows it and
 * marks it stalled once stallDelay has passed. An attempt runs as a detached coroutine and writes
 * its outcome back only if its serial is still the current one. Changes to the busy flag or the
 * inputs are followed by syncStallTimer and then changed(), so listeners see the two in step.
 */
#include "kestrovale/library_model/offline_banner_model.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

OfflineBannerModel::OfflineBannerModel(OfflineBannerInputs inputs, std::shared_ptr<TimerSource> timers,
                                       QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs)), m_timers(std::move(timers))
{
    syncStallTimer();
}

OfflineBannerModel::~OfflineBannerModel()
{
    // The timer's callback captures this, so a pending one must not outlive the model.
    if (m_stallTimer)
        m_timers->cancel(*m_stallTimer);
}

void OfflineBannerModel::setInputs(OfflineBannerInputs inputs)
{
    // Compared before m_inputs is replaced, because only the step from not reconnecting to
    // reconnecting counts. Repeated inputs with the flag still set must not wipe the state again.
    const bool startsReconnecting = inputs.reconnecting && !m_inputs.reconnecting;
    m_inputs = std::move(inputs);
    if (startsReconnecting) {
        m_outcome.reset();
        m_busy = false;
        // Makes the serial of an attempt still in flight stale, so its late result is dropped.
        ++m_attemptSerial;
    }
    syncStallTimer();
    Q_EMIT changed();
}

void OfflineBannerModel::reconnect()
{
    // Without a way to reconnect, the button leads to pairing instead.
    if (!m_inputs.onReconnect) {
        pairAgain();
        return;
    }
    if (m_busy)
        return;
    // Set before the attempt starts, so a second click during it returns early.
    m_busy = true;
    m_outcome.reset();
    syncStallTimer();
    Q_EMIT changed();
    detach(attempt(m_inputs.onReconnect, ++m_attemptSerial), u"a reconnect from the offline banner"_s);
}

void OfflineBannerModel::pairAgain()
{
    if (m_inputs.onPairAgain)
        m_inputs.onPairAgain();
}

// onReconnect is taken by value: the coroutine frame then owns its copy, and setInputs may replace
// m_inputs while the call is suspended.
QCoro::Task<void> OfflineBannerModel::attempt(std::function<QCoro::Task<ReverseDialOutcome>()> onReconnect,
                                              quint64 serial)
{
    // Taken before the co_await, since the model may be gone when the coroutine resumes. That is
    // why the test below asks alive first and reads members only after it.
    const std::weak_ptr<bool> alive = m_alive;
    ReverseDialOutcome outcome = ReverseDialOutcome::unreachable;
    try {
        outcome = co_await onReconnect();
    } catch (...) {
        // A failure says as much as no answer: the device was not reached.
        outcome = ReverseDialOutcome::unreachable;
    }
    // A forgotten attempt must not end a later one nor bring back its outcome.
    if (alive.expired() || serial != m_attemptSerial || !m_busy)
        co_return;
    m_busy = false;
    // Success leaves no outcome behind, so bannerCase falls back to the plain offline case until
    // new inputs arrive.
    if (outcome == ReverseDialOutcome::connected)
        m_outcome.reset();
    else
        m_outcome = outcome;
    syncStallTimer();
    Q_EMIT changed();
}

// Can be called at any time. During a wait a timer already set is kept, so the delay counts from
// the start of the wait and not from the latest inputs, and it stays set after firing, so it is
// not armed twice. Once the wait ends, the timer and the stalled mark are both cleared.
void OfflineBannerModel::syncStallTimer()
{
    if (underWay()) {
        if (!m_stallTimer)
            m_stallTimer = m_timers->singleShot(stallDelay, [this] {
                m_stalled = true;
                Q_EMIT changed();
            });
        return;
    }
    if (m_stallTimer)
        m_timers->cancel(*std::exchange(m_stallTimer, std::nullopt));
    m_stalled = false;
}

// A wait outranks any stored outcome. Of the outcomes, only relayDown blames the server; the
// others read as unreachable.
OfflineBannerCase OfflineBannerModel::bannerCase() const
{
    if (underWay())
        return m_stalled ? OfflineBannerCase::stalled : OfflineBannerCase::reconnecting;
    if (!m_outcome)
        return OfflineBannerCase::offline;
    return *m_outcome == ReverseDialOutcome::relayDown ? OfflineBannerCase::serverDown
                                                       : OfflineBannerCase::unreachable;
}

OfflineBannerLook OfflineBannerModel::look(const l10n::AppLocalizations &texts) const
{
    const OfflineBannerCase shown = bannerCase();
    const QString &name = m_inputs.deviceName;
    switch (shown) {
    case OfflineBannerCase::reconnecting:
        return {.bannerCase = shown, .accentTone = true, .icon = {}, .text = texts.reconnectingTo(name)};
    case OfflineBannerCase::stalled:
        return {.bannerCase = shown,
                .accentTone = true,
                .icon = {},
                .text = texts.reconnectStalled(name),
                .reconnectButton = false,
                .pairAgainButton = true};
    case OfflineBannerCase::serverDown:
        return {.bannerCase = shown,
                .accentTone = false,
                .icon = u"globe"_s,
                .text = texts.connectServerDown(),
                .reconnectButton = true};
    case OfflineBannerCase::unreachable:
        return {.bannerCase = shown,
                .accentTone = false,
                .icon = u"wifiOff"_s,
                .text = texts.reconnectUnreachable(name),
                .reconnectButton = true,
                .pairAgainButton = true};
    case OfflineBannerCase::offline:
        break;
    }
    // A note in the inputs replaces the standard offline text, and only in this case.
    return {.bannerCase = OfflineBannerCase::offline,
            .accentTone = false,
            .icon = u"wifiOff"_s,
            .text = m_inputs.note.value_or(texts.offlineBanner()),
            .reconnectButton = true};
}

} // namespace kestrovale
