#pragma once

#include <QtGlobal>

#include <array>
#include <string_view>

namespace kestrovale::seeds {

/// The demo text of one language: seven paragraphs, the third to the
/// sixth opened by their cue marker line.
struct Starter {
    std::u16string_view code;
    quint32 coverColor;
    std::u16string_view title;
    std::array<std::u16string_view, 7> paragraphs;
};

/// Keyed by language code.
struct LanguageText {
    std::u16string_view code;
    std::u16string_view text;
};

const Starter *findStarter(std::u16string_view code);
/// The desktop wording of the reader-cue paragraph, or none.
const LanguageText *findComputerReaderCue(std::u16string_view code);
/// The paragraph that slips into English (into Spanish, in English) and back.
const LanguageText *findMixedLanguageAside(std::u16string_view code);

} // namespace kestrovale::seeds
