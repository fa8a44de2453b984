#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The scripts a new library starts with: the pinned demo "demo-welcome"
/// in the language (exact code; English when there is no starter for it),
/// in its desktop wording when `forComputer`, dated two minutes before
/// `now` so that scripts created right away sort above it.
QList<Script> seedScripts(const DateTime &now, bool forComputer, const QString &languageCode);

/// The demo's language for a locale name: the part before the first "_" or
/// "-", with Norwegian Bokmål and Nynorsk ("nb", "nn") as "no".
QString seedLanguageFromLocaleName(QStringView localeName);

/// `seedLanguageFromLocaleName` of the system locale; none when the system
/// names no language.
std::optional<QString> systemSeedLanguage();

} // namespace kestrovale
