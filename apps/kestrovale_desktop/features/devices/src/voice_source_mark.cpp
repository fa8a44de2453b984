/*
 * Draws the microphone mark of a device and lets the user make that device the voice source. The
 * voice state given at construction decides nearly everything: whether the mark can be chosen,
 * whether a tap opens a menu or chooses at once, and which glyph, colours and tooltip it gets.
 * Choices go to the model by device id, with an input id when they come from the menu. An
 * accessibility interface reads the same predicates, so assistive tools are told the same state as
 * the one drawn.
 */
#include "kestrovale/devices/voice_source_mark.h"

#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/device_glyphs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

class VoiceSourceMarkAccessible : public QAccessibleWidget
{
public:
    // The role follows what a tap does: a menu button when there are several inputs to pick from,
    // a plain button otherwise.
    explicit VoiceSourceMarkAccessible(VoiceSourceMark *mark)
        : QAccessibleWidget(mark, mark->opensMenu() ? QAccessible::ButtonMenu : QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return mark()->tooltipText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = !mark()->choosable();
        // Only a mark without a menu reports itself as selected; with a menu, the check mark
        // beside an input shows the choice.
        if (!mark()->opensMenu()) {
            state.selectable = true;
            state.selected = mark()->voice().chosen;
        }
        return state;
    }

private:
    VoiceSourceMark *mark() const { return static_cast<VoiceSourceMark *>(widget()); }
};

// Qt offers class names to each factory, and null lets it try elsewhere. The text must equal the
// meta-object's full name, namespace included: if the class is renamed and this is not, the mark
// quietly gets a general widget interface.
QAccessibleInterface *markAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kestrovale::VoiceSourceMark") && object && object->isWidgetType())
        return new VoiceSourceMarkAccessible(static_cast<VoiceSourceMark *>(object));
    return nullptr;
}

void installMarkAccessibility()
{
    static bool installed = false;
    // The exchange sets the flag and returns its old value, so only the first mark installs the
    // factory.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&markAccessibleFactory);
}

/// The entry of an input is marked only while the device is the source and
/// that input is its choice; no choice is the system's default.
bool inputMarked(const DeviceVoice &voice, const VoiceInput &input)
{
    if (!voice.chosen)
        return false;
    // With a chosen input "a", only the entry with id "a" matches; with none, only an entry
    // flagged as system does.
    return voice.chosenInput ? *voice.chosenInput == input.id : input.system;
}

