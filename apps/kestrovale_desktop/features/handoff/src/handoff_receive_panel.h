#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class HandoffSheetState;

/// The Receive panel of the chosen device, built for the state as it is
/// now: waiting for the list, the empty state, or the list of what the
/// device offers with the footer. `close` closes the sheet (the finished
/// import's button).
QWidget *handoffReceivePanel(HandoffSheetState &state, std::function<void()> close, QWidget *parent);

} // namespace kestrovale
