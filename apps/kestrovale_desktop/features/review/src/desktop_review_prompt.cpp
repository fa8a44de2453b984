/*
 * Keeps a record of use and trouble in the preferences and derives from it whether a store review
 * may be asked for. restore() must finish before a copy outside the App Store can become eligible,
 * since only then is its store known, and every copy needs the version read there. Good reads
 * raise the count and may arm the prompt, trouble disarms it and starts a cooldown, and
 * requestNow() spends the armed state and records a successful request. State lives in a shared
 * block, so a coroutine can finish after the prompt is destroyed.
 */
#include "kestrovale/review/desktop_review_prompt.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/device_channel.h"
#include "kestrovale/update/desk_install_channel.h"

#include <QCoreApplication>
#include <QDebug>

using namespace Qt::StringLiterals;

namespace kestrovale {

QUrl microsoftStoreReviewUrl()
{
    return QUrl(u"ms-windows-store://review/?ProductId="_s + msStoreProductId.toString());
}

QUrl appleWriteReviewUrl()
{
    return QUrl(u"https://apps.apple.com/app/id"_s + macAppStoreId.toString() + u"?action=write-review"_s);
}

QUrl microsoftStoreWebUrl()
{
    return deskWebPage(DeskInstallChannel::msStore);
}

// Cuts at "+" first, then at "-", then keeps the first two dotted parts: "1.4.0-beta.1+7" becomes
// "1.4.0-beta.1", then "1.4.0", then "1.4".
QString desktopMajorMinorVersion(const QString &version)
{
    const QString core = version.section(u'+', 0, 0).section(u'-', 0, 0).trimmed();
    if (core.isEmpty())
        return {};
    const QStringList parts = core.split(u'.');
    if (parts.size() < 2)
        return parts.first();
    return parts[0] + u'.' + parts[1];
}

struct DesktopReviewPrompt::Private {
    // Not owned. A request under way still writes here after the prompt is gone, so the store must
    // outlive both.
    PreferenceStore *preferences = nullptr;
    DesktopSalesChannel channel = DesktopSalesChannel::direct;
    DesktopReviewPromptSettings settings;
    DesktopReviewStore store = DesktopReviewStore::none;
    std::optional<QString> appVersion;
    bool restored = false;
    // Set when restore() starts and not cleared, so a second call during the wait returns at once.
    bool restoring = false;
    // Held in memory only, so an armed request does not survive a restart.
    bool armed = false;
    bool requesting = false;
    /// False once the prompt is gone: a store request or a write may still
    /// finish after it.
    bool alive = true;