/// The strike over the microphone of a device that cannot listen, drawn
/// above the icon so that it crosses it.
class MarkStrike : public QWidget
{
public:
    MarkStrike(VoiceSourceMark *mark) : QWidget(mark), m_mark(mark)
    {
        setObjectName(u"voice-mark-strike"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(VoiceSourceMark::glyphSize, VoiceSourceMark::glyphSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StrikePainter{.colour = QColor::fromRgba(m_mark->glyphColour()),
                      .outline = QColor::fromRgba(desk(this).panel),
                      .width = 1.5}
            .paint(painter, QSizeF(size()));
    }

private:
    VoiceSourceMark *m_mark;
};

} // namespace

VoiceSourceMark::VoiceSourceMark(QString id, DeviceVoice voice, DesktopShowModel *model, QWidget *parent)
    : DeskControl(parent), m_id(std::move(id)), m_voice(std::move(voice)), m_model(model),
      m_icon(new DeskIcon(u"mic"_s, glyphSize, this))
{
    // Must come before an interface is first requested for this mark, because Qt keeps the one it
    // has made.
    installMarkAccessibility();
    setObjectName(u"voice-mark-"_s + m_id);
    setFixedSize(target, target);
    const int inset = (target - glyphSize) / 2;
    m_icon->move(inset, inset);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the icon, so it stacks above it, and moved by the same inset so that the two
    // line up.
    if (!choosable())
        (new MarkStrike(this))->move(inset, inset);
    const QString tip = tooltipText();
    setAccessibleName(tip);
    m_tooltip = DeskTooltip::attach(this, tip);
    // paintEvent() shows the hover disc only on an active mark, so one that can't be chosen gives
    // no hover response.
    setActive(choosable());
}

// A note blocks choosing even when the device is available.
bool VoiceSourceMark::choosable() const
{
    return m_voice.available && !m_voice.note;
}

// Takes at least two inputs. It does not look at availability, so openMenu() checks choosable() as
// well.
bool VoiceSourceMark::opensMenu() const
{
    return m_voice.inputs.size() > 1 && !m_voice.note;
}

QString VoiceSourceMark::glyphName() const
{
    if (!choosable())
        return u"mic_off_outlined"_s;
    return m_voice.chosen ? u"mic"_s : u"mic_none"_s;
}

QRgb VoiceSourceMark::glyphColour() const
{
    const DeskColors &colors = desk(this);
    // Chosen is tested first because fillColour() then puts a disc behind the glyph, and white is
    // meant for that disc, even if the device can't be chosen at the moment.
    if (m_voice.chosen)
        return 0xFFFFFFFF;
    if (!choosable())
        return colors.text3;
    // Remembered microphones may be gone: only live ones are accented.
    return m_voice.lastKnown ? colors.text2 : colors.accent;
}

// No value means no disc. Trouble only changes the colour of a chosen mark; otherwise it shows in
// the tooltip alone.
std::optional<QRgb> VoiceSourceMark::fillColour() const
{
    if (!m_voice.chosen)
        return std::nullopt;
    const DeskColors &colors = desk(this);
    return m_voice.trouble ? kestrovaleColorsFor(colors).warning() : colors.accent;
}

// The first that applies wins: the note, then the trouble, then the invitation to choose. The last
// known text is added only to the invitation.
QString VoiceSourceMark::tooltipText() const
{
    if (m_voice.note)
        return *m_voice.note;
    if (m_voice.trouble)
        return *m_voice.trouble;
    QString tip = m_model->voiceSourceChooseLabel();
    if (m_voice.lastKnown)
        tip += u" · "_s + *m_voice.lastKnown;
    return tip;
}

DeskMenu *VoiceSourceMark::openMenu()
{
    if (!opensMenu() || !choosable())
        return nullptr;
    // A menu that is still held is returned as it is, so a second tap does not stack another one.
    if (m_menu)
        return m_menu;
    if (m_tooltip)
        m_tooltip->hide();
    const DeskColors &colors = desk(this);
    // The menu is a window of its own: the list may rebuild this mark, or
    // lose its model, while it is open.
    QList<DeskMenuAction> actions;
    // This caption comes before the inputs and shifts their rows by one, which the naming below
    // has to undo.
    if (m_voice.lastKnown)
        actions.append(DeskMenuAction{.label = *m_voice.lastKnown, .color = colors.text3});
    const QString systemDefault = m_model->voiceSystemDefaultLabel();
    for (const VoiceInput &input : std::as_const(m_voice.inputs)) {
        actions.append(DeskMenuAction{
            .icon = inputMarked(m_voice, input) ? u"check"_s : QString(),
            .label = input.system ? systemDefault : input.name,
            .onSelected =
                [model = QPointer<DesktopShowModel>(m_model), id = m_id, input = input.id] {
                    if (model)
                        model->chooseVoiceSource(id, input);
                },
        });
    }
    m_menu = showDeskMenu(std::move(actions), this);
    QList<DeskMenuRow *> rows = m_menu->rows();
    if (m_voice.lastKnown) {
        // Taken off this local list only, so that row i matches input i again: with two inputs and
        // a caption, three rows become two.
        DeskMenuRow *caption = rows.takeFirst();
        caption->setObjectName(u"voice-last-known"_s);
        caption->setEnabled(false);
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i]->setObjectName(u"voice-input-"_s + m_voice.inputs[i].id);
    return m_menu;
}

// A mark that opens a menu never chooses directly. With one input or none, the tap names just the
// device and leaves the input out.
void VoiceSourceMark::tapped(QPointF)
{
    if (opensMenu()) {
        openMenu();
        return;
    }
    if (choosable())
        m_model->chooseVoiceSource(m_id);
}

void VoiceSourceMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (const std::optional<QRgb> fill = fillColour()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(*fill));
        painter.drawEllipse(centre, round / 2.0, round / 2.0);
    } else if (isHovered() && isActive()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).hover));
        painter.drawEllipse(centre, round / 2.0, round / 2.0);
    }
    // The icon is a child widget and is painted after its parent, so it lies on top of the disc.
    m_icon->setColor(glyphColour());
    // The desk draws one microphone: the one that could listen is drawn
    // lighter than the chosen one, the one that cannot is struck through.
    m_icon->setStroke(m_voice.chosen ? 2.0 : 1.5);
}

} // namespace kestrovale
