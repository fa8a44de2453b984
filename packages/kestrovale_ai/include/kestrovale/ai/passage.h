#pragma once

#include <QString>

namespace kestrovale {

/// The text tools the assistant offers for a passage.
enum class PassageTool { fix, rewrite };

/// A stretch of a text that a text tool works on. The range is clamped
/// into the text: the start into 0 ... length, the end into start ... length.
struct Passage {
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;

    static Passage of(const QString &text, qsizetype start, qsizetype end);
    /// The text of the range.
    QString words() const;
    /// The range holds a letter or a digit (Unicode letters and numbers),
    /// so that there is something for a tool to work on.
    bool worth() const;
};

} // namespace kestrovale