    qint64 nowMs() const { return settings.wallClock->currentUtc().millisecondsSinceEpoch(); }
    // True while less than the window has passed since the stored time. With 604'800 s, an age of
    // 604'799'999 ms still blocks and 604'800'000 ms does not. No stored time, or one in the
    // future after the clock was set back, does not block.
    bool inCooldown(QStringView key, std::chrono::seconds window) const
    {
        const auto at = preferences->getInt(key.toString());
        if (!at)
            return false;
        const qint64 elapsed = nowMs() - *at;
        return elapsed >= 0 && elapsed < std::chrono::milliseconds(window).count();
    }
    QString version() const { return desktopMajorMinorVersion(appVersion.value_or(QString())); }
    void diagnostic(const QString &line) const
    {
        if (settings.diagnostics)
            settings.diagnostics(line);
        else
            qDebug().noquote() << line;
    }
};

DesktopReviewPrompt::DesktopReviewPrompt(DesktopSalesChannel channel, PreferenceStore &preferences,
                                         DesktopReviewPromptSettings settings)
    : d(std::make_shared<Private>())
{
    d->preferences = &preferences;
    d->channel = channel;
    d->settings = std::move(settings);
    if (!d->settings.wallClock)
        d->settings.wallClock = WallClock::system();
    if (!d->settings.version) {
        d->settings.version = []() -> std::optional<QString> {
            const QString version = QCoreApplication::applicationVersion().trimmed();
            return version.isEmpty() ? std::nullopt : std::optional(version);
        };
    }
    // Known without asking anyone. For the other channel the store stays none, and so not
    // eligible, until restore() has settled it.
    if (channel == DesktopSalesChannel::appStore)
        d->store = DesktopReviewStore::macAppStore;
}

// Fills only the callbacks the caller left empty. They hold the engine through a guarded pointer,
// because they may be called after it is gone; the two questions then answer false and the log
// line is dropped.
DesktopReviewPromptSettings DesktopReviewPrompt::deviceSettings(AppEngine &engine,
                                                                DesktopReviewPromptSettings settings)
{
    QPointer<AppEngine> held(&engine);
    if (!settings.isPackaged) {
        settings.isPackaged = [held]() -> QCoro::Task<bool> {
            if (!held)
                co_return false;
            const auto asking = DeviceChannel::isPackaged(*held);
            co_return co_await asking;
        };
    }
    if (!settings.requestReview) {
        settings.requestReview = [held]() -> QCoro::Task<bool> {
            if (!held)
                co_return false;
            const auto asking = DeviceChannel::requestReview(*held);
            co_return co_await asking;
        };
    }
    if (!settings.diagnostics)
        settings.diagnostics = [held](const QString &line) {
            if (held)
                held->diagnostic(line);
        };
    return settings;
}

DesktopReviewPrompt::~DesktopReviewPrompt()
{
    d->alive = false;
}

QCoro::Task<void> DesktopReviewPrompt::restore()
{
    // Keeps the state alive across the wait, during which the prompt itself may be destroyed.
    const std::shared_ptr<Private> self = d;
    if (self->restored || self->restoring)
        co_return;
    self->restoring = true;
    if (self->channel != DesktopSalesChannel::appStore) {
        bool packaged = false;
        if (self->settings.isPackaged) {
            try {
                const auto asking = self->settings.isPackaged();
                packaged = co_await asking;
            } catch (...) {
                // A failed question counts as not packaged, which leaves no store and so no
                // request.
                packaged = false;
            }
        }
        self->store = packaged ? DesktopReviewStore::microsoftStore : DesktopReviewStore::none;
    }
    try {
        self->appVersion = self->settings.version();
    } catch (...) {
        // Without a version isEligible() stays false, so a failure here silences the prompt
        // instead of breaking the start.
        self->appVersion.reset();
    }
    // The lines after this use the prompt itself, not just the shared state.
    if (!self->alive)
        co_return;
    self->restored = true;
    noteActiveDay();
    Q_EMIT changed();
}

// Stores each local calendar day once, as zero-padded text so that equal days compare equal. Past
// 30 entries the oldest go: with 31, mid(1) drops the first.
void DesktopReviewPrompt::noteActiveDay()
{
    const DateTime::Fields today = d->settings.wallClock->currentUtc().toLocal().fields();
    const QString stamp = u"%1-%2-%3"_s.arg(today.year, 4, 10, QChar(u'0'))
                              .arg(today.month, 2, 10, QChar(u'0'))
                              .arg(today.day, 2, 10, QChar(u'0'));
    QStringList days = d->preferences->getTextList(activeDaysKey.toString()).value_or(QStringList());
    if (days.contains(stamp))
        return;
    days.append(stamp);
    if (days.size() > activeDaysKept)
        days = days.mid(days.size() - activeDaysKept);
    detach(d->preferences->setTextList(activeDaysKey.toString(), days), u"review days"_s);
}

void DesktopReviewPrompt::noteReadEnded(std::chrono::microseconds elapsed, bool hadTrouble, double fraction)
{
    if (hadTrouble) {
        noteFault();
        return;
    }
    // Written as a negation so that a fraction that is not a number is refused as well. Exactly
    // half of the text and exactly 20 s both pass.
    if (!(fraction >= 0.5) || elapsed < goodReadLength)
        return;
    noteActiveDay();
    detach(d->preferences->setInt(cleanReadsKey.toString(), cleanReads() + 1), u"review reads"_s);
    // Only a good read arms the prompt; becoming eligible by other means, such as a cooldown
    // running out, does not.
    if (isEligible())
        d->armed = true;
    Q_EMIT changed();
}

// Like the other notes of trouble, stores the current time in milliseconds for inCooldown() and
// drops an armed request.
void DesktopReviewPrompt::noteCrash()
{
    detach(d->preferences->setInt(lastCrashAtKey.toString(), d->nowMs()), u"review crash"_s);
    clearPending();
}

void DesktopReviewPrompt::noteFault()
{
    detach(d->preferences->setInt(lastFaultAtKey.toString(), d->nowMs()), u"review fault"_s);
    clearPending();
}

void DesktopReviewPrompt::noteFeedbackOpened()
{
    detach(d->preferences->setInt(lastFeedbackAtKey.toString(), d->nowMs()), u"review feedback"_s);
    clearPending();
}

// A flag instead of a time: nothing here resets it, so isEligible() stays false from then on.
void DesktopReviewPrompt::noteManualRateTapped()
{
    detach(d->preferences->setBool(manualRatedKey.toString(), true), u"review rated"_s);
    clearPending();
}

// Announces a change even when nothing was armed, so observers must cope with a signal that
// changes nothing.
void DesktopReviewPrompt::clearPending()
{
    d->armed = false;
    Q_EMIT changed();
}

bool DesktopReviewPrompt::isEligible() const
{
    using namespace std::chrono_literals;
    if (d->store == DesktopReviewStore::none || manualRated())
        return false;
    // Seven days after a crash, three after a fault and fourteen after feedback.
    if (d->inCooldown(lastCrashAtKey, 604'800s) || d->inCooldown(lastFaultAtKey, 259'200s)
        || d->inCooldown(lastFeedbackAtKey, 1'209'600s))
        return false;
    // Compares major and minor only, so after a request in 1.4.0 a 1.4.2 is still the same version
    // and stays blocked, while 1.5 is not.
    const QString version = d->version();
    if (version.isEmpty() || d->preferences->getText(lastPromptedVersionKey.toString()) == version)
        return false;
    // At least 180 days between requests, even across versions.
    if (d->inCooldown(lastPromptedAtKey, 15'552'000s))
        return false;
    return activeDaysCount() >= 3 && cleanReads() >= 3;
}

// Eligibility is worked out anew on each call, so an armed prompt can stop being pending without
// having been disarmed.
bool DesktopReviewPrompt::pending() const
{
    return d->armed && isEligible();
}

bool DesktopReviewPrompt::armed() const
{
    return d->armed;
}

bool DesktopReviewPrompt::restored() const
{
    return d->restored;
}

// Levels off at the 30 days kept.
int DesktopReviewPrompt::activeDaysCount() const
{
    return int(d->preferences->getTextList(activeDaysKey.toString()).value_or(QStringList()).size());
}

// A missing or negative stored count reads as zero.
qint64 DesktopReviewPrompt::cleanReads() const
{
    return std::max<qint64>(0, d->preferences->getInt(cleanReadsKey.toString()).value_or(0));
}

bool DesktopReviewPrompt::manualRated() const
{
    return d->preferences->getBool(manualRatedKey.toString()).value_or(false);
}

DesktopReviewStore DesktopReviewPrompt::store() const
{
    return d->store;
}

// Runs one request at a time. Only a true answer stores the time and version, so after a refusal a
// later good read can arm the prompt again.
QCoro::Task<bool> DesktopReviewPrompt::requestNow()
{
    const std::shared_ptr<Private> self = d;
    if (self->requesting)
        co_return false;
    if (!isEligible()) {
        clearPending();
        co_return false;
    }
    self->requesting = true;
    // Disarmed before the change is announced, so an observer that looks at pending() in response
    // does not start a second request.
    self->armed = false;
    Q_EMIT changed();
    bool answer = false;
    try {
        if (self->settings.requestReview) {
            const auto asking = self->settings.requestReview();
            answer = co_await asking;
        }
        self->diagnostic(u"[review] desktop requestReview ok="_s + (answer ? u"true"_s : u"false"_s)
                         + u" store="_s + enumName(self->store));
        if (answer) {
            const QString version = self->version();
            // Time and version go in one batch, and the write is awaited before the request counts
            // as finished.
            PreferenceBatch batch{{lastPromptedAtKey.toString(), PreferenceValue(self->nowMs())}};
            if (!version.isEmpty())
                batch.append({lastPromptedVersionKey.toString(), PreferenceValue(version)});
            const auto writing = self->preferences->apply(batch);
            co_await writing;
        }
    } catch (const std::exception &failure) {
        self->diagnostic(u"[review] desktop requestReview failed: "_s + QString::fromUtf8(failure.what()));
        // Also reached when the dialog was shown but the write failed; the caller then gets false.
        answer = false;
    }
    self->requesting = false;
    // The prompt may have been destroyed during the waits, and only the shared state is still
    // there then.
    if (self->alive)
        Q_EMIT changed();
    co_return answer;
}

std::optional<QUrl> DesktopReviewPrompt::storeReviewUrlFor(DesktopReviewStore store)
{
    switch (store) {
    case DesktopReviewStore::microsoftStore:
        return microsoftStoreReviewUrl();
    case DesktopReviewStore::macAppStore:
        return appleWriteReviewUrl();
    case DesktopReviewStore::none:
        break;
    }
    // No store means no page, so callers must handle an empty result.
    return std::nullopt;
}

} // namespace kestrovale
