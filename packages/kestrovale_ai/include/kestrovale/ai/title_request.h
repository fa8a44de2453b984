#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/domain/script.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrovale {

/// How one request for a short answer of the local model ended.
enum class TitleStatus {
    /// An answer stands; the result holds it.
    written,
    /// The model answered, and no answer stood.
    refused,
    /// Other work held the model and did not yield.
    busy,
    /// No model can run, or the model failed.
    unavailable,
    /// The turn was stopped or pre-empted.
    cancelled,
};
constexpr auto enumNamesOf(TitleStatus)
{
    return enumNameList(u"TitleStatus", {u"written", u"refused", u"busy", u"unavailable", u"cancelled"});
}

/// The outcome of a title (or group name) request: the title only when
/// `written`.
class TitleResult
{
public:
    static TitleResult written(QString title) { return TitleResult(TitleStatus::written, std::move(title)); }
    /// A result without a title; `written` is not one of them.
    static TitleResult without(TitleStatus status) { return TitleResult(status, std::nullopt); }

    TitleStatus status() const { return m_status; }
    const std::optional<QString> &title() const { return m_title; }

    friend bool operator==(const TitleResult &, const TitleResult &) = default;

private:
    TitleResult(TitleStatus status, std::optional<QString> title)
        : m_status(status), m_title(std::move(title))
    {
    }

    TitleStatus m_status;
    std::optional<QString> m_title;
};

/// "TitleResult(refused)", or "TitleResult(written, "The title")".
QString toString(const TitleResult &result);

/// One script turned into a short instruction for the local model, and the
/// judge of its answers: which language the title must be in, what part of
/// the text the model sees, and whether a cleaned answer stands as a
/// title. Pure and immutable; only the engine's `writeTitle` reaches the
/// model.
class TitleRequest
{
public:
    /// A whole text goes as it is up to this many units...
    static constexpr qsizetype wholeUnits = 1500;
    /// ...and this many UTF-8 bytes once tidied.
    static constexpr qsizetype wholeBytes = 2700;
    /// A cut of a longer text: at most this many characters (code points)...
    static constexpr qsizetype pieceCharacters = 3000;
    /// ...and this many UTF-8 bytes.
    static constexpr qsizetype pieceBytes = 5400;
    /// A title is at most this many units...
    static constexpr qsizetype maxTitleUnits = 80;
    /// ...and this many words.
    static constexpr qsizetype maxTitleWords = 10;
    /// The tokens an answer may take.
    static constexpr int maxAnswerTokens = 32;
    /// What stands between two cuts of a long excerpt.
    static constexpr QStringView cutSeparator = u"\n[…]\n";

    TitleRequest(QString language, QString excerpt);

    /// The request for a script: its paragraph texts (without cue lines) as
    /// the excerpt, and its primary language unless that is "mul" or the
    /// excerpt is not written in that language's writing system; then the
    /// language detected in the excerpt, else the script's language code.
    static TitleRequest of(const Script &script);
    /// The script has no title yet and `saysEnough`.
    static bool worthTitling(const Script &script);
    /// At least 12 words, or at least 24 characters of scripts written
    /// without spaces between words (CJK, kana, Thai, Lao, Khmer, Myanmar).
    static bool saysEnough(const Script &script);
    /// The text the model sees: a short text whole and tidied, a longer one
    /// its opening cut (ending at a word), then " …".
    static QString excerptOf(const QStringList &paragraphTexts);
    /// The first usable line of a model answer, without list marks,
    /// emphasis, a "Title:" label, wrapping quotes, emoji or a final full
    /// stop; empty when no line holds more than an announcement.
    static QString clean(const QString &answer);

    /// The language code the title must be in.
    const QString &language() const { return m_language; }
    const QString &excerpt() const { return m_excerpt; }

    /// The instruction for the model; `strict` adds a sharper rule on the
    /// language for the second attempt.
    QString prompt(bool strict) const;
    /// The cleaned answer when it `stands`.
    std::optional<QString> titleIn(const QString &answer) const;
    /// A cleaned title is short, in the language's writing system, holds a
    /// letter or a digit and is not simply the opening words of the text.
    bool stands(const QString &title) const;

    friend bool operator==(const TitleRequest &, const TitleRequest &) = default;

private:
    QString m_language;
    QString m_excerpt;
};

} // namespace kestrovale
