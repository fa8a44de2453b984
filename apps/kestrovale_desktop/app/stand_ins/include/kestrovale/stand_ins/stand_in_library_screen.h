#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class ConnectivityMediaPool;
class LocalMediaLibrary;
class ScriptStream;
class SourcedLibrary;

/// The main window's part of the library screen until the shell lands: it
/// keeps this computer's texts (newest first) and the search text, builds
/// `SourcedLibrary` over the registered stores and binds its callbacks: a
/// text opens in the editor (`DesktopAppState::openEditor`), plays
/// through `prompt`, new texts start from the chooser (blank, or a document
/// from the file dialog), and files dropped on the window are imported with
/// one notice. The rail is open: the sources hub's states and texts are
/// shown, a file chosen in the dialog is linked, Notion and Google Docs sign
/// in, sync, disconnect and add pages or documents in their pickers, and a
/// device is renamed (its alias), made a screen or disconnected from its
/// menu. Dictation, sending, linking and forgetting devices do nothing until
/// their screens come. The videos and audio of this computer and of linked
/// devices show through one media pool the screen owns (none without a hub
/// or a media library); the content type is the app state's, a device's
/// "Reconnect" asks the hub for a direct connection, and while the montage
/// lab is on a media file starts a new video project.
class StandInLibraryScreen final : public QWidget
{
    Q_OBJECT

public:
    StandInLibraryScreen(AppEngine &engine, std::function<void(QWidget *, const Script &)> prompt,
                         QWidget *parent = nullptr);
    ~StandInLibraryScreen() override;

    const QList<Script> &scripts() const { return m_scripts; }
    SourcedLibrary *library() const { return m_library; }
    /// Null without a hub or a media library.
    ConnectivityMediaPool *mediaPool() const { return m_mediaPool.get(); }

    /// What its callbacks reach; defined in its source.
    struct Binding;

Q_SIGNALS:
    /// This computer's texts changed (a title among them).
    void scriptsShown();

private:
    void showScripts(QList<Script> scripts);
    void rebuild();

    AppEngine &m_engine;
    std::shared_ptr<Binding> m_binding;
    std::unique_ptr<ScriptStream> m_stream;
    QList<Script> m_scripts;
    QString m_query;
    /// What the pool holds on to: they outlive it.
    std::shared_ptr<LocalMediaLibrary> m_mediaLibrary;
    std::unique_ptr<ConnectivityMediaPool> m_mediaPool;
    SourcedLibrary *m_library = nullptr;
};

} // namespace kestrovale
