/*
 * Puts a label and a toggle on one line and reports a tap on either through the same callback,
 * which an unavailable row never runs.
 */
#include "kestrovale/desktop_ai_view/desk_ai_switch_row.h"

#include "desk_ai_ink.h"

#include "kestrovale/desk/components/desk_toggle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

namespace kestrovale {

namespace {
constexpr double fadedOpacity = 0.4;
}

DeskAiSwitchRow::DeskAiSwitchRow(const QString &label, bool value, std::function<void(bool)> onChanged,
                                 bool available, QWidget *parent)
    : DeskControl(parent), m_value(value), m_onChanged(std::move(onChanged)), m_available(available)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto *text = new DeskAiInkText(label, 13, QFont::Medium, available ? deskAiPrimaryInk : deskAiTertiaryInk,
                                   this);
    // Lets a tap on the label fall through to the row, so that tapped() handles it.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(text, 1, Qt::AlignVCenter);
    // An unavailable row hands the toggle an empty function, so only the available case can reach
    // m_onChanged.
    m_toggle = new DeskToggle(value,
                              available ? std::function<void(bool)>([this](bool next) {
                                  if (m_onChanged)
                                      m_onChanged(next);
                              })
                                        : std::function<void(bool)>(),
                              false, this);
    m_toggle->setAccessibleName(label);
    line->addWidget(m_toggle, 0, Qt::AlignVCenter);
    setAccessibleName(label);
    // Disabling the row disables its children as well, so the toggle takes no keyboard input
    // either.
    if (!available) {
        auto *fade = new QGraphicsOpacityEffect(m_toggle);
        fade->setOpacity(fadedOpacity);
        m_toggle->setGraphicsEffect(fade);
        setActive(false);
        setEnabled(false);
    }
}

void DeskAiSwitchRow::tapped(QPointF)
{
    // A row built with true reports false, and the other way round.
    if (m_available && m_onChanged)
        m_onChanged(!m_value);
}

} // namespace kestrovale
