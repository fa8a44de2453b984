#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The failure a speech engine reports: one of a closed set of "error_"
/// codes, kept as it came even when unknown (reports carry `canonical`).
class RecognitionFailure
{
public:
    explicit RecognitionFailure(QString code, bool inputEnded = false, int count = 0,
                                std::optional<QString> detail = std::nullopt);

    const QString &code() const { return m_code; }
    /// True only for "error_audio_error" raised when the microphone stream an
    /// engine owns ends while it listens: a lost input that may be reopened.
    bool inputEnded() const { return m_inputEnded; }
    /// Always 0 for failures this system raises, and no area reads it; it is
    /// kept as part of the failure's value, which equality compares.
    int count() const { return m_count; }
    /// The platform recogniser's detail when it has the form source/domain/code
    /// ("^[A-Za-z0-9._-]{1,48}/[A-Za-z0-9._-]{1,48}/-?\d{1,10}$"), else none.
    std::optional<QString> detail() const;

    /// "RecognitionFailure(code)" or "RecognitionFailure(code, detail)".
    QString toString() const;

    /// The code itself when it is one of the known codes, else "error_unknown".
    static QString canonical(QStringView code);
    /// The 33 known codes.
    static const QStringList &knownCodes();

    friend bool operator==(const RecognitionFailure &, const RecognitionFailure &) = default;

private:
    QString m_code;
    bool m_inputEnded = false;
    int m_count = 0;
    std::optional<QString> m_detail;
};

} // namespace kestrovale
