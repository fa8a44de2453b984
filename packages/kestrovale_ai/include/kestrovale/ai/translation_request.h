#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// What a translation engine is asked: the blocks of a script, the
/// translations it already has, and which blocks to translate now.
struct TranslationRequest {
    /// A block of the original.
    struct Block {
        QString id;
        QString text;
        friend bool operator==(const Block &, const Block &) = default;
    };
    /// A block that the target version already has.
    struct Existing {
        QString id;
        QString text;
        /// A person wrote or accepted it.
        bool touched = false;
        friend bool operator==(const Existing &, const Existing &) = default;
    };

    /// The language code of the source text.
    QString from;
    /// The language code to translate into.
    QString to;
    /// The source blocks in script order, none of them blank.
    QList<Block> original;
    /// The target version's blocks, in script order; only blocks of `original`.
    QList<Existing> existing;
    /// The blocks to translate now, in the caller's order.
    QStringList ids;

    /// The request for the blocks `ids` of the script's version in `to`:
    /// every block of the original that is not blank, with what that
    /// version already holds for them.
    static TranslationRequest of(const Script &script, const QString &to, const QStringList &ids);

    /// "from", "to", "original" ({"id", "text"}), "existing" ({"id", "text",
    /// "touched"}) and "ids", in this order: also the body of the cloud
    /// translation request.
    OrderedJson toJson() const;

    friend bool operator==(const TranslationRequest &, const TranslationRequest &) = default;
};

} // namespace kestrovale
