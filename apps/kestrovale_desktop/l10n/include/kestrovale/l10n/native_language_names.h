#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The language's name in the language itself ("Deutsch", "Українська")
/// for the 29 languages the app reads in; none for any other code. Takes a
/// base language code ("no" for Norwegian Bokmål).
std::optional<QString> nativeLanguageName(QStringView code);

} // namespace kestrovale
