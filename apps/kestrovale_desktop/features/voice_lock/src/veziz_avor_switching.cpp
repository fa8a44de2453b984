/*
 * Switches voice lock for whichever control asks, through the core registered in the engine around
 * a widget. Switching on may pass through the enrolment card and so is a task; switching off acts
 * at once.
 */
#include "kestrovale/voice_lock/veziz_avor_switching.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::shared_ptr<VoiceFocusCore> vezizAvorCoreOf(const QWidget *context)
{
    // A null context and a context without an engine both end as a null core, which the callers
    // take as nothing to switch.
    const AppEngine *engine = context ? AppEngine::of(context) : nullptr;
    return engine ? deskVezizAvor(*engine) : nullptr;
}

QCoro::Task<bool> setVezizAvor(QWidget *context, bool on)
{
    // Held across the card, so the switch lands on the core the tap saw.
    const std::shared_ptr<VoiceFocusCore> core = vezizAvorCoreOf(context);
    if (!core)
        co_return false;
    if (!on) {
        core->setEnabled(false);
        co_return true;
    }
    if (!core->enrolled()) {
        auto enrolling = openVezizAvorEnrolment(context);
        const bool kept = co_await enrolling;
        // A card closed without a kept voice leaves the core as it was. After the wait only the
        // held core is used, not the context.
        if (!kept)
            co_return false;
    }
    core->setEnabled(true);
    co_return true;
}

void onVezizAvorTapped(QWidget *context, VoiceFocusStatus status, const std::function<void()> &openPackChoice)
{
    // A tap while turning reverses the direction, so turningOff is handled like off and turningOn
    // like on. A needed pack leaves the setting alone.
    switch (status) {
    case VoiceFocusStatus::off:
    case VoiceFocusStatus::turningOff:
        detach(setVezizAvor(context, true), u"VezizAvor: switching on"_s);
        return;
    case VoiceFocusStatus::needsPack:
        if (openPackChoice)
            openPackChoice();
        return;
    case VoiceFocusStatus::on:
    case VoiceFocusStatus::turningOn:
    case VoiceFocusStatus::unavailable:
    case VoiceFocusStatus::suspended:
        break;
    }
    if (const std::shared_ptr<VoiceFocusCore> core = vezizAvorCoreOf(context))
        core->setEnabled(false);
}

} // namespace kestrovale
