/*
 * Provides the editable text inside a chip and the two chips that use it, one for a cue and one
 * for a time. fieldFor() builds a ChipField and wires its signals to the caller's actions,
 * MarkerChip takes the field as its label, and the chip gets it back through label(). Typing goes
 * out as changed, a lost focus as left. The field's width follows its text, so a change of font or
 * placeholder needs a new fit().
 */
#include "kestrovale/editor/marker_fields.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QFocusEvent>

#include <algorithm>

namespace kestrovale {

// ---- ChipField -------------------------------------------------------------------

ChipField::ChipField(int minWidth, int maxWidth, QWidget *parent)
    : QLineEdit(parent), m_minWidth(minWidth), m_maxWidth(maxWidth)
{
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFixedHeight(18);
    connect(this, &QLineEdit::textChanged, this, [this] { fit(); });
}

void ChipField::setInk(QRgb color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgba(color));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(color));
    setPalette(palette);
}

void ChipField::fit()
{
    // An empty field is as wide as its placeholder, within the limits. In a CueChip, with limits
    // 70 and 320, text of 100 px gives 104, 30 px gives 70 and 400 px gives 320.
    const QString shown = text().isEmpty() ? placeholderText() : text();
    // The caret's room after the last letter.
    const int wanted = fontMetrics().horizontalAdvance(shown) + 4;
    setFixedWidth(std::clamp(wanted, m_minWidth, m_maxWidth));
}

void ChipField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Sent for any loss of focus, with or without an edit. It stays last because the receiver may
    // drop the chip.
    Q_EMIT left(text());
}

namespace {

ChipField *fieldFor(int minWidth, int maxWidth, bool readOnly, const QString &text,
                    const ChipActions &actions)
{
    auto *field = new ChipField(minWidth, maxWidth);
    field->setText(text);
    field->setReadOnly(readOnly);
    // textEdited fires for the user's typing and not for setText(), so text written from the model
    // isn't sent back to it.
    if (actions.changed)
        QObject::connect(field, &QLineEdit::textEdited, field, actions.changed);
    if (actions.left)
        QObject::connect(field, &ChipField::left, field, actions.left);
    return field;
}

} // namespace

// ---- CueChip --------------------------------------------------------------------

CueChip::CueChip(const QString &cue, bool readOnly, ChipActions actions, QWidget *parent)
    : MarkerChip(ChipColors::orange, QStringLiteral("bookmark"), fieldFor(70, 320, readOnly, cue, actions),
                 readOnly ? nullptr : actions.remove, parent),
      m_field(static_cast<ChipField *>(label()))
{
    // An empty cue shows its hint in italic and regular weight.
    connect(m_field, &QLineEdit::textChanged, this, [this] { restyle(); });
    restyle();
}

void CueChip::restyle()
{
    // The colours need a theme scope, and a chip built without a parent may have none yet; the
    // ParentChange in changeEvent() brings it back here.
    if (!DeskThemeScope::of(this))
        return;
    QFont font = this->font();
    font.setPixelSize(12);
    const bool hint = m_field->text().isEmpty();
    font.setWeight(hint ? QFont::Normal : QFont::DemiBold);
    font.setItalic(hint);
    m_field->setFont(font);
    if (l10n::LocalizationScope::of(this))
        m_field->setPlaceholderText(l10n::l10n(this).editorCuePlaceholder());
    // The palette is set on the field, not on the chip, so it doesn't send this chip a
    // PaletteChange and start restyle() again.
    m_field->setInk(desk(this).ink(ChipColors::orange));
    m_field->fit();
}

void CueChip::changeEvent(QEvent *event)
{
    MarkerChip::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        restyle();
}

// ---- TimeChip -------------------------------------------------------------------

TimeChip::TimeChip(const QString &written, bool readOnly, ChipActions actions, QWidget *parent)
    : MarkerChip(ChipColors::blue, QStringLiteral("timer"), fieldFor(34, 60, readOnly, written, actions),
                 readOnly ? nullptr : actions.remove, parent),
      m_field(static_cast<ChipField *>(label()))
{
    m_field->setFont(DeskType::mono(ChipColors::blue, 12, {.weight = 600}).font);
    m_field->setPlaceholderText(QStringLiteral("0:00"));
    m_field->setInk(ChipColors::blue);
    // The width set when the text went in was measured before the font and the placeholder were in
    // place.
    m_field->fit();
}

} // namespace kestrovale
