#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

class DeskAiCheck;
class DeskAiWhereOption;

/// What the where-to-run card asks about.
struct DeskAiWhereQuestion {
    AiAction action = AiAction::fix;
    /// The action's stored place, if any.
    std::optional<AiWhere> stored;
    /// The on-device engine of the action can run now (else the model must
    /// first be downloaded).
    bool deviceReady = false;
    /// The model pack's whole size, named while it is not ready.
    qint64 packBytes = 0;
    /// A cloud request failed so: the card offers this computer instead.
    std::optional<AiFailure> failure;
};

/// The where-to-run card's answer.
struct DeskAiWhereAnswer {
    bool remember = false;
    AiWhere where = AiWhere::cloud;
    friend bool operator==(const DeskAiWhereAnswer &, const DeskAiWhereAnswer &) = default;
};

/// The door selected when the card opens: the stored place's (`automatic`
/// runs in the cloud); with none stored this computer when it is ready.
AiDoor deskAiWhereDoorAtOpen(std::optional<AiWhere> stored, bool deviceReady);

/// The content of the where-to-run card: with no failure the choice of a
/// place, else the offer of this computer after it.
class DeskAiWhereCard : public QWidget
{
public:
    static constexpr double width = 460;

    /// Made under `host` (the modal's host), whose palette and catalog it reads.
    DeskAiWhereCard(DeskAiWhereQuestion question, DeskModalRoute<DeskAiWhereAnswer> route, QWidget *host);

private:
    void buildChoice(QWidget *host);
    void buildAfterFailure(QWidget *host);
    void select(AiDoor door);
    void answer();

    DeskAiWhereQuestion m_question;
    DeskModalRoute<DeskAiWhereAnswer> m_route;
    AiDoor m_door = AiDoor::cloud;
    bool m_remember = true;
    bool m_backToCloud = true;
    DeskAiWhereOption *m_device = nullptr;
    DeskAiWhereOption *m_cloud = nullptr;
};

/// The card over the window of `context`; none when cancelled, dismissed or
/// when the window goes.
QCoro::Task<std::optional<DeskAiWhereAnswer>> showDeskAiWhere(QWidget *context, DeskAiWhereQuestion question);

} // namespace kestrovale
