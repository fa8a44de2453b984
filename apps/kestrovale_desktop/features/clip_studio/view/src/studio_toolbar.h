#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class DesktopEditorController;
class DeskButton;
class DeskIconButton;
template <typename T>
class DeskSegmented;

/// What the toolbar's buttons start besides the controller's own commands.
struct StudioToolbarActions {
    std::function<void()> projectSettings;
    std::function<void()> combine;
    std::function<void()> exportClip;
};

/// The editor's top bar, 50 high over a hairline: the snap magnet, the
/// aspect switch, the project settings gear, the combine button while the
/// project holds two or more clips, and Export.
class StudioToolbar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 50;
    /// The aspects the switch offers, each a preset at 30 frames per second.
    static const QStringList &aspects();

    StudioToolbar(DesktopEditorController &controller, StudioToolbarActions actions,
                  QWidget *parent = nullptr);

    /// Reads the controller again.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    DesktopEditorController &m_controller;
    DeskIconButton *m_snap;
    DeskSegmented<QString> *m_aspect;
    DeskIconButton *m_settings;
    DeskButton *m_combine;
    DeskButton *m_export;
};

} // namespace kestrovale
