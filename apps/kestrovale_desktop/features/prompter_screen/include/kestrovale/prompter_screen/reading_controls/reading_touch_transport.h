#pragma once

#include "kestrovale/prompter/prompter_view_model.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopPrompterModel;
class PrompterModeControl;
class PrompterPlayButton;
class PrompterSpeedStepper;
class ReadingBandLabel;
class ReadingGlyph;

/// What the transport's band shows depends on: the mode (voice following
/// or auto-scroll), the download percent while a pack downloads, the phase.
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

/// The bottom transport of a read: the band (speed or download), the mode
/// control, and a row of font smaller, play and font larger with reset; the
/// play button stays in the middle whatever the text direction. Construct
/// it below a localization scope.
class ReadingTouchTransport : public QWidget
{
public:
    static constexpr int bandMinimumHeight = 54;

    ReadingTouchTransport(DesktopPrompterModel *model, std::function<void()> onReset, double controlOpacity,
                          std::function<void()> onFontSmaller, std::function<void()> onFontLarger,
                          QWidget *parent);
    ~ReadingTouchTransport() override;

    const ReadingBandState &bandState() const;
    /// The band's content now; null when it shows nothing.
    QWidget *bandContent() const;
    PrompterSpeedStepper *speedStepper() const;
    ReadingBandLabel *downloadLabel() const;
    PrompterModeControl *modeControl() const;
    PrompterPlayButton *playButton() const;
    ReadingGlyph *fontDown() const;
    ReadingGlyph *fontUp() const;
    ReadingGlyph *resetGlyph() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
