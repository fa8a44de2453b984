#pragma once

#include "kestrovale/ai/text_task.h"

#include <QString>

namespace kestrovale {

/// The text tools the assistant offers for a passage.
enum class PassageTool { fix, rewrite };

/// A stretch of a text that a text tool works on, with the text around it
/// as context. The range is clamped into the text: the start into
/// 0 ... length, the end into start ... length. The editor builds one from
/// the selection, or from the paragraphs under the caret joined by blank
/// lines when the selection is not `worth` a tool.
struct Passage {
    /// The most UTF-16 units of context on either side.
    static constexpr qsizetype contextUnits = 1500;

    QString text;
    qsizetype start = 0;
    qsizetype end = 0;

    static Passage of(const QString &text, qsizetype start, qsizetype end);
    /// The text of the range.
    QString words() const;
    /// The range holds a letter or a digit (Unicode letters and numbers),
    /// so that there is something for a tool to work on.
    bool worth() const;
    /// The context before the range: all of it within 1500 units, else from
    /// the first word start in the 1500 units before the range.
    QString before() const;
    /// The context after the range: all of it within 1500 units, else up
    /// to the last word end in the 1500 units after it.
    QString after() const;
    /// A rewrite as the trimmed instruction says, or a fix when it is blank
    /// or none, with the context and the answer's language.
    TextTask task(const QString &instruction, const QString &language) const;

    /// Where the context before `position` begins: 0 within 1500 units;
    /// else the first position of the window whose unit follows white space
    /// and is none; else the window's first unit, moved past a low surrogate
    /// (a text without spaces is cut, never a character).
    static qsizetype contextStart(QStringView text, qsizetype position);
    /// Where the context after `position` ends, by the mirror rule: the last
    /// word end of the window, else its end, moved before a low surrogate.
    static qsizetype contextEnd(QStringView text, qsizetype position);
};

} // namespace kestrovale
