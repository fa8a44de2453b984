#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale::l10n {

/// A real number in the decimal pattern "#,##0.###" of a locale: digits grouped
/// (by three; Hindi three then two), at most three fraction digits rounded half to
/// even, trailing zeros and a trailing separator dropped, with the locale's
/// separators and minus sign. Every group is marked, four-digit numbers included,
/// unlike ICU's minimum grouping in some locales. An unknown locale formats as "en".
QString formatDecimal(double value, QStringView localeName);

} // namespace kestrovale::l10n
