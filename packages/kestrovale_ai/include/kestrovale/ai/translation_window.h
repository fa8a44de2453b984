#pragma once

#include "kestrovale/ai/translation_request.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// One paragraph to translate on this computer, with a little of the text
/// around it as context: what the local model's prompt is built from.
struct TranslationWindow {
    /// A neighbouring paragraph and its existing translation, if any.
    struct Neighbour {
        QString text;
        std::optional<QString> translation;
        friend bool operator==(const Neighbour &, const Neighbour &) = default;
    };

    /// The source language as the text shows it: the request's, unless the
    /// blocks are not written in it and the detector finds another.
    QString from;
    QString to;
    /// Up to two paragraphs before the block, in order.
    QList<Neighbour> before;
    QString source;
    /// At most one paragraph after the block.
    QList<Neighbour> after;

    /// The window of a block of `original`, or none. Only the request's
    /// `existing` translations serve as context.
    static std::optional<TranslationWindow> of(const TranslationRequest &request, const QString &id);
    /// The English name of a language for prompts ("pt_BR" is "Portuguese"),
    /// or the code itself when the registry does not know it.
    static QString languageName(const QString &code);

    /// The prompt for the block; `strict` closes with the instruction to
    /// write in no other language or script.
    QString prompt(bool strict) const;

    friend bool operator==(const TranslationWindow &, const TranslationWindow &) = default;
};

} // namespace kestrovale
