#pragma once

#include "kestrovale/domain/script.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Dictation into a script ended: the opener takes the script over and puts
/// its caret there (an offset in the stored text).
struct DictationEdited {
    Script script;
    qsizetype caret = 0;
    friend bool operator==(const DictationEdited &, const DictationEdited &) = default;
};

/// Words spoken for a script's title; none when nothing was said.
struct DictationTitleWords {
    std::optional<QString> words;
    friend bool operator==(const DictationTitleWords &, const DictationTitleWords &) = default;
};

/// A dictated new text was stored under this id.
struct DictationNewText {
    QString scriptId;
    friend bool operator==(const DictationNewText &, const DictationNewText &) = default;
};

/// How a dictation panel closed, for the place that opened it.
using DictationOutcome = std::variant<DictationEdited, DictationTitleWords, DictationNewText>;

} // namespace kestrovale
