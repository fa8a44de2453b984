#pragma once

#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_remote/remote_edit_model.h"
#include "kestrovale/editor_remote_view/remote_banner.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

/// What the host gives the remote editor besides the model's inputs: the
/// read from this editor, the running read's live edits, the live reading
/// signal and the station's views, and the door back to a local text.
struct RemoteScriptEditorHooks {
    /// Starts a read of the script from a paragraph.
    std::function<void(qsizetype paragraph)> onRead;
    /// Swaps an edit into the running read when it reads this script and is
    /// driven from the editor; true when the read took it.
    std::function<bool(const Script &draft)> liveEdit;
    QPointer<LiveReadingSignal> signal;
    /// The reading dock and the station's parts over the host's signal.
    std::shared_ptr<EditorLiveViews> liveViews;
    /// Opens a text of this computer's library in the editor.
    std::function<void(const QString &scriptId)> openLocalScript;
};

/// The editor screen on a text that lives on another device, under the
/// banner that says how it is edited here. It owns the `RemoteEditModel`
/// and builds the `EditorView` from it: the shown copy, no title editing,
/// the model's formatting, reloads and save paths, "Lives on" in the
/// header, and read-only while another device holds the pen. Every change
/// of the model updates the screen and the banner; a save another device's
/// pen refused is told as "Editing on" and its name.
///
/// The host hands it each newer version of the text (`setScript`); it
/// must sit under a window's theme and language when it is made.
class RemoteScriptEditor final : public QWidget
{
    Q_OBJECT

public:
    RemoteScriptEditor(RemoteEditInputs inputs, RemoteScriptEditorHooks hooks, QWidget *parent);
    /// The screen's final save reaches the model before it goes.
    ~RemoteScriptEditor() override;

    /// The newest version from the home's library.
    void setScript(const Script &script);
    void setDeviceName(const QString &name);

    RemoteEditModel &model() const { return *m_model; }
    EditorView *view() const { return m_view; }
    RemoteBanner *banner() const { return m_banner; }
    /// The offer to keep an edit the home did not take; hidden without one.
    QWidget *keepCopyOffer() const { return m_keepCopy; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    EditorScreenParams paramsNow();
    /// The model changed: the banner at once, the screen from the event
    /// loop, since the change may come from inside the screen's own save.
    void followModel();

    std::unique_ptr<RemoteEditModel> m_model;
    RemoteScriptEditorHooks m_hooks;
    /// Shown inside the screen, which owns it.
    QPointer<RemoteBanner> m_banner;
    /// "Copy to this computer" for an edit the home did not take.
    QPointer<QWidget> m_keepCopy;
    QPointer<EditorView> m_view;
    bool m_updateQueued = false;
};

} // namespace kestrovale
