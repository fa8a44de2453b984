#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/domain/script.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The outcome of one write of the panel's text into the stored script.
enum class DictationWrite {
    written,
    unchanged,
    blocked, ///< another device holds the script's pen
    stale,   ///< the stored script changed since it was loaded or last written here
    failed,
};

constexpr auto enumNamesOf(DictationWrite)
{
    return enumNameList(u"DictationWrite", {u"written", u"unchanged", u"blocked", u"stale", u"failed"});
}

/// The user's answer when leaving a dictated new text.
enum class DictationAnswer {
    save,
    remove, ///< "delete": the text is dropped
};

constexpr auto enumNamesOf(DictationAnswer)
{
    return enumNameList(u"DictationAnswer", {u"save", u"delete"});
}

/// Why the panel stays open.
enum class DictationTrouble {
    locked,
    writeFailed,
    saveFailed,
};

constexpr auto enumNamesOf(DictationTrouble)
{
    return enumNameList(u"DictationTrouble", {u"locked", u"writeFailed", u"saveFailed"});
}

/// The text a script keeps as its own: a linked file's source text when it
/// has one, else its spoken text. Changes are measured against it.
inline const QString &dictationStoredText(const Script &script)
{
    return script.sourceText() ? *script.sourceText() : script.text();
}

/// What `DictationState::copyWith` changes; an absent member keeps its value,
/// a `Replace` without a value clears it.
struct DictationStateChanges {
    std::optional<bool> loading;
    std::optional<Replace<Script>> script;
    std::optional<Replace<QString>> heldBy;
    std::optional<Replace<QString>> lastHolder;
    std::optional<bool> stale;
    std::optional<Replace<Script>> onDisk;
    std::optional<bool> writeFailed;
    std::optional<bool> wrote;
    std::optional<bool> busy;
};

/// What a dictation panel shows of the script it dictates into. A value:
/// the state holder replaces it whole, and an equal one notifies nobody.
struct DictationState {
    /// The script is being loaded.
    bool loading = false;
    /// As loaded or as last written here; none for a new text.
    std::optional<Script> script;
    /// The device that holds the script's pen elsewhere; none while this
    /// computer may write.
    std::optional<QString> heldBy;
    /// The last device that held the pen elsewhere, kept after it came back.
    std::optional<QString> lastHolder;
    /// The stored script changed under the panel; once set it stays set.
    bool stale = false;
    /// The stored script as found when `stale` was set.
    std::optional<Script> onDisk;
    /// The last write failed.
    bool writeFailed = false;
    /// At least one write into the script succeeded.
    bool wrote = false;
    /// A save or leave runs, or has ended the panel.
    bool busy = false;

    DictationState copyWith(const DictationStateChanges &changes) const;

    /// The text differs from the script's stored text; false without a script.
    bool unsaved(const QString &text) const;

    friend bool operator==(const DictationState &, const DictationState &) = default;
};

} // namespace kestrovale
