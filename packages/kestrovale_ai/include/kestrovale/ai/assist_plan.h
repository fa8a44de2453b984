#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace kestrovale {

/// One whole-text rewrite as it goes through the planning questions.
struct AssistTask {
    /// The language code of the text and the answer.
    QString language;
    /// The whole text to rewrite.
    QString text;
    /// The user's request as typed or dictated.
    QString instruction;
    friend bool operator==(const AssistTask &, const AssistTask &) = default;
};

/// The planning of a whole-text rewrite on the local model: three small
/// questions before it (which paragraphs a request is about, the request as
/// plain instructions, whether it asks for a shorter text) with the readers
/// of their answers, the prompt of the revision itself, and the measures the
/// rewrite checks use. Pure functions; nothing here talks to the model.
///
/// The readers take any text a model may write and answer only within
/// their ranges, or none.
struct AssistPlan {
    AssistPlan() = delete;

    /// The question which paragraphs the request names.
    static QString scope(const QString &instruction, const QStringList &paragraphs);
    /// The paragraphs numbered from 1, one a line, each folded onto its line
    /// and cut to its share of 1400 tokens (24 to 70), "…" where cut.
    static QString outline(const QStringList &paragraphs);
    /// The paragraph numbers (1 to `count`) of a scope answer: the empty set
    /// for the whole text (the answer says ALL, or names every one of two
    /// or more), none when the first line names neither.
    static std::optional<std::set<int>> readScope(const QString &answer, int count);

    /// The question that restates a request as plain instructions.
    static QString restate(const QString &instruction, const QString &language);
    /// One to three instructions of a restate answer, without list marks
    /// and quotes, or none when a line is too long, holds no letter, is in
    /// another script, or a name of the request went missing.
    static std::optional<QStringList> readRestated(const QString &answer, const QString &instruction,
                                                   const QString &language);

    /// The question whether the request asks for a shorter text.
    static QString shorter(const QString &instruction);
    /// The length factor of a shorter answer: 0.5 for HALF, 0.8 for LITTLE,
    /// 1.0 for NO, none for anything else.
    static std::optional<double> readShorter(const QString &answer);

    /// The prompt of one revision of the whole text, or of a `part` of it;
    /// `restated` replaces the request when given, `target` is a number of
    /// words, binding when `strict`.
    static QString revise(const QString &text, const QString &language, const QString &instruction,
                          bool strict, bool part, const std::optional<QString> &restated,
                          std::optional<qint64> target);

    /// A name given in the request is in neither the text nor the answer
    /// (compared by its stem, so that an inflected form counts).
    static bool lacksNames(const QString &instruction, const QString &text, const QString &answer);
    /// The capitalised words of the trimmed text that are not at its start,
    /// after a sentence end, or glued to a letter, in order, duplicates kept.
    static QStringList namesIn(const QString &text);
    /// The runs of letters and digits.
    static qsizetype wordsIn(const QString &text);
    /// The pieces between blank lines that are not blank.
    static qsizetype paragraphsIn(const QString &text);
};

} // namespace kestrovale
