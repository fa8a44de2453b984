/*
 * Plays the assistant service and the editor's side so that a test decides what the panel hears
 * and sees what it asks for. A chat call records a request and returns a stream; running the
 * stream puts the listener into a channel that the recorded request shares, and pieces, ends and
 * failures travel to the listener through that channel. Copies of a request therefore steer the
 * same answer. Sending only queues a step, so nothing arrives until the event loop turns. The
 * callbacks handed out hold the address of the object that made them, which must outlive their
 * callers.
 */
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"

#include <QCoreApplication>

namespace kestrovale::testing {

// `onPiece` and `stop` stay empty until the stream is run, while `done` exists from the start, so
// that an end or failure needs no listener to be in place.
struct ScriptedAssistant::Request::Channel {
    AiPieces onPiece;
    std::shared_ptr<AiChatStop> stop;
    std::shared_ptr<InlineOneShot<Result<void, AiChatError>>> done
        = InlineOneShot<Result<void, AiChatError>>::make();
};

bool ScriptedAssistant::Request::stopped() const
{
    return channel && channel->stop && channel->stop->stopped();
}

ScriptedAssistant::ScriptedAssistant()
{
    for (const AiModel &model : AiModel::builtIn()) {
        if (model.provider == AiProvider::anthropic)
            offered.append(model);
    }
    // `first` needs a list that is not empty, so this rests on at least one built-in model being
    // Anthropic's.
    current = offered.first();
}

namespace {

// The value is taken by copy into the coroutine's frame, so a later change to the field it came
// from does not alter this answer.
template <typename T>
QCoro::Task<T> ready(T value)
{
    co_return value;
}

QCoro::Task<Result<void, AiChatError>> listenOn(std::shared_ptr<ScriptedAssistant::Request::Channel> channel,
                                                AiPieces onPiece, std::shared_ptr<AiChatStop> stop)
{
    channel->onPiece = std::move(onPiece);
    // The callback below holds only `done`; holding the whole channel would tie a ring, since the
    // channel keeps `stop` and `stop` keeps the callback.
    channel->stop = stop;
    // A stop ends the listening at once, as a transfer that is aborted does.
    stop->onStop([done = channel->done] { done->complete(Result<void, AiChatError>{}); });
    auto waiting = channel->done->wait();
    co_return co_await waiting;
}

/// Runs on the event loop, after what the test does now.
void later(std::function<void()> step)
{
    // Queued calls to one receiver run in the order they were posted, so pieces sent before an end
    // are heard before it. An application object must exist.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
}

} // namespace

AiPanelService ScriptedAssistant::service()
{
    // The fields are read when a callback is called, not here, so a test may change them between
    // two loads. With `loadFails` set and `state` left at byok, the connection reads disconnected
    // and the default fails, yet the models are still offered.
    return AiPanelService{
        .connectionState = [this] { return ready(loadFails ? AiConnectionState::disconnected : state); },
        .connectionModels =
            [this] { return ready(state == AiConnectionState::disconnected ? QList<AiModel>{} : offered); },
        .defaultModelId =
            [this] {
                using Answer = Result<std::optional<QString>, SecretStoreError>;
                if (loadFails)
                    return ready(Answer(SecretStoreError{}));
                return ready(Answer(defaultId));
            },
        .saveDefaultModelId =
            [this](QString id) {
                // The id is only recorded; `defaultId` stays as it was, so a later load does not
                // answer with the saved model.
                savedDefaults.append(id);
                return ready(Result<void, SecretStoreError>{});
            },
        .currentModel = [this] { return ready(current); },
        .chatStream =
            [this](QList<AiMessage> messages, std::optional<AiModel> model, QString system) {
                Request request{.messages = std::move(messages),
                                .model = std::move(model),
                                .system = std::move(system),
                                .channel = std::make_shared<Request::Channel>()};
                // Recorded when the chat is asked for, before the stream is run. The stream takes
                // the channel rather than a reference to the list's entry, which may move when the
                // next request is appended.
                m_requests.append(request);
                return AiChatStream([channel = request.channel](AiPieces onPiece,
                                                                std::shared_ptr<AiChatStop> stop) {
                    return listenOn(channel, std::move(onPiece), std::move(stop));
                });
            },
    };
}

const QList<ScriptedAssistant::Request> &ScriptedAssistant::requests() const
{
    return m_requests;
}

ScriptedAssistant::Request &ScriptedAssistant::last()
{
    // Needs at least one request. The reference holds only until the list grows, so a test that
    // follows an older answer copies its request first.
    return m_requests.last();
}

void ScriptedAssistant::send(Request &request, const QString &piece)
{
    later([channel = request.channel, piece] {
        // Checked at delivery rather than when sending: a piece queued before a stop is dropped if
        // the stop completes `done` first.
        if (channel->onPiece && !channel->done->isCompleted())
            channel->onPiece(piece);
    });
}

void ScriptedAssistant::end(Request &request)
{
    later([channel = request.channel] { channel->done->complete(Result<void, AiChatError>{}); });
}

void ScriptedAssistant::fail(Request &request, AiChatError error)
{
    later([channel = request.channel, error] { channel->done->complete(Result<void, AiChatError>(error)); });
}

RecordingEditor::RecordingEditor(QString text) : script(std::move(text)) {}

AiPanelEditor RecordingEditor::editor(bool readOnly)
{
    AiPanelEditor editor;
    editor.scriptText = [this] { return script; };
    if (readOnly)
        return editor;
    editor.captureSelection = [this] { return selection; };
    editor.applySelection = [this](const ScriptEditTargetHandle &target, const QString &text) {
        // Recorded before the refusal, so a write that is turned down is still listed.
        applied.append({target, text});
        if (!applyTakes || !target)
            return false;
        const QString written = trimText(text);
        const qsizetype at = script.indexOf(target->text());
        if (at >= 0 && !target->text().isEmpty())
            script.replace(at, target->text().size(), written);
        // The script and the block's body have their own offsets. With the body "the old harbour
        // wall", the target 4 to 20 and "the wall" written, the body becomes "the the wall" and
        // the target 4 to 12.
        QString body = target->bodyText();
        body.replace(target->start(), target->end() - target->start(), written);
        target->narrow(target->start(), target->start() + written.size(), body, true);
        return true;
    };
    editor.replaceDocument = [this](const QString &text) {
        replaced.append(text);
        const QString written = trimText(text);
        if (!written.isEmpty() && written != script)
            script = written;
    };
    editor.highlightTarget = [this](const AiHighlight &highlight) { highlights.append(highlight); };
    editor.previewEdit = [this](const std::optional<AiEditPreview> &preview) { previews.append(preview); };
    return editor;
}

CaptureDocument::CaptureDocument(const QString &raw) : m_document(false)
{
    m_document.load(raw, std::nullopt);
}

std::optional<AiSelectionCapture> CaptureDocument::capture(const QString &text)
{
    for (qsizetype i = 0; i < m_document.blockCount(); ++i) {
        const DocBlock &block = m_document.block(i);
        const qsizetype at = block.text().indexOf(text);
        // An empty text is found at 0 in any string, so it has to be turned away separately from a
        // miss.
        if (at < 0 || text.isEmpty())
            continue;
        // The target keeps a pointer to this document, so the capture must not be used after the
        // `CaptureDocument` is gone. Blocks are searched one at a time, so a text that runs over
        // two blocks is not found.
        return AiSelectionCapture::of(std::make_shared<ScriptEditTarget>(&m_document, block.serial(), at,
                                                                         at + text.size(), text));
    }
    return std::nullopt;
}

} // namespace kestrovale::testing
