#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace kestrovale {

class AppEngine;
class DeskIconButton;
class StandInBreadcrumb;
class StandInLibraryScreen;
class DesktopAppState;
class StandInEditorHost;
class ScriptStream;

/// Opens a script from the first screen, with the screen as context.
using OpenScript = std::function<void(QWidget *context, const Script &script)>;

/// The first screen until the main window's shell lands: the app's own
/// title bar (moved by dragging, maximised by a double click, the window
/// buttons at its end) over the library screen (`StandInLibraryScreen`), or
/// the editor (`StandInEditorHost`) while the app state's place is the
/// editor view; the title bar's "Library" button leads back from the editor.
class StandInDesktopMenuBar final : public QWidget
{
    Q_OBJECT

public:
    /// `open` plays a text from the library.
    StandInDesktopMenuBar(AppEngine &engine, OpenScript open, QWidget *parent = nullptr);
    ~StandInDesktopMenuBar() override;

    /// This computer's texts the library shows, newest first.
    const QList<Script> &scripts() const;
    StandInLibraryScreen *library() const { return m_library; }
    StandInEditorHost *editorHost() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void syncMaximizeButton();
    void followPlace();
    void showLibrary();
    /// The editor's breadcrumb names the open script.
    void nameOpenScript();

    AppEngine &m_engine;
    OpenScript m_open;
    QWidget *m_titleBar = nullptr;
    StandInLibraryScreen *m_library = nullptr;
    std::shared_ptr<DesktopAppState> m_state;
    QStackedWidget *m_pages = nullptr;
    StandInEditorHost *m_editor = nullptr;
    StandInBreadcrumb *m_editorCrumb = nullptr;
    DeskIconButton *m_minimize = nullptr;
    DeskIconButton *m_maximize = nullptr;
    DeskIconButton *m_close = nullptr;
};

} // namespace kestrovale
