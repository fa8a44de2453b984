/*
 * Raises the main window, then asks the download question over it. The reveal is best effort: it
 * returns nothing and reports trouble through a callback, so a failure there cannot stop the
 * question. The window manager, the diagnostics and the pack manager come from the engine found
 * through the root widget, and the code has a path for when there is none.
 */
#include "kestrovale/pack_ask/ask_in_front.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/pack_ask/pack_fetch_card.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace kestrovale {

void revealMainWindow(WindowManagement *window, const std::function<void(const QString &line)> &log)
{
    const auto notForward = [&log](const QString &reason) {
        if (log)
            log(u"[pack-ask] main window not brought forward: "_s + reason);
    };
    if (!window) {
        notForward(u"no window manager"_s);
        return;
    }
    const std::optional<bool> minimized = window->isMinimized();
    if (!minimized) {
        notForward(u"the window manager cannot tell whether it is minimised"_s);
        return;
    }
    if (*minimized)
        window->restore();
    // Asked only after the restore, so a window both minimised and hidden gets restore, show and
    // focus in that order.
    const std::optional<bool> visible = window->isVisible();
    if (!visible) {
        notForward(u"the window manager cannot tell whether it is shown"_s);
        return;
    }
    if (!*visible)
        window->show();
    window->focus();
}

QCoro::Task<bool> askToFetchPackInFront(QPointer<QWidget> root, SpeechModelSpec pack, QString language)
{
    if (!root)
        co_return false;
    // A second read asking for the same pack joins the card on screen before
    // it gets here, so the window comes forward once per card.
    const AppEngine *engine = AppEngine::of(root);
    // The callback runs only inside this call, before the coroutine can suspend on the card, so
    // the engine pointer it captures is not used after the wait.
    revealMainWindow(engine ? engine->plugins().windowManager : nullptr, [engine](const QString &line) {
        if (engine)
            engine->diagnostic(line);
        else
            qWarning().noquote() << line;
    });
    const std::shared_ptr<SpeechModelManager> manager = engine ? engine->services().find<SpeechModelManager>()
                                                               : nullptr;
    const PackFetchFacts facts = packFetchFacts(manager.get(), pack, language);
    const auto asking = showPackFetchCard(root, facts);
    co_return co_await asking;
}

} // namespace kestrovale
