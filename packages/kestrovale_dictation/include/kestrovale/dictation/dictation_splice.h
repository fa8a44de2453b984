#pragma once

#include "kestrovale/core/white_space.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// A field's selection in UTF-16 offsets: `start` is where it was begun
/// (the base) and `end` where it reaches (the extent), in either order;
/// negative offsets mean the field has no selection.
struct DictationSelection {
    qsizetype start = -1;
    qsizetype end = -1;
    friend bool operator==(const DictationSelection &, const DictationSelection &) = default;
};

/// Where the next dictated phrase goes: the later end of a valid selection,
/// clamped to the text, else the end of the text.
qsizetype dictationInsertAt(const QString &text, DictationSelection selection);

/// A text with the dictation of one run spliced in.
struct DictationComposition {
    qsizetype caret = 0;          ///< just after the dictated text
    qsizetype restAt = 0;         ///< where the untouched rest of the text begins
    std::optional<TextSpan> tail; ///< the pending (not yet final) words, ending at `caret`
    QString text;                 ///< the whole new text

    friend bool operator==(const DictationComposition &, const DictationComposition &) = default;
};

/// The splice of one listening run into one text at one insert point. Each
/// final phrase is joined to what came before it; `compose` puts the joined
/// text, the words still pending and the rest of the text together without
/// changing the splice, so it may be called after every recognition event.
///
/// The splice knows from the insert point whether the dictation starts a
/// paragraph of its own (between two lines), goes into the middle of
/// existing text (where a phrase's capital is lowered and its stop gives way
/// to the text's punctuation) or goes to the end.
class DictationSplice
{
public:
    /// `insertAt` is clamped to the text.
    DictationSplice(const QString &text, qsizetype insertAt, QString languageCode);

    const QString &languageCode() const { return m_languageCode; }
    const QString &before() const { return m_before; }
    const QString &after() const { return m_after; }
    /// Whether a non-blank phrase has been added.
    bool added() const { return m_added; }

    /// Joins one final phrase; a blank phrase is ignored.
    void add(const QString &phrase);
    /// The text with every phrase added so far and the pending words.
    DictationComposition compose(const QString &pending = {}) const;

private:
    QString joined(const QString &head, const QString &phrase) const;
    QString fitEnd(QString value) const;
    DictationComposition unchanged() const;

    QString m_languageCode;
    QString m_before;
    QString m_after;
    QString m_head;
    bool m_added = false;
    bool m_breakBefore = false;
    bool m_breakAfter = false;
    bool m_inside = false;
    bool m_spaced = false;
};

} // namespace kestrovale
