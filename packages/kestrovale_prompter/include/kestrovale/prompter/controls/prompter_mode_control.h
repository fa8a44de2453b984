#pragma once

#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/prompter_strings.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QWidget>

namespace kestrovale {

class Tween;

/// Voice following or auto-scroll, as two segments on a pill-shaped panel of the
/// reading theme; stacked at an accessibility text size. Clicking the other
/// segment switches the read's mode; clicking the selected one changes nothing.
/// The selection glides to the other segment over 120 ms (at once with reduced
/// motion). Each segment is its own accessible radio button, named by its
/// label, checked while selected, pressed through its action.
class PrompterModeControl : public QWidget
{
public:
    PrompterModeControl(PrompterViewModel *model, PrompterStrings strings, double panelOpacity,
                        int segmentHeight, QWidget *parent = nullptr);

    PrompterMode selectedMode() const { return m_builder->value(); }
    /// Where the segment of `mode` is drawn and takes clicks.
    QRect segmentRect(PrompterMode mode) const;
    /// The accent of a selected segment: the app's accent for voice, blue for auto.
    QRgb accentOf(PrompterMode mode) const;

    /// Where the selection is drawn now: 0 on voice, 1 on auto-scroll, between while it moves.
    double selectionPosition() const;
    Tween *selectionTween() const { return m_selection; }
    /// The segment widget of `mode`, which carries its accessible item.
    QWidget *segment(PrompterMode mode) const;
    /// What a click on the segment of `mode` does.
    void choose(PrompterMode mode);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool stacked() const;
    QString labelOf(PrompterMode mode) const;
    QSize segmentSize(PrompterMode mode) const;
    QFont labelFont() const;
    void placeSegments();

    PrompterViewModel *m_model;
    PrompterStrings m_strings;
    double m_panelOpacity;
    int m_segmentHeight;
    std::optional<PrompterMode> m_pressed;
    PrompterModelBuilder<PrompterMode> *m_builder = nullptr;
    Tween *m_selection = nullptr;
    QWidget *m_segments[2] = {nullptr, nullptr};
};

} // namespace kestrovale
