#pragma once

#include "kestrovale/crash/ask_at_failure.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

/// The card's two moments: the general question after a read (`consent`)
/// and the question about the failure just seen (`report`).
enum class CrashAskMode { consent, report };

/// The maker's page on what a crash report holds: the site's "/privacy"
/// with the fragment "crash-reports"; none when the build names no site.
std::optional<QUrl> crashPolicyUri();

/// The crash-report question as a desk card: a title (and, for a report, a
/// close button), why reports matter, what one holds, a link to the policy
/// page (only with `openPolicy`), and the answers under a thin line. The
/// consent card answers "Don’t send" or "Send reports" at its end; the
/// report card "Always send", "Send only this one" and "Never send", in a
/// row at its end while three buttons of the widest label's width (plus
/// 33) fit with 10 between them, else in a column of full-width buttons 8
/// apart. The card answers through `onAnswer`; closing it through
/// `onClose`. The widget is the card's content; `context` gives the
/// palette and the texts.
class CrashAskCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double width = 580;

    struct Actions {
        /// The consent card's answer: true for "Send reports".
        std::function<void(bool reporting)> onConsent;
        /// The report card's answer.
        std::function<void(CrashAnswer answer)> onAnswer;
        /// The report card's close button.
        std::function<void()> onClose;
        /// Opens the policy page; no link without it.
        std::function<void()> openPolicy;
    };

    CrashAskCard(CrashAskMode mode, Actions actions, QWidget *context);

    CrashAskMode mode() const { return m_mode; }
    /// A keyed part ("crash.ask.accept", "crash.answer.once", ...), or null.
    QWidget *part(QStringView key) const;

private:
    CrashAskMode m_mode;
};

} // namespace kestrovale
