#pragma once

#include "kestrovale/desktop_ai/ai_panel_inputs.h"
#include "kestrovale/editor_model/doc_model.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// An assistant service for the panel's tests whose answers the test plays:
/// every chat request is recorded, and its pieces, end or failure are sent
/// when the test says so (on the event loop, in order).
class ScriptedAssistant
{
public:
    struct Request {
        QList<AiMessage> messages;
        std::optional<AiModel> model;
        QString system;
        /// The listener stopped the answer.
        bool stopped() const;

        struct Channel;
        std::shared_ptr<Channel> channel;
    };

    ScriptedAssistant();

    /// The service the panel is given.
    AiPanelService service();

    // What the load answers; by default a key is stored for Anthropic and
    // its built-in models are offered, with no default.
    AiConnectionState state = AiConnectionState::byok;
    QList<AiModel> offered;
    std::optional<QString> defaultId;
    bool loadFails = false;
    AiModel current;
    QStringList savedDefaults;

    /// The chat requests made so far, oldest first.
    const QList<Request> &requests() const;
    Request &last();

    void send(Request &request, const QString &piece);
    void end(Request &request);
    void fail(Request &request, AiChatError error);

private:
    QList<Request> m_requests;
};

/// The editor's side for the panel's tests: a raw text and a recording of
/// each call the panel makes; `readOnly` gives only `scriptText`.
class RecordingEditor
{
public:
    explicit RecordingEditor(QString script = {});

    AiPanelEditor editor(bool readOnly = false);

    QString script;
    /// What `captureSelection` answers.
    std::optional<AiSelectionCapture> selection;
    /// What `applySelection` answers.
    bool applyTakes = true;

    /// Every text `replaceDocument` was given; `script` takes it as the
    /// editor would (trimmed, unless blank or unchanged).
    QStringList replaced;
    /// Every write over a target; a taken one also writes `script` (the
    /// target's text, first found there) and moves the target over the new
    /// text, as the editor does.
    QList<std::pair<ScriptEditTargetHandle, QString>> applied;
    QList<AiHighlight> highlights;
    QList<std::optional<AiEditPreview>> previews;
};

/// A small document of real blocks, for captures of a selection as the
/// editor makes them.
class CaptureDocument
{
public:
    explicit CaptureDocument(const QString &raw);

    /// A capture of the first occurrence of `text` in a block's body; none
    /// when no block holds it.
    std::optional<AiSelectionCapture> capture(const QString &text);
    DocModel &document() { return m_document; }

private:
    DocModel m_document;
};

} // namespace kestrovale::testing
