#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QStringView>

namespace kestrovale {

/// A consent question asked once after a long enough read: due (in memory
/// only) after a read that covered at least half of its text, while the
/// user has never answered it (its preference is unset).
class DesktopConsentQuestion : public Observable
{
    Q_OBJECT

public:
    DesktopConsentQuestion(PreferenceStore &preferences, QString answerKey);

    /// The share of the text a finished read covered (0 to 1).
    void noteReadEnded(double fraction);
    /// Raised and not yet answered.
    bool askDue() const;
    /// The question is being shown: no longer due, without a notification.
    void askShown();

private:
    bool answered() const;

    PreferenceStore &m_preferences;
    QString m_answerKey;
    bool m_due = false;
};

/// The usage-measurement question ("desk.privacy.usageMeasurement").
class DesktopMeasurement final : public DesktopConsentQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopMeasurement";
    static constexpr QStringView answerKey = u"desk.privacy.usageMeasurement";
    explicit DesktopMeasurement(PreferenceStore &preferences);
};

/// The crash-report question ("desk.privacy.crashReports").
class DesktopCrashConsent final : public DesktopConsentQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashConsent";
    static constexpr QStringView answerKey = u"desk.privacy.crashReports";
    explicit DesktopCrashConsent(PreferenceStore &preferences);
};

} // namespace kestrovale
