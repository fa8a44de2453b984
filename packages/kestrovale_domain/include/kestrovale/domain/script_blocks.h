#pragma once

#include "kestrovale/domain/script_cue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// The text trimmed, with every inner run of white space made one space.
QString oneSpaced(QStringView text);

/// The hash by which paragraphs are recognised: 64-bit FNV-1a over the
/// whole UTF-16 units of the one-spaced text, as 16 lower-case hex digits.
QString blockHash(QStringView text);

/// Block identifiers: five characters of "0-9a-z" per paragraph, which stay
/// with a paragraph while the text around it is edited.
class BlockIds
{
public:
    static constexpr int length = 5;

    /// A new identifier not in `taken`; it is added there.
    static QString mint(QSet<QString> &taken);

    /// One identifier per new paragraph, pairwise distinct: unchanged and
    /// moved paragraphs keep theirs, rewritten ones keep theirs while most
    /// of their words stay, and a paragraph whose text a translated version
    /// still knows (`orphans`: block hash to identifier) takes that one back.
    /// `oldIds` has one distinct identifier per old paragraph.
    static QStringList realign(const QList<ScriptParagraph> &newParagraphs,
                               const QList<ScriptParagraph> &oldParagraphs, const QStringList &oldIds,
                               const QHash<QString, QString> &orphans);
};

} // namespace kestrovale
