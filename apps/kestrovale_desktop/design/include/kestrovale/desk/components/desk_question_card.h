#pragma once

#include "kestrovale/desk/components/desk_modal.h"

#include <QColor>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace kestrovale {

/// What a two-button question card says.
struct DeskQuestion {
    QString objectName;              ///< the content's
    QString title;                   ///< at 15, semibold, in `text`
    QString body;                    ///< at 13, in `text2`
    QString declineLabel;            ///< the gray button's
    QString acceptLabel;             ///< the filled button's
    QString acceptObjectName;        ///< the filled button's
    std::optional<QRgb> acceptColor; ///< replaces the accent, as for a destructive answer
    double width = 400;
};

/// A desk modal card asking `question`: the title and the body over the
/// gray decline and the filled accept at its end, wrapping onto a second row
/// when the labels run long; decline closes `route` with false, accept with
/// true. `context` gives the palette.
QWidget *deskQuestionCard(QWidget *context, const DeskQuestion &question, const DeskModalRoute<bool> &route);

/// Asks `question` in a desk modal over `context` and ends with the answer:
/// true for accept; false for decline, Escape, or a layer that went without
/// closing (its window went). The answer comes from the event loop, once the
/// pressed button has finished its press.
QCoro::Task<bool> askDeskQuestion(QWidget *context, DeskQuestion question);

} // namespace kestrovale
