#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;

/// Where a copy of the app was sold.
enum class DesktopSalesChannel { appStore, direct };

/// The store a user can rate the app in.
enum class DesktopReviewStore { none, macAppStore, microsoftStore };
constexpr auto enumNamesOf(DesktopReviewStore)
{
    return enumNameList(u"DesktopReviewStore", {u"none", u"macAppStore", u"microsoftStore"});
}

/// The store pages of the app's review.
QUrl microsoftStoreReviewUrl();
QUrl appleWriteReviewUrl();
QUrl microsoftStoreWebUrl();

struct DesktopReviewPromptSettings {
    /// Whether the app runs packaged; the device channel's "isPackaged" when
    /// made with an engine.
    std::function<QCoro::Task<bool>()> isPackaged;
    /// The app's version text; the application's when not given.
    std::function<std::optional<QString>()> version;
    /// Asks the store for its review dialog; the device channel's
    /// "requestReview" when made with an engine, else false.
    std::function<QCoro::Task<bool>()> requestReview;
    /// The clock of the stored days and times; the computer's when not given.
    std::shared_ptr<WallClock> wallClock;
    /// Where "[review] " lines go; the debug log when not given.
    std::function<void(const QString &line)> diagnostics;
};

/// Keeps the evidence of a satisfied user in the "review." preferences
/// (days of use, good reads, recent crashes, faults and feedback, earlier
/// requests) and decides whether the store's review dialog may be asked
/// for. A good read while eligible arms the prompt; the review host makes
/// the request at a calm moment.
class DesktopReviewPrompt final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopReviewPrompt";
    static constexpr QStringView activeDaysKey = u"review.activeDays.v1";
    static constexpr QStringView cleanReadsKey = u"review.cleanReads.v1";
    static constexpr QStringView manualRatedKey = u"review.manualRated.v1";
    static constexpr QStringView lastCrashAtKey = u"review.lastCrashAt.v1";
    static constexpr QStringView lastFaultAtKey = u"review.lastFaultAt.v1";
    static constexpr QStringView lastFeedbackAtKey = u"review.lastFeedbackAt.v1";
    static constexpr QStringView lastPromptedAtKey = u"review.lastPromptedAt.v1";
    static constexpr QStringView lastPromptedVersionKey = u"review.lastPromptedVersion.v1";
    static constexpr int activeDaysKept = 30;
    static constexpr std::chrono::microseconds goodReadLength{20'000'000};

    DesktopReviewPrompt(DesktopSalesChannel channel, PreferenceStore &preferences,
                        DesktopReviewPromptSettings settings = {});
    /// With the device channel's answers as defaults.
    static DesktopReviewPromptSettings deviceSettings(AppEngine &engine,
                                                      DesktopReviewPromptSettings settings = {});
    ~DesktopReviewPrompt() override;

    /// Settles the store and the version and notes today; runs once.
    QCoro::Task<void> restore();

    /// A read ended: with voice trouble it is a fault; a read of at least
    /// 20 s over at least half of the text is a good read.
    void noteReadEnded(std::chrono::microseconds elapsed, bool hadTrouble, double fraction);
    void noteActiveDay();
    void noteCrash();
    void noteFault();
    void noteFeedbackOpened();
    void noteManualRateTapped();

    bool isEligible() const;
    /// Armed by a good read and still eligible.
    bool pending() const;
    bool armed() const;
    bool restored() const;
    int activeDaysCount() const;
    qint64 cleanReads() const;
    bool manualRated() const;
    DesktopReviewStore store() const;

    /// Asks the store for its review dialog; whether it was shown.
    QCoro::Task<bool> requestNow();
    /// Drops an armed request.
    void clearPending();

    static std::optional<QUrl> storeReviewUrlFor(DesktopReviewStore store);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

/// "1.3.3+4241" gives "1.3", "1.4.0-beta.1" "1.4", "2" "2"; empty stays empty.
QString desktopMajorMinorVersion(const QString &version);

} // namespace kestrovale
