/*
 * Asks what to do with the crash report in hand, passes the answer on and shows a notice saying
 * whether the report was sent. It waits twice, for the card and for the answering, and widgets or
 * engine may go meanwhile, so they are held by QPointer and tested after the waits.
 */
#include "kestrovale/consent_ask/report_in_hand_answer.h"

#include "kestrovale/consent_ask/crash_ask.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> answerDesktopReportInHand(QWidget *context, std::shared_ptr<AskAtFailure> ask)
{
    const QPointer<AppEngine> engine = context ? AppEngine::of(context) : nullptr;
    // A caller may pass no object; the engine's service is then used. The coroutine's own shared
    // pointer keeps it alive across both waits.
    if (!ask && engine)
        ask = engine->services().find<AskAtFailure>();
    if (!context || !ask || !ask->offer())
        co_return;
    // The notice goes over the window even when the screen that asked has
    // gone meanwhile (the read ended while the card was up).
    const QPointer<QWidget> asker(context);
    const QPointer<QWidget> window(deskModalHost(context));
    const auto asking = showCrashReportAsk(context);
    const std::optional<CrashAnswer> answer = co_await asking;
    // A card that was closed or destroyed unanswered ends here, and answerWith is not called.
    if (!answer)
        co_return;
    const auto answering = ask->answerWith(*answer);
    const bool sent = co_await answering;
    if (engine)
        engine->diagnostic(u"[crash] report in hand answered "_s + enumName(*answer) + u": sent="_s
                           + (sent ? u"true"_s : u"false"_s));
    QWidget *place = asker ? asker.data() : window.data();
    // A never is passed on and logged like the other answers but brings no notice. There is also
    // none when both the asker and its window are gone.
    if (*answer == CrashAnswer::never || !place)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(place);
    showKestrovaleNotice(place, sent ? texts.crashReportSent() : texts.crashReportNotSent(),
                         sent ? NoticeTone::success : NoticeTone::error);
}

} // namespace kestrovale
