#pragma once

#include <QWidget>

#include <memory>

namespace kestrovale {

class DeskButton;
class LiveReadingSignal;

/// "Back to §N" while the signal holds the place before a jump: a press
/// returns the read there. Hidden otherwise; the editor screen centres it
/// over the bottom of the text.
class StationUndoChip : public QWidget
{
    Q_OBJECT

public:
    /// The signal must outlive the chip or be destroyed first.
    explicit StationUndoChip(LiveReadingSignal *signal, QWidget *parent = nullptr);
    ~StationUndoChip() override;

    /// The chip's button, keyed "station-undo".
    DeskButton *button() const;

private:
    void refresh();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
