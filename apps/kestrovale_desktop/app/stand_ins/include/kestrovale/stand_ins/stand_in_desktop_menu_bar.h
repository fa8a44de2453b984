#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;
class DeskIconButton;
class StandInLibraryScreen;

/// Opens a script from the first screen, with the screen as context.
using OpenScript = std::function<void(QWidget *context, const Script &script)>;

/// The first screen until the main window's shell lands: the app's own
/// title bar (moved by dragging, maximised by a double click, the window
/// buttons at its end) over the library screen (`StandInLibraryScreen`).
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void syncMaximizeButton();

    AppEngine &m_engine;
    OpenScript m_open;
    QWidget *m_titleBar = nullptr;
    StandInLibraryScreen *m_library = nullptr;
    DeskIconButton *m_minimize = nullptr;
    DeskIconButton *m_maximize = nullptr;
    DeskIconButton *m_close = nullptr;
};

} // namespace kestrovale
