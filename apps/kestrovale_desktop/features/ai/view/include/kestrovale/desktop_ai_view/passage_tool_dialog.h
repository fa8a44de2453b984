#pragma once

#include "kestrovale/ai/passage.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class DesktopAi;

/// Runs one text tool on a passage and gives the text that replaces it, or
/// none. The fix tool first asks where to run (a stored choice or a single
/// door asks nothing) and opens nothing when that question is dismissed or
/// `context` is no longer shown; the rewrite tool opens at once for its
/// instruction. The dialog is a desk modal card 520 wide over the window of
/// `context` that a click outside does not close: it shows the words while
/// the AI writes them, the result with "Try again" and "Replace", or the
/// failure, and offers this computer after a cloud failure it can take
/// over. `language` is the script's language code (empty for none). A run
/// still under way when the dialog closes is cancelled and its answer
/// dropped.
QCoro::Task<std::optional<QString>> showPassageToolDialog(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                          QString language, Passage passage,
                                                          PassageTool tool);

/// The object names of the dialog's parts.
inline constexpr QStringView passageToolKey = u"desk-passage-tool";
inline constexpr QStringView passageAskKey = u"desk-passage-ask";
inline constexpr QStringView passageWritingKey = u"desk-passage-writing";
inline constexpr QStringView passageWaitingKey = u"desk-passage-waiting";
inline constexpr QStringView passageResultKey = u"desk-passage-result";
inline constexpr QStringView passageFailureKey = u"desk-passage-failure";
inline constexpr QStringView passageWhereKey = u"desk-passage-where";
inline constexpr QStringView passageCancelKey = u"desk-passage-cancel";
inline constexpr QStringView passageAgainKey = u"desk-passage-again";
inline constexpr QStringView passageGoKey = u"desk-passage-go";
inline constexpr QStringView passageReplaceKey = u"desk-passage-replace";

} // namespace kestrovale
