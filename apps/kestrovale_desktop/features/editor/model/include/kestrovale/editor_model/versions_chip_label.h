#pragma once

#include "kestrovale/domain/script.h"

#include <QString>
#include <QStringView>

namespace kestrovale {

/// The text of the editor header's versions chip: the primary language and
/// every version's language, upper-cased codes joined by " · "; without
/// versions the primary language alone, written out as "Русский" when the
/// interface speaks Russian too (`interfaceLanguage` is a locale name such
/// as "ru" or "pt-BR").
QString versionsChipLabel(const Script &script, QStringView interfaceLanguage);

} // namespace kestrovale
