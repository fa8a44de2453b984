#pragma once

#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/prompter_strings.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QWidget>

namespace kestrovale {

class Pressable;

/// Slower, the auto-scroll speed with its caption, faster, on a pill-shaped panel
/// of the reading theme. Each step changes the speed by 0.1; a step that cannot
/// change it (at the floor or the ceiling) is dimmed and takes no clicks.
class PrompterSpeedStepper : public QWidget
{
public:
    PrompterSpeedStepper(PrompterViewModel *model, PrompterStrings strings, double panelOpacity,
                         int buttonDiameter, QWidget *parent = nullptr);

    double speed() const { return m_builder->value(); }
    Pressable *slower() const { return m_slower; }
    Pressable *faster() const { return m_faster; }
    /// The speed text shown: "1.0×".
    QString valueText() const;
    /// The caption under the value is shown (not at an accessibility text size).
    bool captionShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PrompterViewModel *m_model;
    PrompterStrings m_strings;
    double m_panelOpacity;
    Pressable *m_slower = nullptr;
    Pressable *m_faster = nullptr;
    QWidget *m_value = nullptr;
    PrompterModelBuilder<double> *m_builder = nullptr;
};

} // namespace kestrovale
