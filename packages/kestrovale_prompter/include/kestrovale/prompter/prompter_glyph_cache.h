#pragma once

namespace kestrovale {

/// The tallest glyph, in device pixels, that the text painter keeps in its
/// glyph cache once the prompter's setting is made: the prompter's words
/// reach 46 × 1.8 logical pixels, twice that on a high-density screen.
inline constexpr int prompterCachedGlyphPixels = 256;

/// Lets Qt cache glyphs up to `prompterCachedGlyphPixels` high (it keeps
/// only those up to 64 unless told, and fills larger ones as outlines on
/// every paint, tens of milliseconds a frame for a screen of large text).
/// Qt reads the setting once, at the first text it draws, so a program calls
/// this before it makes its application object. A value the user set in
/// "QT_MAX_CACHED_GLYPH_SIZE" stays.
void cacheLargePrompterGlyphs();

} // namespace kestrovale
