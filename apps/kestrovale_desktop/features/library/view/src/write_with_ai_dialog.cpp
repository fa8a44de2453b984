/*
 * Shows the writing card as a modal layer and hands its outcome back to the awaiting coroutine,
 * and answers where writing would run and whether a conversation is kept. The layer's close
 * callback and its destruction both feed one shared one-shot, so the caller resumes whichever way
 * the layer ends.
 */
#include "kestrovale/library_view/write_with_ai_dialog.h"

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_ai/desktop_ai.h"

#include "kept_draft_writers.h"
#include "write_with_ai_card.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

QCoro::Task<std::optional<QString>> showWriteWithAiDialog(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                          std::shared_ptr<ScriptRepository> scripts)
{
    if (!context || !ai)
        co_return std::nullopt;
    const QPointer<QWidget> screen = context;
    // Answered from the event loop, once the button or key that closed the
    // card has finished; a layer that goes without closing answers none.
    const auto answer = QueuedOneShot<std::optional<QString>>::make(QCoreApplication::instance());
    // The builder fills this slot and the close callback reads it later, so both share it. The
    // QPointer inside turns null if the card is deleted first.
    const auto card = std::make_shared<QPointer<WriteWithAiCard>>();
    DeskModalOverlay *overlay = showDeskModal<QString>(
        screen,
        [&screen, &ai, &scripts, card](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(screen);
            auto *content = new WriteWithAiCard(ai, scripts, route, host);
            *card = content;
            return new DeskModalCard(content, WriteWithAiCard::width, WriteWithAiCard::height, host);
        },
        [answer, card](std::optional<QString> text) {
            // The request goes with the close, not with the fade-out after it.
            if (*card)
                (*card)->closing();
            answer->complete(std::move(text));
        },
        DeskModalOptions{.barrierDismissible = false});
    // Covers a layer that is deleted without its close callback having run; otherwise the
    // coroutine would stay suspended.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

bool deskWriteRunsOnDevice(const DesktopAi &ai)
{
    const QList<AiDoor> doors = ai.doorsFor(AiAction::write);
    if (!doors.contains(AiDoor::device))
        return false;
    if (!doors.contains(AiDoor::cloud))
        return true;
    // Both doors are open here, so the stored choice decides. With only one door the choice is not
    // read.
    return ai.choices().whereFor(AiAction::write) == AiWhere::device;
}

bool holdsKeptWriteConversation(const DesktopAi &ai)
{
    return holdsKeptDraftWriter(ai);
}

} // namespace kestrovale
