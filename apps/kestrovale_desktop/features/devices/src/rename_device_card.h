#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/engine/observable.h"

#include "rename_suggestion_state.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace kestrovale {

class DeskButton;
class RenameNameBox;

/// The content of the rename dialog's card: the header, the name box, the
/// hint line and the buttons, and what happens around a name suggestion.
/// It listens to the suggestion's changes from its making until the dialog
/// closes.
class RenameDeviceCard : public QWidget
{
public:
    static constexpr double width = 420;

    /// Made under `host` (the modal's host), whose palette and catalog it
    /// reads.
    RenameDeviceCard(QString currentName, RenameDialogOptions options, DeskModalRoute<QString> route,
                     QWidget *host);

    /// The dialog closes: no change of the suggestion reaches it any more,
    /// and a suggested name that comes later is dropped.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> askFor(QPointer<RenameDeviceCard> card,
                                    std::function<QCoro::Task<std::optional<QString>>()> suggest);

    bool isOpen() const;
    bool busy() const;
    /// Shows the suggestion's state: after every change of it and of the text.
    void refresh();
    void save();
    void ask();
    void interrupt();
    void suggestionChanged();

    std::optional<NameSuggestion> m_suggestion;
    DeskModalRoute<QString> m_route;
    RenameSuggestionState m_state;
    RenameNameBox *m_box = nullptr;
    DeskButton *m_save = nullptr;
    ScopedConnection m_listening;
    bool m_closing = false;
    bool m_shownOnce = false;
};

} // namespace kestrovale
