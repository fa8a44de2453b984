#pragma once

#include <QtGlobal>

class QWidget;

namespace kestrovale {

class AiPanelModel;
struct AiEditTurn;

/// The card of a proposal: its status, scope and body, its failure or
/// stale note and the buttons its status allows, each forwarding to the
/// model. Made anew whenever the turn changes.
QWidget *makeAiEditCard(quint64 turnId, const AiEditTurn &turn, AiPanelModel &model, QWidget *parent);

} // namespace kestrovale
