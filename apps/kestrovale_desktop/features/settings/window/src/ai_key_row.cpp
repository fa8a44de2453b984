#include "kestrovale/settings_window/ai_key_row.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/ai_keys_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The provider's small square in its colour, holding a white sparkle.
class ProviderMark : public QWidget
{
public:
    ProviderMark(double hue, QWidget *parent)
        : QWidget(parent), m_color(QColor::fromHslF(hue / 360.0, 0.55, 0.5))
    {
        setFixedSize(22, 22);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ThemedIcon(
                           u"sparkle"_s, 12, [](const DeskColors &) { return qRgb(255, 255, 255); }, this),
                       0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor m_color;
};

} // namespace

KeyRow::KeyRow(AiKeyRowModel *model, QString label, QString placeholder, double hue, QWidget *parent)
    : QWidget(parent), m_model(model), m_placeholder(std::move(placeholder)),
      m_text(new DeskTextController({}, this))
{
    setObjectName(u"ai-key-row-"_s + enumName(model->provider()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    m_top = new QHBoxLayout;
    m_top->setSpacing(8);
    m_top->addWidget(new ProviderMark(hue, this));
    m_top->addWidget(themedText(
        label, 13, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    m_top->addStretch(1);
    column->addLayout(m_top);

    auto *entry = new QHBoxLayout;
    entry->setSpacing(8);
    m_eye = new DeskIconButton(u"eye"_s, [this] { flipObscured(); }, {.iconSize = 15, .boxSize = 24});
    m_eye->setObjectName(u"ai-key-eye"_s);
    // The field is made obscured so that its bullet style is in place; the
    // eye then switches the echo of what is typed. A stored key is never
    // in the field: it shows only as the placeholder's masked hint.
    m_field = new DeskField({.placeholder = m_placeholder,
                             .trailing = m_eye,
                             .mono = true,
                             .controller = m_text,
                             .obscure = true},
                            this);
    m_field->setObjectName(u"ai-key-field"_s);
    entry->addWidget(m_field, 1);
    m_verify = new DeskButton(
        l10n::l10n(parent ? parent : this).aiVerifyKey(),
        [this] {
            if (m_model)
                m_model->verify(m_field->text());
        },
        {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm}, this);
    m_verify->setObjectName(u"ai-key-verify"_s);
    entry->addWidget(m_verify);
    column->addLayout(entry);

    connect(model, &AiKeyRowModel::changed, this, &KeyRow::refresh);
    refresh();
}

void KeyRow::flipObscured()
{
    m_obscured = !m_obscured;
    m_field->editor()->setEchoMode(m_obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(m_obscured ? u"eye"_s : u"eyeOff"_s);
}

void KeyRow::refresh()
{
    if (!m_model || !l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const KeyState state = m_model->state();
    const QString hint = m_model->storedHint();
    m_field->setPlaceholder(hint.isEmpty() ? m_placeholder : hint);
    if (m_pill) {
        m_top->removeWidget(m_pill);
        m_pill->deleteLater();
        m_pill = nullptr;
    }
    if (state == KeyState::valid)
        m_pill = new DeskPill(texts.aiKeyWorks(), PillTone::green,
                              {.icon = u"checkCircle"_s, .small = true, .fit = true}, this);
    else if (state == KeyState::invalid)
        m_pill = new DeskPill(texts.aiError(m_model->failure()), PillTone::amber,
                              {.icon = u"warn"_s, .small = true, .fit = true}, this);
    if (m_pill) {
        m_pill->setObjectName(u"ai-key-state"_s);
        m_top->addWidget(m_pill);
    }
    m_verify->setKind(state == KeyState::valid ? DeskButtonKind::gray : DeskButtonKind::tinted);
    m_verify->setDisabledState(state == KeyState::checking);
}

} // namespace kestrovale
