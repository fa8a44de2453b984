#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

/// One caption cue on the timeline's caption lane: the captions icon and
/// the cue's text on one line ("—" for an empty one), washed in the accent
/// while the playhead is inside the cue. Takes no pointer input.
class CaptionCueChip final : public QWidget
{
    Q_OBJECT

public:
    /// A cue without length still shows this wide.
    static constexpr double minimumWidth = 10;

    explicit CaptionCueChip(QWidget *parent = nullptr);

    void setCue(const QString &text, bool active);
    const QString &text() const { return m_text; }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_active = false;
};

} // namespace kestrovale
