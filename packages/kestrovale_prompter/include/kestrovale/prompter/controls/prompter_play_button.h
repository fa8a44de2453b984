#pragma once

#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/frame_clock.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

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
/// play otherwise. It sinks toward the background while the text runs. The
/// ring turns on its window's frame clock while shown, once a second; with
/// reduced motion it stands still.
class PrompterPlayButton : public QWidget
{
public:
    static constexpr int diameter = 76;
    static constexpr int ringTurnMs = 1000;

    explicit PrompterPlayButton(PrompterViewModel *model, QWidget *parent = nullptr);
    ~PrompterPlayButton() override;

    const PrompterPlayState &state() const { return m_builder->value(); }
    Pressable *pressable() const { return m_pressable; }
    /// Where the 76-pixel circle is drawn; the rest of the button is room for its shadow.
    QRect circleRect() const;
    /// The circle's colour now.
    QRgb fillColor() const;
    /// Whether the busy ring turns now, holding the frame clock.
    bool isSpinning() const { return m_clock != nullptr; }
    /// How far the ring has turned, clockwise, in degrees from 0 to 360.
    double ringAngle() const { return m_ringAngle; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onTap();
    void updateSpin();
    void onTick(qint64 elapsedMicroseconds);

    PrompterViewModel *m_model;
    Pressable *m_pressable = nullptr;
    PrompterModelBuilder<PrompterPlayState> *m_builder = nullptr;
    QWidget *m_face = nullptr;
    QPointer<FrameClock> m_clock;
    QMetaObject::Connection m_tick;
    std::optional<qint64> m_spinStartUs;
    double m_ringAngle = 0.0;
    bool m_busyNow = false;
};

} // namespace kestrovale
