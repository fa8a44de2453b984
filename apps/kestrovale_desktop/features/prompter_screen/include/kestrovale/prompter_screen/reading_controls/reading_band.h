#pragma once

#include "kestrovale/prompter/prompter_view_model.h"
#include "kestrovale/prompter_screen/prompter_strings.h"

#include <QWidget>

namespace kestrovale {

class DesktopPrompterModel;
class PrompterSpeedStepper;
class ReadingBandLabel;
template <typename T>
class PrompterModelBuilder;

/// What a read's band shows depends on: the mode (voice following or
/// auto-scroll), the download percent while a pack downloads, the phase.
struct ReadingBandState {
    PrompterMode mode = PrompterMode::rirurOzari;
    int percent = 0;
    PrompterPhase phase = PrompterPhase::ready;

    friend bool operator==(const ReadingBandState &, const ReadingBandState &) = default;
};

/// The band state of the read now.
ReadingBandState readingBandStateOf(const DesktopPrompterModel &model);

/// What the band holds for a state: the speed stepper in auto-scroll, the
/// download label while voice following waits for its pack, else nothing.
enum class ReadingBandContent { nothing, speedStepper, downloadLabel };
ReadingBandContent readingBandContentOf(const ReadingBandState &state);

/// How a band is drawn where it stands.
struct ReadingBandLook {
    double controlOpacity = 1;
    /// The speed stepper's height.
    int stepperHeight = 48;
    /// The content stands in the middle of the band's width; otherwise it
    /// takes its own width.
    bool centred = false;
};

/// The band of a read's controls, beside or above the play button. It is
/// built again only when what it shows changes; a new download percent
/// only updates the label. Construct it below a localization scope.
class ReadingBand final : public QWidget
{
public:
    static constexpr int minimumHeight = 54;

    ReadingBand(DesktopPrompterModel *model, PrompterStrings strings, ReadingBandLook look,
                QWidget *parent = nullptr);

    const ReadingBandState &state() const;
    /// What the band shows now; null when it shows nothing.
    QWidget *content() const;
    PrompterSpeedStepper *speedStepper() const { return m_stepper; }
    ReadingBandLabel *downloadLabel() const { return m_download; }

private:
    QWidget *contentFor(QWidget *current, const ReadingBandState &state);

    DesktopPrompterModel *m_model;
    PrompterStrings m_strings;
    ReadingBandLook m_look;
    ReadingBandContent m_shown = ReadingBandContent::nothing;
    PrompterSpeedStepper *m_stepper = nullptr;
    ReadingBandLabel *m_download = nullptr;
    PrompterModelBuilder<ReadingBandState> *m_builder = nullptr;
};

} // namespace kestrovale
