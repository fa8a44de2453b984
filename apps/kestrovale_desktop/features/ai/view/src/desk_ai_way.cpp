#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include "kestrovale/desktop_ai/desktop_ai.h"

namespace kestrovale {

QCoro::Task<std::optional<DeskAiWay>> deskAiWayFor(QWidget *, std::shared_ptr<DesktopAi>, AiAction, bool)
{
    co_return std::nullopt;
}

bool deskAiDeviceOffered(const DesktopAi &, AiAction, const AiFailure &)
{
    return false;
}

QCoro::Task<std::optional<DeskAiWay>> offerDeskDeviceAfter(QWidget *, std::shared_ptr<DesktopAi>, AiAction,
                                                           AiFailure)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<DeskAiConsentAnswer>> showDeskAiConsent(QWidget *, bool)
{
    co_return std::nullopt;
}

AiAsk deskAiConsentAsk(QWidget *context, bool textTools)
{
    return [context, textTools] { return showDeskAiConsent(context, textTools); };
}

} // namespace kestrovale
