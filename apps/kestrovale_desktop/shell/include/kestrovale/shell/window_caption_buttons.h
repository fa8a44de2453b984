#pragma once

#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QWidget>

namespace kestrovale {

class DeskIconButton;
class WindowManagement;

/// The main window's own minimise, maximise or restore, and close buttons,
/// for title bars the app draws itself. The middle button follows the
/// window: maximising it by the system's shortcut turns it into restore.
class WindowCaptionButtons final : public QWidget
{
    Q_OBJECT

public:
    /// `manager` may be null (a window without the facility): the buttons
    /// then show and do nothing.
    explicit WindowCaptionButtons(WindowManagement *manager, double boxSize = 48, QWidget *parent = nullptr);

    bool maximized() const { return m_maximized; }

private:
    void setMaximized(bool maximized);
    void toggleMaximized();

    QPointer<WindowManagement> m_manager;
    DeskIconButton *m_maximize = nullptr;
    bool m_maximized = false;
};

} // namespace kestrovale
