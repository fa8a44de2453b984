#pragma once

#include "kestrovale/core/white_space.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Where a quoted passage stands in a raw script: inside the spoken text of
/// one paragraph, as the editor splits the text into blocks, never in a
/// "##>" cue line and never across a paragraph break. The first paragraph
/// whose spoken text holds it wins, and in it the first occurrence. None
/// for a blank passage, one with a cue line, or one no paragraph holds.
std::optional<TextSpan> findSpokenPassage(const QString &raw, const QString &passage);

/// The raw script with the passage found by `findSpokenPassage` replaced;
/// none when it is not found.
std::optional<QString> replaceSpokenPassage(const QString &raw, const QString &passage,
                                            const QString &replacement);

} // namespace kestrovale
