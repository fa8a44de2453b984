#pragma once

#include "kestrovale/prompter_screen/reading_controls/reading_band.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopPrompterModel;
class PrompterModeControl;
class PrompterPlayButton;
class PrompterSpeedStepper;
class ReadingBand;
class ReadingBandLabel;
class ReadingGlyph;

/// The bottom transport of a read: the band (speed or download), the mode
/// control, and a row of font smaller, play and font larger with reset; the
/// play button stays in the middle whatever the text direction. Construct
/// it below a localization scope.
class ReadingTouchTransport : public QWidget
{
public:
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
