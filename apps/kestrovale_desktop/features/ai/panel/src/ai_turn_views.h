#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace kestrovale {

class AiPanelModel;
struct AiTurn;

/// What a turn's view depends on: equal fingerprints draw the same, so a
/// turn whose fingerprint holds keeps its widget (and the user's selection).
QString aiTurnFingerprint(const AiTurn &turn, const AiPanelModel &model);

/// The view of a turn (a user bubble, an answer, an edit card), or null for
/// an answer that shows nothing (finished blank, no error).
QWidget *makeAiTurnView(const AiTurn &turn, AiPanelModel &model, QWidget *parent);

} // namespace kestrovale
