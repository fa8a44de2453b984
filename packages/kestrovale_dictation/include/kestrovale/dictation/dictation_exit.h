#pragma once

#include "kestrovale/dictation/dictation_state.h"
#include "kestrovale/domain/script.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Nothing to keep, or the script after dictating into it (as written or
/// as stored).
struct DictationBack {
    std::optional<Script> script;
    friend bool operator==(const DictationBack &, const DictationBack &) = default;
};

/// A dictated new text was stored under `scriptId`.
struct DictationSaved {
    QString scriptId;
    friend bool operator==(const DictationSaved &, const DictationSaved &) = default;
};

/// Left without writing the script: the dictated text (when unsaved and not
/// blank) goes to the clipboard, and the stored version when it changed.
struct DictationLeftWithCopy {
    std::optional<QString> text;
    std::optional<Script> script;
    friend bool operator==(const DictationLeftWithCopy &, const DictationLeftWithCopy &) = default;
};

/// The dictated words for a title, or none when blank.
struct DictationTitleBack {
    std::optional<QString> words;
    friend bool operator==(const DictationTitleBack &, const DictationTitleBack &) = default;
};

/// The panel stays open and shows the trouble.
struct DictationStay {
    DictationTrouble trouble = DictationTrouble::locked;
    friend bool operator==(const DictationStay &, const DictationStay &) = default;
};

/// How a panel ends, or why it stays.
using DictationExit
    = std::variant<DictationBack, DictationSaved, DictationLeftWithCopy, DictationTitleBack, DictationStay>;

} // namespace kestrovale
