#pragma once

// The glossary of a language (glossary/<code>.json) held against its texts
// (data/<code>.json): the marks and terms it allows and the texts that must
// stay as they were given.

#include "kestrovale/core/json.h"

#include <QStringList>

namespace kestrovale::l10n {

/// What a language's texts break of its glossary, one line per fault, each
/// starting with the message's name ("glossary" for a fault of the glossary
/// itself); empty when they keep it. `english` is the "messages" of en.json
/// (the English words a term stands for, and the argument names that "{name}"
/// placeholders are read by), `messages` the language's own.
///
/// The glossary's fields:
///   "quotes"  the quotation marks and apostrophes the texts may hold:
///             {"allowed": [marks], "except": {message: [further marks]}};
///   "dashes"  the dashes they may hold, in the same shape ("-" allows a
///             hyphen between spaces);
///   "fixed"   message → a mark its text must hold ("§{1}", " · ", "24"), a
///             list of them, or {"endsWith": mark};
///   "names"   words kept as in English (for the spell check);
///   "allowed" further words the spell checker does not know;
///   "terms"   English word → its one rendering, a text or
///             {"rendering": text, "except": {message: reason}};
///   "given"   message → its text as given: a text, plural forms, {"text",
///             "ifEmpty"}, or {"partial": sentences} when only some of its
///             sentences are given (a text, or a list of texts apart).
/// Every text also keeps "…" for an ellipsis, "Kestrovale" in Latin letters
/// where the English text names it, and no space at either end.
QStringList lintGlossary(const OrderedJson &glossary, const OrderedJson &messages,
                         const OrderedJson &english);

} // namespace kestrovale::l10n
