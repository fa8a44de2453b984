#pragma once

#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <QStringView>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// The width of the card, in logical pixels.
inline constexpr double packFetchCardWidth = 420;
/// The object name of the download button.
inline constexpr QStringView packFetchYesKey = u"pack-fetch-yes";

/// Asks whether to download a speech pack: a desk modal card over `context`
/// (the main window's root, which fills the window and holds its palette and
/// texts), titled "Download the speech pack?", saying what following
/// the voice in the language needs and how big the download is, with the
/// gray "Not now" and the filled "Download · N MB" at its end. True only for
/// "Download"; "Not now", Escape, a press beside the card and a window that
/// goes away give false.
QCoro::Task<bool> showPackFetchCard(QWidget *context, PackFetchFacts facts);

} // namespace kestrovale
