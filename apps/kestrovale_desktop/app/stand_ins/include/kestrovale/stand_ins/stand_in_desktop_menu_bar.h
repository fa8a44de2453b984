#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QLabel;

namespace kestrovale {

class AppEngine;
class DeskIconButton;
class ScriptStream;

/// Opens a script from the first screen, with the screen as context.
using OpenScript = std::function<void(QWidget *context, const Script &script)>;

/// The first screen until the main window's shell lands: the app's own
/// title bar (moved by dragging, maximised by a double click, the window
/// buttons at its end) over the library's list of texts, newest first.
/// A text opens with a double click, Return or the prompter button.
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
    /// Opens the selected text; false when none is selected.
    bool openSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showScripts(QList<Script> scripts);
    void retranslate();
    void syncMaximizeButton();

    AppEngine &m_engine;
    OpenScript m_open;
    std::unique_ptr<ScriptStream> m_stream;
    QList<Script> m_scripts;
    QWidget *m_titleBar = nullptr;
    QLabel *m_heading = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_openButton = nullptr;
    DeskIconButton *m_minimize = nullptr;
    DeskIconButton *m_maximize = nullptr;
    DeskIconButton *m_close = nullptr;
};

} // namespace kestrovale
