#pragma once

#include <QList>
#include <QString>

namespace kestrovale {

/// One part of a text as the on-device engine walks it: a paragraph (one
/// or more lines that are neither blank nor cue lines, `say` true) or one
/// blank or cue line between paragraphs (`say` false). The texts of the
/// parts of a text, joined with line feeds, give the text back exactly.
struct PassageParts {
    /// The part's text, without the line feed that ends it.
    QString text;
    bool say = false;

    /// A piece of a paragraph too long for one completion. The gaps and
    /// texts of the pieces of a trimmed paragraph, in order, give it back.
    struct Piece {
        /// The white space between the previous piece (or the paragraph's
        /// start) and this one.
        QString gap;
        QString text;
        friend bool operator==(const Piece &, const Piece &) = default;
    };

    /// The parts of a text, in order; a line whose text begins, after white
    /// space, with the cue mark "##>" is a cue line.
    static QList<PassageParts> of(const QString &text);
    /// A trimmed paragraph cut at sentence ends into pieces of at most 800
    /// estimated tokens; a sentence over that is cut between words, and
    /// only a single word may exceed it.
    static QList<Piece> pieces(const QString &paragraph);

    /// The white space at the start of the part's text.
    QString lead() const;

    friend bool operator==(const PassageParts &, const PassageParts &) = default;
};

} // namespace kestrovale
