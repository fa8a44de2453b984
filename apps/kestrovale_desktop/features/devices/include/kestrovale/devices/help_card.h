#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// The help card: a desk modal card `width` wide over the window of
/// `context` with the desk icon `iconName` in the accent on a tinted tile,
/// the title, the body (scrolling when the card would outgrow the window)
/// and one filled "Done". Completes when it closes: by "Done", a press beside
/// it, Escape, or its window going.
QCoro::Task<void> showHelpCard(QWidget *context, QString body, QString iconName, QString title,
                               double width = 420);

/// The help card about leading the show from the editor: the station, the
/// devices, and the two forms of a read on a computer.
QCoro::Task<void> showLeadFromEditorHelp(QWidget *context);

/// The help card about choosing the device that listens in Voice.
QCoro::Task<void> showVoiceSourceHelp(QWidget *context);

/// The object names of the card, its title, its body and its button.
inline constexpr QStringView helpCardKey = u"help-card";
inline constexpr QStringView helpCardTitleKey = u"help-card-title";
inline constexpr QStringView helpCardBodyKey = u"help-card-body";
inline constexpr QStringView helpCardDoneKey = u"help-card-done";

} // namespace kestrovale
