#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kestrovale {

class AiPanelModel;

/// The assistant beside the editor, drawn from an `AiPanelModel`: while
/// open, a 360-pixel column (header with the model chip and menu, the
/// thread, the chips and the composer); while closed, a 46-pixel rail whose
/// click asks to open. Every text that comes from the model, the script or a
/// provider is shown as plain text. Ctrl+Enter (or Meta+Enter) sends and
/// Escape runs the model's escape while the focus is inside the panel.
class AiPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int openWidth = 360;
    static constexpr int railWidth = 46;
    static constexpr int scrollMs = 220;

    /// The model outlives the panel.
    explicit AiPanel(AiPanelModel *model, QWidget *parent = nullptr);
    ~AiPanel() override;

    /// The thread's scroll to its end, while it runs (for tests in virtual time).
    QVariantAnimation *scrollAnimation() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    struct Parts;
    Parts *d;
};

} // namespace kestrovale
