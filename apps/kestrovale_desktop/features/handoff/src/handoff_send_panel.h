#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

namespace kestrovale {

class HandoffSheetState;

/// The texts the Send panel offers: those whose title or text is not blank.
QList<Script> handoffSendableScripts(const QList<Script> &library);

/// The Send panel of the chosen device: the title, the hint, the status of
/// the last text offered to it, and a row with a Send button per text of
/// `library`.
QWidget *handoffSendPanel(HandoffSheetState &state, const QList<Script> &library, QWidget *parent);

} // namespace kestrovale
