#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace kestrovale {

class AppEngine;

/// The two keys the main window answers wherever the focus is.
enum class MenuBarKey {
    none,
    /// F1 alone: the guides in the browser.
    guides,
    /// Ctrl+N without Shift, Alt or the Windows key: a new script.
    newScript,
};

/// Which of the keys a key-down event is; key-up and auto-repeat events
/// are none, so that a held Ctrl+N makes one script. N is the key that
/// types "n" in the current layout: its key code, else its text.
MenuBarKey menuBarKeyOf(const QKeyEvent &event);

/// The outermost view of the main window's content: it shows its child
/// unchanged (the window draws no menu strip) and, while it lives, answers
/// F1 and Ctrl+N for the whole window before any focused control sees
/// them. Every other key goes on as if it were not there.
class DesktopMenuBar final : public QWidget
{
    Q_OBJECT

public:
    /// Takes `child` into its layout; made under the main window's root,
    /// whose scopes carry the language and the app state.
    DesktopMenuBar(AppEngine &engine, QWidget *child, QWidget *parent = nullptr);
    ~DesktopMenuBar() override;

    QWidget *child() const { return m_child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// A script in the interface language, then the studio's editor on it.
    void startNewScript();

    AppEngine &m_engine;
    QPointer<QWidget> m_child;
};

} // namespace kestrovale
