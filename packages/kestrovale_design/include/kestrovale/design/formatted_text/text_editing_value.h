#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace kestrovale {

/// A stretch of UTF-16 offsets; (-1, -1) stands for none.
struct TextRange {
    qsizetype start = -1;
    qsizetype end = -1;

    static constexpr TextRange none() { return {}; }
    /// Both ends at or after the start of the text.
    bool isValid() const { return start >= 0 && end >= 0; }
    /// Start equals end; true for none as well.
    bool isCollapsed() const { return start == end; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

/// A selection by the offset where it began (`baseOffset`) and the offset
/// where it ends (`extentOffset`, the caret's side); (-1, -1) stands for none.
struct TextSelection {
    qsizetype baseOffset = -1;
    qsizetype extentOffset = -1;

    static constexpr TextSelection collapsed(qsizetype offset) { return {offset, offset}; }
    qsizetype start() const { return std::min(baseOffset, extentOffset); }
    qsizetype end() const { return std::max(baseOffset, extentOffset); }
    bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
    bool isCollapsed() const { return baseOffset == extentOffset; }
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

/// What a text field edits: the text, the selection and the stretch an input
/// method is still composing.
struct TextEditingValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    friend bool operator==(const TextEditingValue &a, const TextEditingValue &b)
    {
        if (a.selection != b.selection || a.composing != b.composing)
            return false;
        // Values usually share their text; then nothing needs reading.
        const bool shared = a.text.size() == b.text.size() && a.text.constData() == b.text.constData();
        return shared || a.text == b.text;
    }
};

} // namespace kestrovale
