#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// How often each found service was asked to resolve. A service is asked
/// at most `maxAttempts` times and then given up until it is found again.
class ResolveLedger
{
public:
    static constexpr int maxAttempts = 5;

    /// What one retry round does: the names to resolve again (each noted
    /// one attempt more) and the names given up (forgotten).
    struct Round {
        QStringList again;
        QStringList givenUp;
    };

    /// The first attempt for a found service.
    void noteFound(const QString &name) { m_attempts.insert(name, 1); }
    void forget(const QString &name) { m_attempts.remove(name); }
    void clear() { m_attempts.clear(); }
    bool isEmpty() const { return m_attempts.isEmpty(); }
    int attemptsOf(const QString &name) const { return m_attempts.value(name); }
    Round nextRound();

private:
    QHash<QString, int> m_attempts;
};

} // namespace kestrovale
