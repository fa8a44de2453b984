/*
 * Puts the two crash cards over the window and turns each into a coroutine that ends when its card
 * does. Both build a CrashAskCard through one helper and hand its buttons closures over the modal
 * route, so a press closes the modal with a value. That value reaches a result callback, which
 * completes the one-shot the coroutine waits on. The consent form stores the answer in the
 * callback; the report form returns it to its caller.
 */
#include "kestrovale/consent_ask/crash_ask.h"

#include "policy_opener.h"

#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

QWidget *cardOf(QWidget *context, CrashAskMode mode, CrashAskCard::Actions actions)
{
    QWidget *host = deskModalHost(context);
    auto *content = new CrashAskCard(mode, std::move(actions), host);
    return new DeskModalCard(content, CrashAskCard::width, std::nullopt, host);
}

} // namespace

QCoro::Task<void> showCrashAsk(QWidget *context, std::shared_ptr<DesktopCrashConsent> consent)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context](const DeskModalRoute<bool> &route) {
            return cardOf(context, CrashAskMode::consent,
                          {.onConsent = [route](bool reporting) { route.close(reporting); },
                           .onAnswer = {},
                           .onClose = {},
                           .openPolicy = policyOpener(context, crashPolicyUri())});
        },
        [consent, closed](std::optional<bool> reporting) {
            // An empty value means the card went without an answer, and the stored consent stays
            // as it was. A false is an answer too and is written.
            if (reporting && consent)
                consent->setReporting(*reporting);
            closed->complete(true);
        },
        DeskModalOptions{.barrierDismissible = false});
    // The second way to end the wait: an overlay destroyed without a result, for instance along
    // with its window, would otherwise leave the coroutine suspended for good.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(false); });
    auto waiting = closed->wait();
    co_await waiting;
}

QCoro::Task<std::optional<CrashAnswer>> showCrashReportAsk(QWidget *context)
{
    using Answer = std::optional<CrashAnswer>;
    const auto answer = QueuedOneShot<Answer>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<CrashAnswer>(
        context,
        [context](const DeskModalRoute<CrashAnswer> &route) {
            return cardOf(context, CrashAskMode::report,
                          {.onConsent = {},
                           .onAnswer = [route](CrashAnswer given) { route.close(given); },
                           .onClose = [route] { route.dismiss(); },
                           .openPolicy = policyOpener(context, crashPolicyUri())});
        },
        [answer](Answer given) { answer->complete(given); });
    // A card destroyed unanswered counts as no answer, just like one dismissed by its close
    // button.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
