/*
 * Draws one selectable place of the where-to-run card and presents it to assistive technology as a
 * radio button. Mouse taps and the accessible press action both end in press(), which only runs
 * the callback. The selection comes back from outside through setSelected(), which updates the
 * check mark, the painted ground and the accessible state together. The first option made
 * registers the factory that gives these widgets their accessible interface.
 */
#include "desk_ai_where_option.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cornerRadius = 10;

// Reads the label, note and selection from the widget on each query and keeps no copy, so it
// cannot fall behind the widget.
class WhereOptionAccessible : public QAccessibleWidget
{
public:
    explicit WhereOptionAccessible(DeskAiWhereOption *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return option()->label();
        if (kind == QAccessible::Description)
            return option()->note();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Both pairs are filled from the one selection, so a reader that looks at either checked
        // or selected gets the same state.
        state.checkable = true;
        state.checked = option()->selected();
        state.selectable = true;
        state.selected = option()->selected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Other action names are ignored; actionNames() offers press alone.
        if (name == pressAction())
            option()->press();
    }

private:
    DeskAiWhereOption *option() const { return static_cast<DeskAiWhereOption *>(widget()); }
};

// Qt asks the installed factories by class name, and null leaves the object to others. The name
// must match the class with its namespace, so renaming or moving the class means changing this
// string too.
QAccessibleInterface *optionAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kestrovale::DeskAiWhereOption") && object && object->isWidgetType())
        return new WhereOptionAccessible(static_cast<DeskAiWhereOption *>(object));
    return nullptr;
}

void installOptionAccessibility()
{
    static bool installed = false;
    // exchange returns the old value, so the factory is installed on the first call and later
    // options skip it.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&optionAccessibleFactory);
}

} // namespace

DeskAiWhereOption::DeskAiWhereOption(AiDoor door, QString label, QString note, std::function<void()> onTap,
                                     QWidget *parent)
    : DeskControl(parent), m_door(door), m_label(std::move(label)), m_note(std::move(note)),
      m_onTap(std::move(onTap))
{
    installOptionAccessibility();
    const DeskColors &colors = desk(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto *icon = new DeskIcon(DeskIconSpec{.name = door == AiDoor::device ? u"monitor"_s : u"cloud"_s,
                                           .size = 18,
                                           .color = colors.text2},
                              this);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    words->setContentsMargins(0, 0, 0, 0);
    QLabel *title = deskTextLine(m_label, 13.5, QFont::DemiBold, colors.text, this);
    // The words let the mouse through, so that a click on them lands on the option itself.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->addWidget(title);
    // Without a note no second line is made, which leaves the title alone beside the icon.
    if (!m_note.isEmpty()) {
        QLabel *line = deskTextLine(m_note, 12, QFont::Normal, colors.text2, this);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        words->addWidget(line);
    }
    row->addLayout(words, 1);

    m_check = new DeskIcon(
        DeskIconSpec{.name = u"check"_s, .size = 16, .color = colors.accent, .stroke = 2.2}, this);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    // Kept in the layout when hidden, so that selecting moves no text.
    QSizePolicy keep = m_check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_check->setSizePolicy(keep);
    // Matches m_selected, which starts false; setSelected(false) would return early and leave the
    // mark showing.
    m_check->setVisible(false);
}

void DeskAiWhereOption::setSelected(bool selected)
{
    // Selecting the same door again sends no second accessibility event and repaints nothing.
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_check->setVisible(selected);
    update();
    // These flags name the states that changed, not their new values, so they are true on
    // deselecting too. The new values are read from state(), which is why m_selected is set first.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// Leaves m_selected alone: the callback decides, and the card answers by calling setSelected() on
// both options.
void DeskAiWhereOption::press()
{
    if (m_onTap)
        m_onTap();
}

void DeskAiWhereOption::tapped(QPointF)
{
    press();
}

void DeskAiWhereOption::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the middle of a line one pixel wide falls on pixel centres and none of
    // it is cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection wins over hovering, so a selected option keeps its ground under the pointer.
    const QRgb ground = m_selected ? colors.selected : isHovered() ? colors.hover : colors.fill3;
    painter.setBrush(QColor::fromRgba(ground));
    painter.setPen(QPen(QColor::fromRgba(m_selected ? colors.accent : colors.hairline),
                        m_selected ? 1.5 : 1));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
}

} // namespace kestrovale
