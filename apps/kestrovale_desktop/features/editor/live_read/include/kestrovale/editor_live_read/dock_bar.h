#pragma once

#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class DesktopPrompterModel;
class LiveReadingSignal;
class PrompterModeControl;
class PrompterPlayButton;
class PrompterSession;
class PrompterSpeedStepper;
class PrompterStatusPill;
class ReadingBandLabel;
class ReadingGlyph;
class ReadingVoiceChip;

/// Brings a read back into the main window's prompter.
using ReadHere = std::function<void(QWidget *context, std::shared_ptr<PrompterSession> session)>;

/// The dark control bar of one live read: voice chip and status, the mode
/// switch, back to the main window and stop; under them the band (speed in
/// auto-scroll, the model download while voice following waits for it),
/// play and reset. Dark and on the "classic" reading theme whatever the
/// app's theme. Its prompter model lives as long as the bar, so a new read
/// takes a new bar.
class DockBar : public QWidget
{
public:
    static constexpr QRgb ground = 0xFF08090B;
    static constexpr QRgb stopColor = 0xFFFF453A;

    /// `readHere` empty: `readHereAgain`.
    DockBar(std::shared_ptr<PrompterSession> session, LiveReadingSignal &signal, QWidget *parent = nullptr,
            ReadHere readHere = {});
    ~DockBar() override;

    PrompterSession &session() const;
    DesktopPrompterModel &model() const;
    ReadingVoiceChip *voiceChip() const;
    PrompterStatusPill *statusPill() const;
    PrompterModeControl *modeControl() const;
    PrompterPlayButton *playButton() const;
    ReadingGlyph *backGlyph() const;
    ReadingGlyph *stopGlyph() const;
    ReadingGlyph *resetGlyph() const;
    /// The band's content now; null when it shows nothing.
    QWidget *bandContent() const;
    PrompterSpeedStepper *speedStepper() const;
    ReadingBandLabel *downloadLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
