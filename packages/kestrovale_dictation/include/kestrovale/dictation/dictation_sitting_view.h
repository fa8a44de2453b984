#pragma once

#include "kestrovale/core/white_space.h"
#include "kestrovale/dictation/dictation_splice.h"
#include "kestrovale/rirurozari/listening_error.h"
#include "kestrovale/rirurozari/voice_cause.h"
#include "kestrovale/speech/model_state.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Anything a listening run can fail with: what the engine's session ended
/// with, or the failure of its speech pack.
using DictationError = std::variant<ListeningError, SpeechPackFailure>;

/// The recogniser the panel has chosen for the next run.
struct DictationRecogniserChoice {
    QString engineId;     ///< "gigaam-v3-ctc", "system", ...
    QString languageCode; ///< the base language, "en"
    QString languageTag;  ///< the regional variant the engine starts with, "en-GB"
    friend bool operator==(const DictationRecogniserChoice &, const DictationRecogniserChoice &) = default;
};

/// The field's new content after a recognition event.
struct DictationShown {
    qsizetype caret = 0;
    /// The user's selection moved along with the text, or a collapsed one at `caret`.
    DictationSelection selection;
    /// The pending (not yet final) words, to be drawn as such.
    std::optional<TextSpan> tail;
    QString text;
    /// Scroll the caret into view (false when a stop folds the last words in).
    bool follow = true;
    friend bool operator==(const DictationShown &, const DictationShown &) = default;
};

/// The panel as its sitting sees it: the field the words go into and what
/// the panel is told. Implemented by the dictation panel; the sitting never
/// touches a widget.
class DictationSittingView
{
public:
    virtual ~DictationSittingView() = default;

    virtual QString text() const = 0;
    /// Base and extent of the field's selection (negative: none).
    virtual DictationSelection selection() const = 0;
    /// The field has the keyboard focus.
    virtual bool focused() const = 0;
    virtual DictationRecogniserChoice recogniser() const = 0;

    /// A listening run starts.
    virtual void begin() = 0;
    /// A run could not start or ended on a failure.
    virtual void failed(VoiceCause cause, const std::optional<DictationError> &error) = 0;
    virtual void show(const DictationShown &shown) = 0;
};

} // namespace kestrovale
