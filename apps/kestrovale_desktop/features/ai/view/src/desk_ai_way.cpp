/*
 * Decides through which door an AI action runs, and asks the user when the stored choice leaves
 * that open or the caller wants the question. deskAiWayFor settles it before a request, while
 * offerDeskDeviceAfter offers the device once a request has failed. Both build the same question,
 * await the same card and store the chosen place only if the answer says to remember it. An empty
 * result means that there is no way to run: no suitable door, or a card left without an answer.
 */
#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include "desk_ai_where_card.h"

#include "kestrovale/desktop_ai/desktop_ai.h"

#include <QPointer>

namespace kestrovale {

namespace {

DeskAiWay wayOf(AiWhere where)
{
    switch (where) {
    case AiWhere::device:
        return {.door = AiDoor::device, .orDevice = false};
    case AiWhere::cloud:
        return {.door = AiDoor::cloud, .orDevice = false};
    case AiWhere::automatic:
        break;
    }
    // Automatic shares the cloud door with a plain cloud choice; only orDevice tells the two
    // apart.
    return {.door = AiDoor::cloud, .orDevice = true};
}

DeskAiWhereQuestion questionFor(const DesktopAi &ai, AiAction action)
{
    return {.action = action,
            .stored = ai.choices().whereFor(action),
            .deviceReady = ai.deviceReadyFor(action),
            .packBytes = ai.model().pack().totalByteCount(),
            .failure = std::nullopt};
}

QCoro::Task<std::optional<AiConsentAnswer>> noAnswer()
{
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<DeskAiWay>> deskAiWayFor(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                   AiAction action, bool ask)
{
    if (!ai)
        co_return std::nullopt;
    const QList<AiDoor> doors = ai->doorsFor(action);
    if (doors.isEmpty())
        co_return std::nullopt;
    // A single door leaves nothing to choose, so neither `ask` nor the stored place counts here.
    if (doors.size() == 1)
        co_return DeskAiWay{.door = doors.first(), .orDevice = false};

    DeskAiWhereQuestion question = questionFor(*ai, action);
    // A stored `device` whose model is still to come is no answer yet.
    const bool storedDeviceWaits = question.stored == AiWhere::device && !question.deviceReady;
    if (!ask && question.stored && !storedDeviceWaits)
        co_return wayOf(*question.stored);

    // The coroutine holds its own shared pointer to `ai`, which keeps it alive while the card is
    // open.
    const std::optional<DeskAiWhereAnswer> answer = co_await showDeskAiWhere(context, std::move(question));
    if (!answer)
        co_return std::nullopt;
    if (answer->remember)
        ai->choices().choose(action, answer->where);
    co_return wayOf(answer->where);
}

bool deskAiDeviceOffered(const DesktopAi &ai, AiAction action, const AiFailure &failure)
{
    // A busy or failed request gets no offer, even where the device door exists.
    if (failure.kind() != AiFailureKind::offline && failure.kind() != AiFailureKind::limit)
        return false;
    return ai.doorsFor(action).contains(AiDoor::device);
}

QCoro::Task<std::optional<DeskAiWay>> offerDeskDeviceAfter(QWidget *context, std::shared_ptr<DesktopAi> ai,
                                                           AiAction action, AiFailure failure)
{
    if (!ai || !deskAiDeviceOffered(*ai, action, failure))
        co_return std::nullopt;
    DeskAiWhereQuestion question = questionFor(*ai, action);
    question.failure = std::move(failure);
    const std::optional<DeskAiWhereAnswer> answer = co_await showDeskAiWhere(context, std::move(question));
    if (!answer)
        co_return std::nullopt;
    if (answer->remember)
        ai->choices().choose(action, answer->where);
    // The place in the answer only matters for later requests: with automatic stored, this one
    // still runs on the device.
    co_return DeskAiWay{.door = AiDoor::device, .orDevice = false};
}

AiAsk deskAiConsentAsk(QWidget *context, bool textTools)
{
    return [context = QPointer<QWidget>(context), textTools] {
        // A screen that went while the request waited asks nothing.
        return context ? showDeskAiConsent(context, textTools) : noAnswer();
    };
}

} // namespace kestrovale
