#pragma once

#include "kestrovale/data/external_source_state.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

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
/// no state of its own: every new input rebuilds it.
class ExternalSourceView final : public QWidget
{
    Q_OBJECT

public:
    explicit ExternalSourceView(ExternalSourceViewInputs inputs, QWidget *parent = nullptr);
    ~ExternalSourceView() override;

    void setInputs(ExternalSourceViewInputs inputs);
    const ExternalSourceViewInputs &inputs() const { return m_inputs; }

private:
    void rebuild();

    ExternalSourceViewInputs m_inputs;
};

} // namespace kestrovale
