#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The prompt book and the answer judge of the on-device text engine. The
/// local model gets one user message per completion, so everything asked of
/// it is said here, and everything not trusted in its answer is caught here.
/// Every member is a pure function of its arguments. Prompts are English
/// whatever the text's language, which enters them by its English name;
/// their sentences live in the package's prompt resource.
///
/// Units are UTF-16 code units unless a member says code points; token
/// counts are `LanguageGuard::estimatedTokens`, and no cut splits a
/// surrogate pair.
struct TextPrompts {
    TextPrompts() = delete;

    /// The prompt of a write task: a first draft from a request, or the
    /// draft changed as asked. `history` is already cut by `latest`, the
    /// `sample` by `head`. `strict` is the second attempt's closing.
    static QString write(const QString &language, const QString &instruction, const QString &draft,
                         bool strict, const QStringList &history, const QString &sample);
    /// The prompt of a passage rewrite with the text around it as context;
    /// `whole` when the request is about the whole text and the passage is
    /// one paragraph of it.
    static QString rewrite(const QString &passage, const QString &language, const QString &instruction,
                           const QString &before, const QString &after, bool strict, bool whole);
    /// The prompt of a passage correction.
    static QString fix(const QString &passage, const QString &language, const QString &before,
                       const QString &after, bool strict);

    /// The newest entries of `history` (oldest first) that fit 250 tokens,
    /// two a line included, each cut to 250; oldest first.
    static QStringList latest(const QStringList &history);
    /// The beginning of the text within `budget` tokens, cut at a space.
    static QString head(const QString &text, qint64 budget);
    /// The end of the text within 300 tokens, cut at a space.
    static QString tail(const QString &text);

    /// The answer without what a model puts around a text: blank lines,
    /// code fences, "---" lines and what follows a separator the `source`
    /// lacks, a lead-in line, a trailing block of notes and wrapping quotes.
    static QString clean(const QString &answer, const QString &source = {});
    /// `clean`, then without a title line and markdown emphasis: for whole
    /// written texts.
    static QString cleanWritten(const QString &answer);
    /// The cut of every text completion: when the text generated so far
    /// starts over with a paragraph it has written already (and the source
    /// does not repeat that opening), the text before that paragraph;
    /// otherwise none, and the generation goes on.
    static std::optional<QString> startsOver(const QString &generated, const QString &source);

    /// A written answer merely repeats a long request.
    static bool copiesAsk(const QString &answer, const QString &instruction);
    /// The answer rewrote the context rather than the passage.
    static bool echoes(const QString &answer, const QString &source, const QString &context);
    /// A correction keeps the script, the length and most of the words.
    static bool fixStands(const QString &source, const QString &answer, const QString &language);
    /// A rewrite is not empty, changed, and in the language's script or in
    /// that of the request.
    static bool rewriteStands(const QString &source, const QString &answer, const QString &language,
                              const QString &instruction);
    /// A whole-text revision stands as a rewrite, does not carry the request
    /// (or its restated form) and is neither far too short nor too long.
    static bool reviseStands(const QString &source, const QString &answer, const QString &language,
                             const QString &instruction, const std::optional<QString> &restated);
    /// A request of one to three words was written as the answer's opening.
    static bool saysTheAsk(const QString &answer, const QString &source, const QString &instruction);
    /// The answer holds the words of the request that the source lacks.
    static bool carriesAsk(const QString &answer, const QString &source, const QString &instruction);

    /// The language to answer a passage in: `language` when the text is
    /// written in it, otherwise what the detector finds.
    static QString languageOfText(const QString &text, const QString &language);
};

} // namespace kestrovale
