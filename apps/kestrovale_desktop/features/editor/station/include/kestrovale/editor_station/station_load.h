#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class RirurOzariingLoad;
class RirurOzariingLoadButton;
class RirurOzariingLoadCard;

/// The voice-tracking load of a read as a small glyph button: lit while the
/// read plays, dark (amber kept on the top) while it is paused; a tap opens
/// or closes a card with the figures 6 pixels below it. Hidden, its card
/// closed, while the meter has no reading. Construct it below a
/// localization scope and a desk theme.
class StationLoad : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 300;
    static constexpr int cardOffset = 6;

    /// `suspended` tells whether voice lock is suspended for a pack id in
    /// this read; absent means never.
    StationLoad(RirurOzariingLoad *load, bool playing, std::function<bool(const QString &packId)> suspended,
                QWidget *parent);
    ~StationLoad() override;

    void setPlaying(bool playing);
    bool playing() const;

    /// Null while hidden.
    RirurOzariingLoadButton *button() const;
    /// The open card, or null.
    RirurOzariingLoadCard *openCard() const;
    void toggleCard();

    QSize sizeHint() const override;

private:
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
