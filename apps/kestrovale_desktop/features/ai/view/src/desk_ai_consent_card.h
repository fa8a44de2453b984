#pragma once

#include "kestrovale/ai/ai_router.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The content of the consent card: what leaves the computer, who handles
/// it and how to take the consent back; "Remember my choice", the privacy
/// page, "Not now" and "Allow". `textTools` words it for fixing, rewriting
/// and writing, else for translating.
class DeskAiConsentCard : public QWidget
{
public:
    static constexpr double width = 520;

    /// Made under `host` (the modal's host), whose palette and catalog it
    /// reads; `openPrivacy` opens the privacy page.
    DeskAiConsentCard(bool textTools, std::function<void()> openPrivacy,
                      DeskModalRoute<AiConsentAnswer> route, QWidget *host);

private:
    DeskModalRoute<AiConsentAnswer> m_route;
    bool m_remember = false;
};

} // namespace kestrovale
