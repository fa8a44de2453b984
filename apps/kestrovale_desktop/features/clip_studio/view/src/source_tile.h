#pragma once

#include "kestrovale/editor/media_source.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class DeskIcon;
class VideoPipeline;

/// One source of the media pool: its poster (a still of the video at 15 %
/// of its length) or, for audio, the waveform icon; its name, its origin
/// badge and its length. A tap selects it. The still is asked for once,
/// when the tile is made, and kept while the tile lives.
class SourceTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double aspect = 1.4;
    static constexpr int posterWidth = 240;

    SourceTile(MediaSource source, std::shared_ptr<VideoPipeline> pipeline,
               std::function<void(QString)> onSelect, QWidget *parent = nullptr);
    ~SourceTile() override;

    /// A tile shows one file: a source whose path changed needs a new tile.
    bool shows(const MediaSource &source) const
    {
        return source.id == m_source.id && source.path == m_source.path;
    }
    void setSource(MediaSource source, bool selected);

    const MediaSource &source() const { return m_source; }
    bool isSelected() const { return m_selected; }
    bool hasPoster() const { return !m_poster.isNull(); }
    /// Where the still was taken, none for audio.
    std::optional<std::chrono::microseconds> posterPosition() const { return m_posterPosition; }
    QString nameText() const;
    QString durationText() const;
    QString badgeText() const;

    /// When a still is taken: 15 % into the probed length, at zero without one.
    static std::chrono::microseconds posterTime(const MediaSource &source);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadPoster(std::shared_ptr<VideoPipeline> pipeline);
    void restyle();

    MediaSource m_source;
    bool m_selected = false;
    std::function<void(QString)> m_onSelect;
    QImage m_poster;
    std::optional<std::chrono::microseconds> m_posterPosition;
    DeskIcon *m_waveform = nullptr;
    DeskIcon *m_badgeIcon;
};

} // namespace kestrovale
