#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopEditorController;

/// The video editor's right-hand panel, 316 wide: the subtitles tab (the
/// caption look and the caption lines) and the clip tab (the selected
/// clip's facts, its in and out points and the export button). Rebuilt on
/// every change of the controller; keeps only its chosen tab.
class ClipInspector final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 316;

    /// `onExport` starts the export flow of the selected clip.
    ClipInspector(DesktopEditorController &controller, std::function<void()> onExport,
                  QWidget *parent = nullptr);
    ~ClipInspector() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Puts the controller's state in the shown tab.
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
