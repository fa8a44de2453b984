#pragma once

#include "kestrovale/ai/ai_model.h"

#include <QString>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// The provider's name as the user knows it: "Anthropic", "OpenAI".
QString aiProviderDisplayName(AiProvider provider);

/// Asks, in a modal card over the window of `host`, whether the script may
/// be sent to the provider with the user's key: true only for "Allow"; a
/// refusal, a click outside the card or a window that goes gives false.
QCoro::Task<bool> askAiChatConsent(QWidget *host, AiProvider provider);

} // namespace kestrovale
