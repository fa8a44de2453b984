#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace kestrovale::prompt_book {

// The texts of the local model's writing and planning prompts live in one
// resource (":/kestrovale_ai/prompt_texts.json"), each under a key. A text
// may hold slots such as "{language}", filled by `fill` in one pass, so a
// value that itself holds braces is never read as a slot.

/// The text under `key`; empty for a key the book lacks.
QString text(QStringView key);

/// The text under `key` with each "{name}" slot replaced by its value.
QString fill(QStringView key, std::initializer_list<std::pair<QStringView, QString>> values);

/// A prompt built line by line: a line is its text and a line break, a
/// blank line a line break alone, and the last piece has none after it.
class PromptLines
{
public:
    void line(const QString &text)
    {
        m_text += text;
        m_text += u'\n';
    }
    void blank() { m_text += u'\n'; }
    QString last(const QString &text) { return m_text + text; }

private:
    QString m_text;
};

} // namespace kestrovale::prompt_book
