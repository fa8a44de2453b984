#pragma once

#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace kestrovale {

/// A source of AI name suggestions for the rename dialog, given by the
/// caller (the library names collections with it). Every member is given.
struct NameSuggestion {
    /// The suggestion button's tooltip and accessible name, and the
    /// thinking text's.
    QString label;
    /// Subscribes a listener to every change of what the members answer.
    std::function<ScopedConnection(std::function<void()> listener)> changes;
    /// A suggestion is being made now.
    std::function<bool()> busy;
    /// A suggestion can be offered for the field's text.
    std::function<bool(const QString &text)> available;
    /// Asks for a name; none when there is none.
    std::function<QCoro::Task<std::optional<QString>>()> suggest;
    /// Interrupts the running suggestion.
    std::function<void()> stop;
    /// The name the named thing has now.
    std::function<QString()> current;
};

/// What the rename dialog shows besides the name.
struct RenameDialogOptions {
    /// "Rename device" when none.
    std::optional<QString> title;
    /// The catalog's name placeholder when none.
    std::optional<QString> placeholder;
    /// The line under the field: the platform's hint when none, no line
    /// when empty.
    std::optional<QString> hint;
    std::optional<NameSuggestion> suggest;
};

/// The rename dialog, a desk modal card 420 wide over the window of
/// `context`: the name field, opened focused with its whole text selected,
/// an AI suggestion when one is given, "Cancel" and the save button. The
/// field's text trimmed when saved (also by Enter); none when cancelled,
/// dismissed or when the window goes. The caller decides what an unchanged
/// or empty name means.
QCoro::Task<std::optional<QString>> showRenameDeviceDialog(QWidget *context, QString currentName,
                                                           RenameDialogOptions options = {});

/// The object names of the dialog's parts.
inline constexpr QStringView renameFieldKey = u"rename-field";
inline constexpr QStringView renameSaveKey = u"rename-save";
inline constexpr QStringView renameCancelKey = u"rename-cancel";
inline constexpr QStringView renameSparkleKey = u"rename-sparkle";
inline constexpr QStringView renameThinkingKey = u"rename-thinking";
inline constexpr QStringView renameHintKey = u"rename-hint";

} // namespace kestrovale
