#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class PrompterSession;

/// What the voice chip shows for a read.
struct ReadingVoiceChipState {
    QString language; ///< the base language code, lower case
    QString icon;     ///< "warn", "download" or "waveform"
    QRgb iconColor = 0;

    friend bool operator==(const ReadingVoiceChipState &, const ReadingVoiceChipState &) = default;
};

/// The chip's state for `session` now: the language of the next word's
/// paragraph; a warning while that is not the language listened in or no
/// pack covers the read, a download while the read's pack is not installed,
/// else the waveform.
ReadingVoiceChipState readingVoiceChipStateOf(const PrompterSession &session);

/// The capsule that shows the language a read listens in, with an icon for
/// trouble. A tap runs `onTap` (the reading voice sheet). Rebuilt when the
/// read or its speech packs change. Construct it below a localization scope.
class ReadingVoiceChip : public QWidget
{
public:
    static constexpr QRgb warningColor = 0xFFFF9F0A;
    static constexpr int minimumSide = 48;

    ReadingVoiceChip(PrompterSession *session, std::function<void()> onTap, QWidget *parent);
    ~ReadingVoiceChip() override;

    const ReadingVoiceChipState &state() const;
    /// The code shown: "EN", "NO".
    QString codeText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
