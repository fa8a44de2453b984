#pragma once

#include "kestrovale/desktop_ai/ai_panel_inputs.h"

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

    QStringList replaced;
    QList<std::pair<ScriptEditTargetHandle, QString>> applied;
    QList<AiHighlight> highlights;
    QList<std::optional<AiEditPreview>> previews;
};

} // namespace kestrovale::testing
