#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;

namespace kestrovale {

class HoverRow;

/// What a device row shows, from its start to its end. Widgets given here
/// become the frame's.
struct DeviceRowFrameParts {
    /// The leading glyph.
    QWidget *leading = nullptr;
    QString name;
    std::optional<QString> statusLine;
    /// None: the secondary text colour.
    std::optional<QRgb> statusColour;
    /// None: the row has no tick.
    std::optional<bool> ticked;
    /// The body's tap; none: the body does not react.
    std::function<void()> onTap;
    std::function<void()> onTick;
    /// The tick's own name for assistive technology; none: the body carries
    /// the tick's state.
    std::optional<QString> tickLabel;
    std::optional<QString> untickLabel;
    QList<QWidget *> chips;
    QWidget *formSwitch = nullptr;
    QList<QWidget *> marks;
    QWidget *more = nullptr;
    /// The last row of its group: no divider under it.
    bool isLast = false;
};

/// The layout every device row shares: the body (the leading glyph, the name
/// on one line, the status line under it) taking the free width, then the
/// chips, the form switch, the marks, the tick and the "more" button. A row
/// narrower than `inlineSwitchWidth` puts its form switch on a second line
/// under the name. A hairline runs under the row from 58 pixels after its
/// start, except under the last row of a group.
class DeviceRowFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inlineSwitchWidth = 400;
    static constexpr int dividerStart = 58;
    static constexpr int switchIndent = 54;

    explicit DeviceRowFrame(DeviceRowFrameParts parts, QWidget *parent = nullptr);

    const DeviceRowFrameParts &parts() const { return m_parts; }
    /// The tappable body holding the glyph and the texts.
    HoverRow *body() const { return m_body; }
    /// Null when the row has no tick.
    QWidget *tick() const { return m_tick; }
    bool hasDivider() const { return !m_parts.isLast; }
    bool switchInline() const { return m_switchInline; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSwitch(bool inlineHere);

    DeviceRowFrameParts m_parts;
    HoverRow *m_body;
    QWidget *m_tick = nullptr;
    QHBoxLayout *m_line;
    QHBoxLayout *m_secondLine;
    int m_switchSlot = 0;
    bool m_switchInline = true;
};

} // namespace kestrovale
