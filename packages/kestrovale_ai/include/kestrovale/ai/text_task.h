#pragma once

#include <QString>
#include <QStringList>

#include <variant>

namespace kestrovale {

// The three text tasks an engine takes. Each is a value built once and
// handed on by copy; `language` is the code of the language the answer is
// to be written in. A missing context is the empty text. The field names
// are those of the cloud request ("instruction", "history", ...).

/// Write a new text, or revise a draft.
struct WriteText {
    QString language;
    /// What the user asks now.
    QString instruction;
    /// The current draft; empty for a first draft.
    QString text;
    /// The user's earlier asks for this draft, oldest first (callers pass
    /// at most the last 10).
    QStringList history;
    /// A sample of the user's own writing whose style the answer follows.
    QString sample;
    friend bool operator==(const WriteText &, const WriteText &) = default;
};

/// Rewrite the passage `text` as `instruction` says. `before` and `after`
/// are the text around it, context only, never rewritten.
struct RewriteText {
    QString language;
    QString text;
    QString instruction;
    QString before;
    QString after;
    friend bool operator==(const RewriteText &, const RewriteText &) = default;
};

/// Correct the spelling, grammar and punctuation of the passage `text`,
/// changing nothing else; `before` and `after` as for a rewrite.
struct FixText {
    QString language;
    QString text;
    QString before;
    QString after;
    friend bool operator==(const FixText &, const FixText &) = default;
};

using TextTask = std::variant<WriteText, RewriteText, FixText>;

/// The language the task's answer is to be written in.
inline const QString &taskLanguage(const TextTask &task)
{
    return std::visit([](const auto &kind) -> const QString & { return kind.language; }, task);
}

/// The language to answer in when `text` is a request's only text: the
/// offline detector's verdict over its first 2000 UTF-16 code units when
/// they hold a letter, with `fallback` as the detector's fallback;
/// otherwise `fallback`.
QString languageOf(const QString &text, const QString &fallback);

} // namespace kestrovale
