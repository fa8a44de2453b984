#pragma once

#include <QString>
#include <QStringView>

class QWidget;

namespace kestrovale {

/// `text` in capitals by the rules of `language` (a canonical language code):
/// Turkish and Azerbaijani keep the dot of i (i → İ, ı → I), Greek drops the
/// tonos (ά → Α, ΐ → Ϊ); every other language, the empty code included, is
/// upper-cased plainly.
QString upperCaseFor(QStringView text, QStringView language);

/// `text` in capitals for the language the window of `widget` speaks (the catalog
/// scope's locale); outside any catalog scope the plain rule applies.
QString upperCaseIn(const QWidget *widget, QStringView text);

/// The canonical language code of the catalog scope above `widget`, or empty.
QString displayLanguageOf(const QWidget *widget);

} // namespace kestrovale
