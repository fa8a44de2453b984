#pragma once

#include <QCoroTask>

#include <memory>

class QWidget;

namespace kestrovale {

class AskAtFailure;

/// What "Send report" beside a failure does: with a report in hand in `ask`
/// (the `AskAtFailure` registered in the engine of `context` when none is
/// given), asks on the report card and answers with the user's choice, then
/// tells in a notice whether the report went (none after "Never send",
/// nothing at all when the card was closed). The line "[crash] report in
/// hand answered <answer>: sent=<true|false>" goes to the engine's
/// diagnostics. An error of the send is passed on.
QCoro::Task<void> answerDesktopReportInHand(QWidget *context, std::shared_ptr<AskAtFailure> ask = nullptr);

} // namespace kestrovale
