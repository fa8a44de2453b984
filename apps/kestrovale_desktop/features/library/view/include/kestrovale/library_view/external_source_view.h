#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace kestrovale {

class CardGrid;
class DeskButton;
class DeskField;
class DeskIcon;
class DeskPill;

/// What the page of an external source is given; the library screen binds
/// the callbacks to the source's kind and rail id.
struct ExternalSourceViewInputs {
    ExternalSourceState state;
    /// The source's mirrored scripts, in the hub's order.
    QList<Script> scripts;
    /// The library's search text, shared by its pages.
    QString query;
    std::function<void(const QString &)> onQuery;
    /// Opens a script in the editor.
    std::function<void(const Script &)> onOpen;
    /// Opens a script in the prompter.
    std::function<void(const Script &)> onPrompt;
    std::function<void()> onConnectSource;
    /// Links a file, adds pages or adds documents.
    std::function<void()> onSourceAdd;
    std::function<void()> onSyncSource;
    /// Notion and Google Docs only: "Disconnect" is shown when given.
    std::function<void()> onDisconnectSource;
    /// Linked files only: a card's "Remove from library".
    std::function<void(const Script &)> onUnlinkFile;
};

/// The page of an external source (linked files, Notion, Google Docs): its
/// title and read-only note, then either the panel that connects it or its
/// toolbar (search, add, sync, disconnect) over its cards or a note. It has
/// no state of its own: every new input redraws it, keeping its widgets
/// (the search field keeps its focus while the user types). While the
/// source is busy, "Connect", the add button and "Sync now" stay shown but
/// do nothing; the empty note's add button still acts. The cards cannot be
/// dragged. Ctrl+K puts the focus into the search.
class ExternalSourceView final : public QWidget
{
    Q_OBJECT

public:
    explicit ExternalSourceView(ExternalSourceViewInputs inputs, QWidget *parent = nullptr);
    ~ExternalSourceView() override;

    void setInputs(ExternalSourceViewInputs inputs);
    const ExternalSourceViewInputs &inputs() const { return m_inputs; }

    DeskField *searchField() const { return m_search; }
    QScrollArea *scrollArea() const { return m_scroll; }
    CardGrid *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildConnectPanel();
    void buildToolbar();
    void buildNote();
    void rebuild();
    void syncViewport();

    ExternalSourceViewInputs m_inputs;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_title = nullptr;
    DeskPill *m_meta = nullptr;

    QWidget *m_connect = nullptr;
    DeskIcon *m_connectGlyph = nullptr;
    QLabel *m_connectTitle = nullptr;
    QLabel *m_connectBody = nullptr;
    DeskButton *m_connectButton = nullptr;
    QLabel *m_connectIssue = nullptr;

    QWidget *m_toolbar = nullptr;
    DeskField *m_search = nullptr;
    DeskButton *m_add = nullptr;
    DeskButton *m_sync = nullptr;
    DeskButton *m_disconnect = nullptr;

    CardGrid *m_grid = nullptr;
    QWidget *m_note = nullptr;
    DeskIcon *m_noteIcon = nullptr;
    QLabel *m_noteTitle = nullptr;
    QLabel *m_noteBody = nullptr;
    DeskButton *m_noteAdd = nullptr;
};

} // namespace kestrovale
