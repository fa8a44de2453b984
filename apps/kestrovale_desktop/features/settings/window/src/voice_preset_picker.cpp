#include "kestrovale/settings_window/voice_preset_picker.h"

#include "themed.h"

#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/voice_panel_choices.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

VoicePresetRow::VoicePresetRow(const QString &icon, const QString &title, const QString &subtitle,
                               bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(new ThemedIcon(icon, 18,
                                   [this](const DeskColors &c) { return m_selected ? c.accent : c.text2; }),
                    0, Qt::AlignVCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    for (QLabel *label :
         {themedText(
              title, 13.5, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this),
          themedText(
              subtitle, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        words->addWidget(label);
    }
    line->addLayout(words, 1);
    if (selected)
        line->addWidget(new ThemedIcon(u"check"_s, 14, [](const DeskColors &c) { return c.accent; }), 0,
                        Qt::AlignVCenter);
    for (QWidget *glyph : findChildren<ThemedIcon *>())
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoicePresetRow::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 1));
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
    } else {
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
        painter.setBrush(m_hovered ? QColor::fromRgba(colors.hover) : QColor(Qt::transparent));
    }
    painter.drawRoundedRect(box, 10, 10);
}

void VoicePresetRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void VoicePresetRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void VoicePresetRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

VoicePresetPicker::VoicePresetPicker(const EnginePreset &current, DesktopVoiceSettings &settings,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"voice-preset-picker"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const VoicePresetRowChoice &choice : voicePresetRows(current)) {
        const bool custom = choice.id == u"custom";
        std::function<void()> onTap;
        if (!custom)
            onTap = [&settings, id = choice.id] { settings.setPreset(EnginePreset::byId(id)); };
        auto *row = new VoicePresetRow(voicePresetIcon(choice.id), voicePresetTitle(texts, choice.id),
                                       voicePresetSubtitle(texts, choice.id), choice.selected,
                                       std::move(onTap), this);
        row->setObjectName(u"voice-preset-"_s + choice.id);
        m_rows.append(row);
        column->addWidget(row);
    }
}

VoicePresetRow *VoicePresetPicker::row(const QString &id) const
{
    for (VoicePresetRow *row : m_rows)
        if (row->objectName() == u"voice-preset-"_s + id)
            return row;
    return nullptr;
}

} // namespace kestrovale
