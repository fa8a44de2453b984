#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale {

/// Capitals for display, whatever the interface language: a text with any Greek
/// letter loses its tonos and keeps the diaeresis a diphthong's second vowel
/// needs once the accent is gone (άι → ΑΪ, ήι → ΗΙ); any other text is
/// upper-cased plainly.
struct DisplayCase {
    static QString toDisplayUpperCase(QStringView text);
};

} // namespace kestrovale
