#include "desk_update_wall.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QLabel *textLine(const QString &text, double size, bool bold, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    setLogicalPixelSize(font, size);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

} // namespace

DeskUpdateWall::DeskUpdateWall(const DeskUpdateGate &gate, std::function<void()> onUpdate,
                               std::function<void()> onLater, QWidget *parent)
    : QWidget(parent), m_onUpdate(std::move(onUpdate)), m_onLater(std::move(onLater))
{
    setObjectName(u"desk-update-window"_s);
    setFocusPolicy(Qt::StrongFocus);
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 22);
    column->setSpacing(0);
    auto *glyph = new DeskIcon(DeskIconSpec{.name = u"download"_s, .size = 34, .color = colors.accent},
                               content);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(textLine(texts.appUpdateRequiredTitle(), 18, true, colors.text, content));
    column->addSpacing(8);
    const auto &policy = gate.policy();
    const QString body = policy && policy->message ? *policy->message : texts.appUpdateRequiredBody();
    column->addWidget(textLine(body, 13.5, false, colors.text2, content));
    column->addSpacing(20);
    auto *update = new DeskButton(
        texts.appUpdateAction(), [this] { m_onUpdate(); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .expand = true}, content);
    update->setObjectName(u"desk-update-action"_s);
    column->addWidget(update);
    column->addSpacing(8);
    auto *later = new DeskButton(
        texts.appUpdateLater(), [this] { m_onLater(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .expand = true}, content);
    later->setObjectName(u"desk-update-later"_s);
    column->addWidget(later);
    if (const auto build = gate.build()) {
        const QString installed = gate.version() ? *gate.version() + u" ("_s + QString::number(*build) + u')'
                                                 : QString::number(*build);
        column->addSpacing(14);
        auto *line = textLine(texts.appUpdateInstalled(installed), 11.5, false, colors.text3, content);
        line->setObjectName(u"desk-update-installed"_s);
        column->addWidget(line);
    }
    auto *card = new DeskModalCard(content, cardWidth, std::nullopt, this);
    content->setFixedWidth(static_cast<int>(cardWidth));
    m_card = card;
    placeCard();
}

void DeskUpdateWall::placeCard()
{
    if (!m_card)
        return;
    const QSize size = m_card->sizeHint().boundedTo(this->size());
    m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void DeskUpdateWall::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void DeskUpdateWall::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(255 * dimOpacity))));
}

void DeskUpdateWall::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        m_onLater();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        m_onUpdate();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace kestrovale
