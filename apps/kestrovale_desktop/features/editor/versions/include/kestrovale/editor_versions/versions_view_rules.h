#pragma once

#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/devices/version_mark.h"
#include "kestrovale/domain/language_registry.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// The symbol a block's mark shows ("" for none).
QString versionMarkSymbol(VersionMark::Kind mark);

/// One piece of a version tab's label; each piece has its own colour.
struct VersionTabPart {
    enum Kind { code, stale, missing, machine };
    Kind kind = code;
    QString text;
    friend bool operator==(const VersionTabPart &, const VersionTabPart &) = default;
};

/// A tab's label: the code upper-cased, then "◐" stale, "○" missing and
/// "✦" machine counts, each only when above zero, two spaces apart.
QList<VersionTabPart> versionTabParts(const QString &language, const VersionTally &tally);

/// The engine that wrote the version: that of its first block that names
/// one, else, while some block is machine-written, the version's own; none
/// for a version written by hand.
std::optional<QString> versionMadeByEngine(const Script &script, const QString &language);

/// A language the picker offers.
struct VersionPickerEntry {
    LanguageRegistryEntry language;
    int rank = 3;
    friend bool operator==(const VersionPickerEntry &, const VersionPickerEntry &) = default;
};

/// The languages a picker offers: every registry language but the original
/// and those that have a version, by rank then English name. Rank 0 is the
/// `detected` language (only when picking the original), 1 the interface
/// language, 2 English, 3 the others.
QList<VersionPickerEntry> versionPickerEntries(const Script &script, const QString &original,
                                               bool forOriginal, const QString &detected,
                                               const QString &interfaceLanguage);

/// The language's own name, or its code when the registry does not know it.
QString versionLanguageName(const QString &code);

/// What the paste card shows for the text in its field.
struct VersionPasteCardState {
    /// The report line ("EN 4 · DE 5"), empty while the field is blank.
    QString line;
    /// The counts differ or a paragraph found no block.
    bool uneven = false;
    /// "Add" may be pressed: the text is not blank and places a block.
    bool canAdd = false;
    /// Blocks a person wrote that this paste leaves without a translation.
    QStringList emptiedByHand;
    friend bool operator==(const VersionPasteCardState &, const VersionPasteCardState &) = default;
};

/// The block ids of `language` that a person wrote, pasted, accepted or
/// kept and that pasting `text` leaves without a translation: the paste
/// replaces the whole version, so a block that gets no paragraph is emptied.
QStringList handBlocksEmptiedByPaste(const Script &script, const QString &language, const QString &text);

/// The paste card's state for `text` pasted into `language` of `script`.
VersionPasteCardState versionPasteCardState(const Script &script, const QString &original,
                                            const QString &language, const QString &text);

} // namespace kestrovale
