#pragma once

#include "kestrovale/ai/agent_output.h"
#include "kestrovale/ai/diff_words.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/editor_model/script_edit_target.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Where a proposal stands: arriving, waiting for the user, written into the
/// script, dismissed (or failed), written then undone, finding nothing to
/// apply to, or replaced by a refinement. `rejected` and `superseded` are final.
enum class AiEditStatus { streaming, proposed, accepted, rejected, reverted, stale, superseded };
constexpr auto enumNamesOf(AiEditStatus)
{
    return enumNameList(u"AiEditStatus",
                        {u"streaming", u"proposed", u"accepted", u"rejected", u"reverted", u"stale",
                         u"superseded"});
}

/// Why a turn failed, worded by the panel: `requestFailed` carries the
/// provider's message (or the error's text form); `notConnected` means no
/// key is stored for the provider.
struct AiTurnFailure {
    enum class Kind { requestFailed, notConnected };
    Kind kind = Kind::requestFailed;
    QString detail;
    friend bool operator==(const AiTurnFailure &, const AiTurnFailure &) = default;
};

/// A message of the user: `text` is what the bubble shows (a chip's label),
/// `prompt` what the model is sent.
struct AiUserTurn {
    QString text;
    QString prompt;
};

/// An answer of the model. For an answer that carries an edit, `text` is
/// only the lead-in before the marker.
struct AiChatTurn {
    QString text;
    bool streaming = true;
    std::optional<AiTurnFailure> error;
};

/// A proposed edit of the script.
struct AiEditTurn {
    AiEditTarget target = AiEditTarget::document;
    /// The text the edit replaces: the selected text, the whole script when
    /// the proposal was made, or the passage after "@@FIND@@".
    QString baseText;
    /// The captured selection, whenever a capture was taken.
    ScriptEditTargetHandle editTarget;
    /// Grows while the answer arrives; cleaned when it ends.
    QString proposal;
    bool pending = true;
    std::optional<AiTurnFailure> error;
    AiEditStatus status = AiEditStatus::streaming;
    /// The word difference of the base text and the cleaned proposal, made
    /// once when the answer ends.
    std::optional<QList<ScriptDiffSpan>> diff;
};

/// One turn of the thread; `id` names it for the view's intents and stays
/// with the turn for the panel's life.
struct AiTurn {
    quint64 id = 0;
    std::variant<AiUserTurn, AiChatTurn, AiEditTurn> body;

    const AiEditTurn *edit() const { return std::get_if<AiEditTurn>(&body); }
    const AiChatTurn *chat() const { return std::get_if<AiChatTurn>(&body); }
    const AiUserTurn *user() const { return std::get_if<AiUserTurn>(&body); }
};

} // namespace kestrovale
