#pragma once

#include <QObject>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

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
    /// The question is being shown: no longer due, and nobody is told (a
    /// later read may raise it again while it stays unanswered).
    void askShown() { m_raised = false; }

Q_SIGNALS:
    void askDueChanged();

private:
    std::function<bool()> m_answered;
    bool m_raised = false;
};

/// Where the crash-report answer ("desk.privacy.crashReports") is kept:
/// `read` gives it (none when never answered), `write` stores it (none
/// erases it). A missing function reads as never answered and writes
/// nowhere.
struct CrashAnswerStore {
    std::function<std::optional<bool>()> read;
    std::function<void(std::optional<bool>)> write;
};

/// The crash-report question and its answer: true sends crash reports,
/// false refuses them, none has not answered yet.
class DesktopCrashConsent final : public ReadEndQuestion
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopCrashConsent";

    explicit DesktopCrashConsent(CrashAnswerStore store);

    std::optional<bool> storedAnswer() const;
    bool answered() const { return storedAnswer().has_value(); }
    /// The stored answer, false when never answered.
    bool reporting() const { return storedAnswer().value_or(false); }
    /// Stores the answer and tells `answerChanged` when it differs from the
    /// stored one (none differs from both).
    void setReporting(bool on);
    /// Forgets the answer, as if never given; tells when there was one.
    void eraseAnswer();

Q_SIGNALS:
    void answerChanged();

private:
    void store(std::optional<bool> answer);

    CrashAnswerStore m_store;
};

} // namespace kestrovale
