/*
 * Opens the text tool as a modal over a screen and waits for its outcome: the text to put in, or
 * none. The fix tool settles where to run before a card exists; the rewrite tool opens its card at
 * once and asks from there. The card answers through its route, whose close callback completes the
 * one-shot this coroutine waits on.
 */
#include "kestrovale/desktop_ai_view/passage_tool_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include "passage_tool_card.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

QCoro::Task<std::optional<QString>> showPassageToolDialog(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                          QString language, Passage passage, PassageTool tool)
{
    if (!context || !ai)
        co_return std::nullopt;
    // The question below can outlast the screen, so it is watched by a QPointer and tested again
    // after the wait.
    const QPointer<QWidget> screen = context;
    std::optional<DeskAiWay> way;
    if (tool == PassageTool::fix) {
        auto asking = deskAiWayFor(context, ai, AiAction::fix);
        way = co_await asking;
        if (!way || !screen || !screen->isVisible())
            co_return std::nullopt;
    }

    // Answered from the event loop, once the button or key that closed the
    // card has finished; a layer that goes without closing (its window went)
    // answers none.
    const auto answer = QueuedOneShot<std::optional<QString>>::make(QCoreApplication::instance());
    // Filled by the builder and read by the close callback. The QPointer inside turns null if the
    // card is deleted first.
    const auto card = std::make_shared<QPointer<PassageToolCard>>();
    PassageToolCard::Given given{.context = screen,
                                 .ai = std::move(ai),
                                 .language = std::move(language),
                                 .passage = std::move(passage),
                                 .tool = tool,
                                 .way = way};
    // The builder moves given into the card, so it can build only one.
    DeskModalOverlay *overlay = showDeskModal<QString>(
        screen,
        [&screen, &given, card](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(screen);
            auto *content = new PassageToolCard(std::move(given), route, host);
            *card = content;
            return new DeskModalCard(content, PassageToolCard::width, std::nullopt, host);
        },
        [answer, card](std::optional<QString> text) {
            // The runner goes with the close, not with the fade-out after it.
            if (*card)
                (*card)->closing();
            answer->complete(std::move(text));
        },
        DeskModalOptions{.barrierDismissible = false});
    // Lets the wait below end even when the close callback never ran.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
