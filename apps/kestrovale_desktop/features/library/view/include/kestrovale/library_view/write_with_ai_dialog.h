#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class DesktopAi;
class ScriptRepository;

/// "Write with AI": a desk modal card, 620 by 640, over the window of
/// `context`, that a click outside does not close. The user describes a
/// text, the AI drafts it, further instructions revise the draft, "Undo"
/// steps back, and one of the user's own texts may lend its style.
/// Completes with the kept draft, or none when closed any other way. The
/// conversation lives on in a writer kept per AI set-up (never keeping the
/// set-up alive), so closing without keeping and opening again shows it
/// again; keeping a draft, or closing with nothing to keep, ends it.
/// `scripts` only lists the style samples.
QCoro::Task<std::optional<QString>> showWriteWithAiDialog(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                          std::shared_ptr<ScriptRepository> scripts);

/// Where writing runs until a dialog chooses its way: on this computer
/// when it is the only door, or when both are open and the stored choice
/// for writing is this computer; in the cloud otherwise. The dialog's note
/// and the new-text chooser word their promise by it.
bool deskWriteRunsOnDevice(const DesktopAi &ai);

/// Whether a kept conversation waits for the next opening over `ai`.
bool holdsKeptWriteConversation(const DesktopAi &ai);

/// The object names of the dialog's parts.
inline constexpr QStringView deskWriteKey = u"desk-write";
inline constexpr QStringView deskWriteNoteKey = u"desk-write-note";
inline constexpr QStringView deskWriteWritingKey = u"desk-write-writing";
inline constexpr QStringView deskWriteWaitingKey = u"desk-write-waiting";
inline constexpr QStringView deskWriteDraftKey = u"desk-write-draft";
inline constexpr QStringView deskWriteFailureKey = u"desk-write-failure";
inline constexpr QStringView deskWriteCloseKey = u"desk-write-close";
inline constexpr QStringView deskWriteAskKey = u"desk-write-ask";
inline constexpr QStringView deskWriteCancelKey = u"desk-write-cancel";
inline constexpr QStringView deskWriteStyleKey = u"desk-write-style";
inline constexpr QStringView deskWriteStyleClearKey = u"desk-write-style-clear";
inline constexpr QStringView deskWriteStepBackKey = u"desk-write-step-back";
inline constexpr QStringView deskWriteSaveKey = u"desk-write-save";
inline constexpr QStringView deskWriteSendKey = u"desk-write-send";

/// The bubble of the instruction at `index` (from 0; the running one takes
/// the next index).
inline QString deskWriteAskedKey(int index)
{
    return QStringLiteral("desk-write-asked-%1").arg(index);
}
/// The row of a style sample.
inline QString deskWriteStyleTextKey(const QString &scriptId)
{
    return QStringLiteral("desk-write-style-") + scriptId;
}

} // namespace kestrovale
