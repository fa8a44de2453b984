#include "kestrovale/desk/components/desk_field.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_text_area_box.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>

namespace kestrovale {

namespace {

/// Hides an obscured text behind "•" whatever the platform's style would use.
class BulletStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

DeskTextController::DeskTextController(QString text, QObject *parent)
    : QObject(parent), m_text(std::move(text))
{
}

void DeskTextController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

DeskField::DeskField(DeskFieldOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_editor(new QLineEdit(this)),
      m_border(new ColorTween(this, 140))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_options.compact ? 30 : 34);

    if (m_options.controller) {
        m_controller = m_options.controller;
    } else {
        m_controller = new DeskTextController(m_options.value.value_or(QString()), this);
        m_lastValue = m_options.value;
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    if (m_options.icon) {
        auto *icon = new DeskIcon({.name = *m_options.icon, .size = 16, .stroke = 1.7}, this);
        icon->setObjectName(QStringLiteral("deskFieldIcon"));
        row->addWidget(icon);
        row->addSpacing(8);
    }
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setTextMargins(0, 0, 0, 0);
    m_editor->setContentsMargins(0, 0, 0, 0);
    m_editor->setAutoFillBackground(false);
    m_editor->setPlaceholderText(m_options.placeholder.value_or(QString()));
    m_editor->setText(m_controller->text());
    if (m_options.obscure) {
        auto *style = new BulletStyle;
        style->setParent(this);
        m_editor->setStyle(style);
        m_editor->setEchoMode(QLineEdit::Password);
    }
    m_editor->installEventFilter(this);
    row->addWidget(m_editor, 1);
    if (m_options.trailing)
        row->addWidget(m_options.trailing);
    if (m_options.kbd) {
        row->addSpacing(6);
        row->addWidget(new Kbd(*m_options.kbd, this));
    }

    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setText(text);
        if (m_options.onChanged)
            m_options.onChanged(text);
    });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSubmitted)
            m_options.onSubmitted(m_editor->text());
    });
    connect(m_controller, &DeskTextController::textChanged, this, [this](const QString &text) {
        if (m_editor->text() != text)
            m_editor->setText(text);
    });
}

QString DeskField::text() const
{
    return m_editor->text();
}

bool DeskField::hasEditorFocus() const
{
    return m_editor->hasFocus();
}

void DeskField::setValue(std::optional<QString> value)
{
    if (m_options.controller || !value || value == m_lastValue)
        return;
    m_lastValue = value;
    m_options.value = value;
    if (m_controller && m_controller->text() != *value)
        m_controller->setText(*value);
}

void DeskField::setPlaceholder(std::optional<QString> placeholder)
{
    m_options.placeholder = placeholder;
    m_editor->setPlaceholderText(placeholder.value_or(QString()));
}

void DeskField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_options.onChanged = std::move(onChanged);
}

void DeskField::setOnSubmitted(std::function<void(const QString &)> onSubmitted)
{
    m_options.onSubmitted = std::move(onSubmitted);
}

QRgb DeskField::borderTarget() const
{
    const QRgb accent = desk(this).accent;
    return hasEditorFocus() ? accent : (accent & 0x00FFFFFF);
}

QSize DeskField::sizeHint() const
{
    return QSize(200, m_options.compact ? 30 : 34);
}

QSize DeskField::minimumSizeHint() const
{
    return QSize(60, m_options.compact ? 30 : 34);
}

void DeskField::applyEditorLook()
{
    const DeskColors &colors = desk(this);
    QFont font = m_options.mono ? DeskType::mono(colors.text, 12.5, {.letterSpacing = 0.25}).font
                                : QApplication::font();
    if (!m_options.mono)
        setLogicalPixelSize(font, 13);
    if (m_editor->font() != font)
        m_editor->setFont(font);
    applyDeskFieldColors(*m_editor, colors);
    if (auto *icon = findChild<DeskIcon *>(QStringLiteral("deskFieldIcon"), Qt::FindDirectChildrenOnly))
        icon->setColor(colors.text3);
}

void DeskField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (DeskThemeScope::of(this))
        applyEditorLook();
    if (m_options.autofocus && !m_focusRequested) {
        m_focusRequested = true;
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

bool DeskField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (DeskThemeScope::of(this))
            m_border->setTarget(borderTarget());
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void DeskField::paintEvent(QPaintEvent *)
{
    applyEditorLook();
    m_border->setTarget(borderTarget());
    QPainter painter(this);
    paintDeskFieldBox(painter, QRectF(rect()), desk(this), m_border->value());
}

} // namespace kestrovale
