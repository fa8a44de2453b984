#pragma once

#include "kestrovale/hotkeys/hotkey_action.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/platform/hotkey_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

class HotkeyRegistry;
class DeskField;

/// An action's label in the catalog; the action's own for one the catalog
/// does not name, or the id itself when it is no action.
QString hotkeyActionLabel(const l10n::AppLocalizations &catalog, QStringView id);
/// An action's hint in the catalog, the action's own, or empty.
QString hotkeyActionHint(const l10n::AppLocalizations &catalog, QStringView id);

/// A chord as key caps in the monospaced face, each at least 22 wide; "Not
/// set" in the muted colour without a binding.
class HotkeyCapsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumCapWidth = 22;

    explicit HotkeyCapsView(std::optional<HotkeyBinding> binding, QWidget *parent = nullptr);
    /// The caps of a chord being recorded, "…" among them.
    void setCaps(const QStringList &caps);
    /// What it shows: the caps, or the unassigned text alone.
    QStringList shownTexts() const;

private:
    void clear();
};

/// The "Shortcuts" section: the hot-key actions by scope and category with
/// their chords, a search over labels, hints and chords, and the capture of
/// a new chord with its conflict question; one or all reset. The registry
/// owns the bindings: the panel only shows and calls it, and is rebuilt
/// whenever it notifies. Registration with the host is suspended while a
/// chord is recorded, so the global chords reach the dialog.
class KeymapSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    KeymapSettingsPanel(std::shared_ptr<HotkeyRegistry> registry, QWidget *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    DeskField *searchField() const { return m_search; }
    /// Records a new chord for the action, as a tap on its row does.
    QCoro::Task<void> capture(QString id);

private:
    void rebuild();
    bool matches(const HotkeyAction &action, const l10n::AppLocalizations &texts) const;

    std::shared_ptr<HotkeyRegistry> m_registry;
    QString m_query;
    DeskField *m_search = nullptr;
    QWidget *m_blocks = nullptr;
};

} // namespace kestrovale
