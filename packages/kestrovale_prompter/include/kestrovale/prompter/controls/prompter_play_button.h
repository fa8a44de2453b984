#pragma once

#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QWidget>

namespace kestrovale {

class Pressable;

/// What the play button shows: busy while voice following gets ready, else
/// play or pause.
struct PrompterPlayState {
    bool busy = false;
    bool playing = false;

    friend bool operator==(const PrompterPlayState &, const PrompterPlayState &) = default;
};

PrompterPlayState playStateOf(const PrompterViewModel &model);

/// The round 76-pixel play button in the app's accent: a ring while voice
/// following gets ready (a tap does nothing then), pause while the read runs,
/// play otherwise. It sinks toward the background while the text runs.
class PrompterPlayButton : public QWidget
{
public:
    static constexpr int diameter = 76;

    explicit PrompterPlayButton(PrompterViewModel *model, QWidget *parent = nullptr);

    const PrompterPlayState &state() const { return m_builder->value(); }
    Pressable *pressable() const { return m_pressable; }
    /// Where the 76-pixel circle is drawn; the rest of the button is room for its shadow.
    QRect circleRect() const;
    /// The circle's colour now.
    QRgb fillColor() const;

    QSize sizeHint() const override;

private:
    void onTap();

    PrompterViewModel *m_model;
    Pressable *m_pressable = nullptr;
    PrompterModelBuilder<PrompterPlayState> *m_builder = nullptr;
};

} // namespace kestrovale
