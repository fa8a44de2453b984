#pragma once

// Feeds a controller the way a text field does: one whole value per
// keystroke, through the value setter.

#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QString>

#include <ostream>

namespace kestrovale {

inline void PrintTo(const FormatRun &run, std::ostream *out)
{
    *out << "(" << run.start << "," << run.end << "," << run.style.bits << ")";
}

inline void PrintTo(const KeptStretch &k, std::ostream *out)
{
    *out << "{old " << k.old << ", now " << k.now << ", length " << k.length << "}";
}

inline FormatRun run(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

class Keyboard
{
public:
    explicit Keyboard(FormattedTextController &controller) : m_controller(controller) {}

    /// Each unit one keystroke at the caret; the first replaces a selection.
    void type(QStringView typed)
    {
        for (const QChar unit : typed)
            insert(QString(unit));
    }

    /// One keystroke that inserts several units (a key of an input method, a
    /// plain paste) at the caret or over the selection.
    void insert(const QString &inserted)
    {
        const TextEditingValue &value = m_controller.value();
        const auto [start, end] = selected();
        m_controller.setValue({.text = value.text.first(start) + inserted + value.text.sliced(end),
                               .selection = TextSelection::collapsed(start + inserted.size())});
    }

    void backspace(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const auto [start, end] = selected();
            const qsizetype from = start == end ? std::max<qsizetype>(start - 1, 0) : start;
            remove(from, end, from);
        }
    }

    void deleteForward()
    {
        const auto [start, end] = selected();
        const qsizetype to = start == end ? std::min(end + 1, m_controller.text().size()) : end;
        remove(start, to, start);
    }

    void moveCaret(qsizetype offset) { select(offset, offset); }

    void select(qsizetype base, qsizetype extent)
    {
        TextEditingValue value = m_controller.value();
        value.selection = {base, extent};
        value.composing = TextRange::none();
        m_controller.setValue(value);
    }

    /// One update of an input method's composition: the composing text (or
    /// the selection) replaced by `composing`, still open.
    void compose(const QString &composing)
    {
        const TextEditingValue &value = m_controller.value();
        qsizetype start = selected().first;
        qsizetype end = selected().second;
        if (value.composing.isValid() && !value.composing.isCollapsed()) {
            start = value.composing.start;
            end = value.composing.end;
        }
        const qsizetype composingEnd = start + composing.size();
        m_controller.setValue({.text = value.text.first(start) + composing + value.text.sliced(end),
                               .selection = TextSelection::collapsed(composingEnd),
                               .composing = {start, composingEnd}});
    }

    /// Ends the composition with the final text.
    void commit(const QString &final)
    {
        const TextEditingValue &value = m_controller.value();
        const qsizetype start = value.composing.start;
        const qsizetype end = value.composing.end;
        m_controller.setValue({.text = value.text.first(start) + final + value.text.sliced(end),
                               .selection = TextSelection::collapsed(start + final.size())});
    }

private:
    std::pair<qsizetype, qsizetype> selected() const
    {
        const TextSelection selection = m_controller.selection();
        const qsizetype length = m_controller.text().size();
        if (!selection.isValid())
            return {length, length};
        return {std::min(selection.start(), length), std::min(selection.end(), length)};
    }

    void remove(qsizetype from, qsizetype to, qsizetype caret)
    {
        const TextEditingValue &value = m_controller.value();
        m_controller.setValue({.text = value.text.first(from) + value.text.sliced(to),
                               .selection = TextSelection::collapsed(caret)});
    }

    FormattedTextController &m_controller;
};

} // namespace kestrovale
