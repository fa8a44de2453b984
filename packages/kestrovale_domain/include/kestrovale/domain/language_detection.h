#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrovale {

// Offline language detection: no model, no network. The verdict is one of 33
// lower-case ISO 639-1 codes: the Latin-script en de fr es it pt nl pl tr vi
// sv da no fi cs sk hu ro hr sl et lt lv uz eu ca, the Cyrillic-script ru uk
// kk ky, el, ka and hi. Each call looks at no more than the first 4000 UTF-16
// code units, so any text may be checked on the user-interface thread.

/// The language of a text, or `fallback` when the text has no letter the
/// detector knows.
QString detectLanguageCode(const QString &text, const QString &fallback);

/// The language of a text, or none when it has no letter the detector knows.
/// A Latin-script text without any evidence reads as en.
std::optional<QString> detectLanguageOrNull(const QString &text);

/// Only a verdict that the evidence clearly carries: none for texts of fewer
/// than 8 letters or 2 words, and for Latin-script texts whose best language
/// leads the runner-up by less than 1.0. Used to check the language of an
/// answer or of dictated text.
std::optional<QString> detectDecisiveLanguage(const QString &text);

/// True when two codes name one language: equal codes, or da and no.
bool readsAsOneLanguage(QStringView a, QStringView b);

} // namespace kestrovale
