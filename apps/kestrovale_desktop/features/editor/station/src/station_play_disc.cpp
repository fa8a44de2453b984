/*
 * A round play and pause button with an icon centred on a painted disc. setPlaying() keeps the
 * glyph, tooltip and accessible name in step with the state it is given; a tap just runs the
 * callback and does not flip that state, so the owner has to report the change back.
 */
#include "kestrovale/editor_station/station_play_disc.h"

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr double glyphSize = 18;
// A play triangle's weight sits left of its box's centre.
constexpr int playNudge = 2;

} // namespace

StationPlayDisc::StationPlayDisc(bool playing, std::optional<QRgb> fill, QString label, QString shortcut,
                                 std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_playing(playing), m_fill(fill), m_shortcut(std::move(shortcut)),
      m_onTap(std::move(onTap)),
      m_glyph(new DeskIcon(DeskIconSpec{.name = u"play"_s, .size = glyphSize, .color = 0xFFFFFFFF}, this))
{
    setFixedSize(diameter, diameter);
    // The glyph lies over the disc, so presses on it have to fall through to the control beneath.
    m_glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    setPlaying(playing, label);
}

void StationPlayDisc::setPlaying(bool playing, const QString &label)
{
    // The state is stored before placeGlyph() runs, because the nudge depends on it.
    m_playing = playing;
    m_label = label;
    m_glyph->setName(playing ? u"pause"_s : u"play"_s);
    setToolTip(m_label + u"  "_s + m_shortcut);
    setAccessibleName(m_label);
    placeGlyph();
    update();
}

void StationPlayDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Without a fill of its own the disc takes the accent, looked up on each paint so that it
    // follows the current colours.
    painter.setBrush(QColor::fromRgba(m_fill.value_or(desk(this).accent)));
    if (isPressed())
        painter.setOpacity(0.85);
    painter.drawEllipse(QRectF(rect()));
}

void StationPlayDisc::resizeEvent(QResizeEvent *)
{
    placeGlyph();
}

void StationPlayDisc::tapped(QPointF)
{
    if (m_onTap)
        m_onTap();
}

void StationPlayDisc::placeGlyph()
{
    const QSize box = m_glyph->sizeHint();
    m_glyph->resize(box);
    const int nudge = m_playing ? 0 : playNudge;
    // In a disc of 40 with a glyph box of 18, the pause sign would sit at x = 11 and the play
    // triangle at x = 13, both at y = 11.
    m_glyph->move((width() - box.width()) / 2 + nudge, (height() - box.height()) / 2);
}

} // namespace kestrovale
