#include "rename_name_box.h"

#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/rename_device_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>

namespace kestrovale {

namespace {

/// The colour of what the AI does.
constexpr QRgb aiPurple = 0xFFBF5AF2;
/// Where Qt's frameless line edit starts its text.
constexpr int lineEditTextInset = 2;

} // namespace

RenameNameBox::RenameNameBox(const QString &text, const QString &placeholder,
                             std::optional<QString> suggestionLabel, RenameNameBoxActions actions,
                             QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_label(std::move(suggestionLabel)),
      m_actions(std::move(actions))
{
    const DeskColors &colors = desk(parent);
    // The thinking text and the sparkle share the field's trailing place:
    // with the line edit hidden, that place takes the whole width.
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The line edit draws its text a little in from its edge; the thinking
    // text starts where the name did.
    m_thinkingSlot = new QHBoxLayout;
    m_thinkingSlot->setContentsMargins(lineEditTextInset, 0, 0, 0);
    row->addLayout(m_thinkingSlot, 1);
    if (m_label) {
        m_sparkle = new DeskIconButton(
            QStringLiteral("sparkle"), [this] { m_actions.ask(); },
            DeskIconButtonOptions{.tooltip = m_label,
                                  .iconSize = 16,
                                  .boxSize = 26,
                                  .color = colors.ink(aiPurple)},
            trailing);
        m_sparkle->setObjectName(renameSparkleKey.toString());
        m_sparkle->setAccessibleName(*m_label);
        m_sparkle->hide();
        row->addWidget(m_sparkle, 0, Qt::AlignVCenter);
    }

    m_field = new DeskField(DeskFieldOptions{.placeholder = placeholder,
                                             .value = text,
                                             .onSubmitted = [this](const QString &) { m_actions.submit(); },
                                             .trailing = trailing},
                            this);
    m_field->setObjectName(renameFieldKey.toString());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
}

QLineEdit *RenameNameBox::editor() const
{
    return m_field->editor();
}

DeskTextController *RenameNameBox::controller() const
{
    return m_field->controller();
}

QString RenameNameBox::text() const
{
    return m_field->text();
}

void RenameNameBox::setText(const QString &text)
{
    m_field->controller()->setText(text);
}

void RenameNameBox::present(bool thinking, bool offersSuggestion)
{
    thinking = thinking && m_label;
    editor()->setReadOnly(thinking);
    editor()->setVisible(!thinking);
    if (thinking)
        showThinking(text().isEmpty() ? m_placeholder : text());
    else
        dropThinking();
    if (m_sparkle) {
        m_sparkle->setColor(desk(this).ink(aiPurple));
        m_sparkle->setVisible(offersSuggestion && !thinking);
    }
}

void RenameNameBox::showThinking(const QString &shown)
{
    const DeskColors &colors = desk(this);
    const QRgb base = colors.text3;
    const QRgb shine = colors.ink(aiPurple);
    // The thinking text draws fixed words in fixed colours: another text or
    // palette makes a new one.
    if (m_thinking && m_thinking->text() == shown && m_thinkingBase == base && m_thinkingShine == shine)
        return;
    dropThinking();
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13);
    m_thinking = new KestrovaleThinkingText(shown, font, base, shine);
    m_thinking->setObjectName(renameThinkingKey.toString());
    m_thinkingBase = base;
    m_thinkingShine = shine;
    m_thinking->setSemanticsLabel(m_label);
    m_thinking->setOnTap([this] { m_actions.interrupt(); });
    // As wide as its words, so that the band of light sweeps across them; a
    // name longer than the box is cut short.
    m_thinkingSlot->addWidget(m_thinking, 1, Qt::AlignLeading | Qt::AlignVCenter);
    // A layout shows a widget added to a shown parent only later.
    m_thinking->show();
}

void RenameNameBox::dropThinking()
{
    // Later: the tap that ends the thinking may still be inside its handler.
    if (KestrovaleThinkingText *thinking = std::exchange(m_thinking, nullptr)) {
        m_thinkingSlot->removeWidget(thinking);
        thinking->hide();
        thinking->deleteLater();
    }
}

} // namespace kestrovale
