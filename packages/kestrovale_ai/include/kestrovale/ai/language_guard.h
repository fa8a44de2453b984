#pragma once

#include <QString>

namespace kestrovale {

/// Judges texts by the writing systems of their letters, without a
/// language model. A language's writing systems come from its registry
/// entry or a script subtag ("sr-Latn", "zh_Hant"); a language that names
/// none the guard knows sets no expectation, and every check that needs
/// one passes. Each function reads its texts once or twice and is pure.
struct LanguageGuard {
    LanguageGuard() = delete;

    /// At least half of the text's script letters are in the language's
    /// writing systems, and no other script (but Latin) appears that
    /// `source` lacks. A text without script letters passes.
    static bool inScriptOf(const QString &text, const QString &language, const QString &source = {});
    /// At least half of the text's script letters, if it has any, are in
    /// the language's writing systems.
    static bool writtenIn(const QString &text, const QString &language);
    /// The text, presumed to be in `source`, needs no translation into
    /// `target`: nine tenths of its letters are in the target's writing
    /// systems and the detector, when sure, names the target's language;
    /// when not sure, the source is written in other systems. False for a
    /// target with no expectation.
    static bool alreadyIn(const QString &text, const QString &source, const QString &target);
    /// A translation `answer` of the paragraph `source` into `target` is
    /// usable: not empty, not an echo of the source, in the target's
    /// writing systems, and neither far too long nor far too short.
    static bool accepts(const QString &answer, const QString &source, const QString &target);
    /// What the text costs the local model, in tokens, estimated by writing
    /// system: the measure of every on-device budget.
    static qint64 estimatedTokens(const QString &text);
};

} // namespace kestrovale
