#pragma once

#include <QObject>
#include <QStringView>

#include <functional>

namespace kestrovale {

/// A question put to the user once reads show the app is used: it is raised
/// (once) when a read ends with at least half of its text read and the
/// question was never answered.
class ReadEndQuestion : public QObject
{
    Q_OBJECT

public:
    /// `answered` tells whether the user has answered the question already.
    explicit ReadEndQuestion(std::function<bool()> answered);

    /// The share of the text a read traversed.
    void noteReadEnded(double fraction);
    /// Raised and still to be asked.
    bool askDue() const;

Q_SIGNALS:
    void askDueChanged();

private:
    std::function<bool()> m_answered;
    bool m_raised = false;
};

/// The usage-measurement question ("desk.privacy.usageMeasurement").
class DesktopMeasurement final : public ReadEndQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopMeasurement";
    using ReadEndQuestion::ReadEndQuestion;
};

/// The crash-report question ("desk.privacy.crashReports").
class DesktopCrashConsent final : public ReadEndQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashConsent";
    using ReadEndQuestion::ReadEndQuestion;
};

} // namespace kestrovale
