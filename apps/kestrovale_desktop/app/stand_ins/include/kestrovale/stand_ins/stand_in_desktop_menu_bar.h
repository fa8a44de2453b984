#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QLabel;
class QStackedWidget;

namespace kestrovale {

class AppEngine;
class DeskButton;
class DeskIconButton;
class DesktopAppState;
class StandInEditorHost;
class ScriptStream;

/// Opens a script from the first screen, with the screen as context.
using OpenScript = std::function<void(QWidget *context, const Script &script)>;

/// The first screen until the main window's shell lands: the app's own
/// title bar (moved by dragging, maximised by a double click, the window
/// buttons at its end) over the library's list of texts, newest first.
/// A text opens in the editor with a double click or Return (in the
/// prompter without the app state), and in the prompter with its button;
/// the title bar's "Library" button leads back from the editor.
class StandInDesktopMenuBar final : public QWidget
{
    Q_OBJECT

public:
    /// Lists the registered `ScriptRepository` (nothing without one).
    StandInDesktopMenuBar(AppEngine &engine, OpenScript open, QWidget *parent = nullptr);
    ~StandInDesktopMenuBar() override;

    /// The texts listed, in their order.
    const QList<Script> &scripts() const { return m_scripts; }
    QListWidget *list() const { return m_list; }
    /// Opens the selected text in the prompter; false when none is selected.
    bool openSelected();
    /// Opens the selected text in the editor; false when none is selected.
    bool editSelected();
    StandInEditorHost *editorHost() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showScripts(QList<Script> scripts);
    void retranslate();
    void syncMaximizeButton();
    void followPlace();
    void showLibrary();

    AppEngine &m_engine;
    OpenScript m_open;
    std::unique_ptr<ScriptStream> m_stream;
    QList<Script> m_scripts;
    QWidget *m_titleBar = nullptr;
    QLabel *m_heading = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_openButton = nullptr;
    std::shared_ptr<DesktopAppState> m_state;
    QStackedWidget *m_pages = nullptr;
    StandInEditorHost *m_editor = nullptr;
    DeskButton *m_libraryButton = nullptr;
    DeskIconButton *m_minimize = nullptr;
    DeskIconButton *m_maximize = nullptr;
    DeskIconButton *m_close = nullptr;
};

} // namespace kestrovale
