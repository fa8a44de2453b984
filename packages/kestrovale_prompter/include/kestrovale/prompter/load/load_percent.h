#pragma once

#include <QString>

class QLocale;
class QWidget;

namespace kestrovale {

/// `fraction` as a whole percentage in the number format of `locale`: 0.42
/// is "42%" in English, "42 %" in German, "%42" in Turkish. Non-finite
/// fractions read as 0.
QString loadPercent(const QLocale &locale, double fraction);

/// The same in the locale of `context` (`QWidget::locale`, inherited from
/// the window).
QString loadPercent(const QWidget *context, double fraction);

} // namespace kestrovale
