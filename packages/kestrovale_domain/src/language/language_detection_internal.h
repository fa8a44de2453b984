#pragma once

// The detector behind the public functions, with the pieces the paragraph
// and word detector calls directly (a prior language, a pinned flag, a scope).

#include "language_detection_tokens.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace kestrovale::language_detection {

/// The only languages a text may be in, or none for any language. A scope
/// limits only the families it names: a scope of Cyrillic codes leaves Latin
/// verdicts free, and the reverse.
using ScopeCodes = std::optional<QStringList>;

/// The scope when it holds one of the 26 Latin-script codes, else none.
ScopeCodes latinScope(const ScopeCodes &scope);
/// The scope when it holds one of ru, uk, kk, ky, else none.
ScopeCodes cyrillicScope(const ScopeCodes &scope);

/// The code of `latinLanguages[index]`.
QString latinLanguageCode(int index);

/// Which family decides the verdict on a census: Devanagari, Georgian or
/// Greek give hi, ka or el at once; Cyrillic goes to the Cyrillic rules; Latin
/// (also when Cyrillic and Latin tie) to the Latin scoring.
LetterScript scriptVote(const LetterCensus &census);

struct LatinScore {
    int best = 0; ///< index in `latinLanguages`
    double bestScore = 0.0;
    /// The best score of the other candidates, never counting best's twin
    /// (da for no and the reverse).
    double runnerUpScore = 0.0;
    std::array<double, latinLanguageCount> scores{};

    QString bestCode() const { return latinLanguageCode(best); }
};

/// Scores every Latin-script language by stop words (1 each, or shared among
/// their owners when `weighted`), distinctive letters (2.0 each) and shared
/// letters (1.0 each). Ties go to the earlier language of `latinLanguages`.
LatinScore scoreLatin(const LowerCasedText &text, const LatinCounts &distinctive, const ScopeCodes &scope,
                      const LatinCounts &shared, bool weighted = false);

struct CyrillicWordEvidence {
    int ruHits = 0;
    int otherHits = 0;
    friend bool operator==(const CyrillicWordEvidence &, const CyrillicWordEvidence &) = default;
};

/// Counts the Cyrillic words of a text that are Russian stop words and those
/// that are stop words of `otherLanguage` (one word may count for both).
CyrillicWordEvidence cyrillicWordEvidence(const LowerCasedText &text, QStringView otherLanguage);

struct CyrillicResolution {
    std::optional<QString> prior = std::nullopt;
    /// False when the letters come from a short span rather than a whole text.
    bool wholeText = true;
    std::optional<CyrillicWordEvidence> words = std::nullopt;
};

/// One of ru, uk, kk, ky from the letter classes of a census.
QString resolveCyrillic(const CyrillicClassCounts &classes, const ScopeCodes &scope,
                        const CyrillicResolution &resolution = {});

struct DetectionOptions {
    /// The language is the user's choice: a Latin-script text leaves the
    /// prior only on a larger lead.
    bool pinned = false;
    std::optional<QString> prior = std::nullopt;
};

inline constexpr qsizetype detectionCut = 4000;

/// The verdict on the first `detectionCut` code units of a text. In
/// `decisive` mode only a verdict that the evidence clearly carries.
std::optional<QString> detectLanguage(const QString &text, const ScopeCodes &scope, bool decisive,
                                      const DetectionOptions &options = {});

} // namespace kestrovale::language_detection
