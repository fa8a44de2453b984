#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The titles of a collection's texts turned into a short instruction for
/// the local model, and the judge of its answers: the name of the group, in
/// one language. Pure and immutable; only the engine's `writeGroupName`
/// reaches the model.
class GroupNameRequest
{
public:
    /// At most this many titles go into one request...
    static constexpr qsizetype maxTitles = 20;
    /// ...each cut to this many units...
    static constexpr qsizetype maxTitleUnits = 100;
    /// ...and together at most this many UTF-8 bytes, counting 3 for each
    /// title's line around it.
    static constexpr qsizetype titleBudgetBytes = 2400;
    /// A name is at most this many units...
    static constexpr qsizetype maxNameUnits = 40;
    /// ...and this many words.
    static constexpr qsizetype maxNameWords = 4;
    /// The tokens an answer may take.
    static constexpr int maxAnswerTokens = 24;

    /// `titles` already cut by `within`.
    GroupNameRequest(QStringList titles, QString language);

    /// The titles that fit one request, in order: white space collapsed,
    /// blank ones left out, long ones cut with "…", the first 20 within
    /// the byte budget.
    static QStringList within(const QStringList &titles);
    /// The language that more than half of all the codes share (by base,
    /// "de-AT" and "de_CH" count as "de"; "mul" and "und" count for none),
    /// else `fallback`.
    static QString languageFor(const QStringList &codes, const QString &fallback);
    /// The runs of letters and digits of the lower-cased text, joined with
    /// single spaces: two names with the same key say the same words.
    static QString keyOf(const QString &text);

    const QStringList &titles() const { return m_titles; }
    /// The language code the name must be in.
    const QString &language() const { return m_language; }

    /// The instruction for the model; `strict` adds a sharper rule on the
    /// language and the length for the second attempt.
    QString prompt(bool strict) const;
    /// The cleaned answer when it `stands`.
    std::optional<QString> nameIn(const QString &answer) const;
    /// A cleaned name is short, in the language's writing system, holds a
    /// letter or a digit and, among several titles, is none of them.
    bool stands(const QString &name) const;

    friend bool operator==(const GroupNameRequest &, const GroupNameRequest &) = default;

private:
    QStringList m_titles;
    QString m_language;
};

} // namespace kestrovale
