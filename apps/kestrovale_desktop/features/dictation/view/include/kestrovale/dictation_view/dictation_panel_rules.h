#pragma once

#include "kestrovale/dictation/dictation_view.h"
#include "kestrovale/domain/script.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The longest text the dictation field holds, in UTF-16 units.
inline constexpr qsizetype dictationFieldLimit = 500000;

/// The text cut to `limit` units at the last whole grapheme, so that no
/// emoji or accented letter is split; a shorter text as it is.
QString cutToDictationLimit(const QString &text, qsizetype limit = dictationFieldLimit);

/// The language a panel opens in: the stored choice when it is offered; else
/// the system locale's language ("nb_NO" → "no", old codes such as "iw" read
/// as "he") when offered; else "en", offered or not.
QString dictationOpeningLanguage(const std::optional<QString> &stored, const QString &systemLocaleName,
                                 const QStringList &offered);

/// The language to dictate in at `offset` of the script's stored text: the
/// paragraph's there, else the script's primary one, the first whose base
/// language is offered. None when the script's language cannot be told
/// (not pinned and nothing decisive in its first 4096 units) or nothing
/// qualifies.
std::optional<QString> dictationLanguageAt(const Script &script, std::optional<qsizetype> offset,
                                           const QStringList &offered);

/// What the application's state and the window's foreground mean to a
/// dictation: in front and active, behind another program, or out of sight.
DictationAppState dictationAppStateOf(Qt::ApplicationState application, bool foreground);

} // namespace kestrovale
