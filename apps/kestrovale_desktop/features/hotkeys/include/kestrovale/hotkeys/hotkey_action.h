#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/platform/hotkey_binding.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// Global actions are registered with the host and work while another
/// application has the focus; editor actions are the dovu rezada's own
/// shortcuts and never reach the host.
enum class HotkeyScope { global, editor };
constexpr auto enumNamesOf(HotkeyScope)
{
    return enumNameList(u"HotkeyScope", {u"global", u"editor"});
}

enum class HotkeyCategory { playback, navigation, speed, window, editorTransport, editorMarking, editorView };
constexpr auto enumNamesOf(HotkeyCategory)
{
    return enumNameList(u"HotkeyCategory",
                        {u"playback", u"navigation", u"speed", u"window", u"editorTransport",
                         u"editorMarking", u"editorView"});
}

/// One action of the fixed table.
struct HotkeyAction {
    using Message = QString (l10n::AppLocalizations::*)() const;

    QString id;
    HotkeyCategory category = HotkeyCategory::playback;
    /// English texts, for where no catalog is at hand.
    QString label;
    QString hint;
    std::optional<HotkeyBinding> defaultBinding;
    HotkeyScope scope = HotkeyScope::global;
    Message labelMessage = nullptr;
    /// Null for the actions without a hint.
    Message hintMessage = nullptr;

    QString labelIn(const l10n::AppLocalizations &catalog) const;
    /// Empty for the actions without a hint.
    QString hintIn(const l10n::AppLocalizations &catalog) const;

    friend bool operator==(const HotkeyAction &left, const HotkeyAction &right)
    {
        return left.id == right.id;
    }
};

/// The 28 actions, in the order of every list and of the conflict search.
const QList<HotkeyAction> &hotkeyActions();
/// The action with that id, or null.
const HotkeyAction *hotkeyActionById(QStringView id);
/// The settings window's heading of a category.
QString categoryLabelIn(HotkeyCategory category, const l10n::AppLocalizations &catalog);

} // namespace kestrovale
