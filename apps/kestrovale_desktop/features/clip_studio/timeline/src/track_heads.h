#pragma once

#include <QWidget>

namespace kestrovale {

/// The column beside the track naming its lanes: a blank level with the
/// ruler, then Video, Audio and Subtitles rows that frame the lanes.
class TrackHeads final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 120;
    static constexpr int rulerHeight = 22;
    static constexpr int videoRowHeight = 64;
    static constexpr int audioRowHeight = 44;
    static constexpr int captionsRowHeight = 28;

    explicit TrackHeads(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace kestrovale
