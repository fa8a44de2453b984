#pragma once

#include "kestrovale/domain/script.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

/// What a dictation started from the editor screen handed back.
struct EditorDictationOutcome {
    enum class Kind {
        /// The script as the dictation stored it; `caret` is in its text, or
        /// in its source text for a linked file.
        edited,
        /// Words for the title (`words`).
        titleWords,
        /// Anything else: the editor stays as it was.
        other,
    };
    Kind kind = Kind::other;
    std::optional<Script> script;
    qsizetype caret = 0;
    QString words;
};

/// Dictation as the editor screen reaches it: the screen stands on a floor
/// below the dictation panel, so its host opens the panel for it. None in
/// the screen's hooks: dictation is not set up, and the dictate button and
/// Ctrl+Shift+D stay hidden.
struct EditorDictation {
    /// Dictates into the script's text, starting at `offset` (none: where
    /// the panel starts by itself), over the window of `context`.
    std::function<QCoro::Task<EditorDictationOutcome>(QWidget *context, QString scriptId,
                                                      std::optional<qsizetype> offset)>
        dictateText;
    /// Dictates words for the script's title.
    std::function<QCoro::Task<EditorDictationOutcome>(QWidget *context, QString scriptId)> dictateTitle;
};

} // namespace kestrovale
