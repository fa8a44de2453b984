/*
 * Shows a warning strip with an icon, a wrapping notice and a button that runs the caller's
 * onRelink. The constructor builds the row with empty texts and lets retranslate() fill them; a
 * language change comes back to retranslate() through changeEvent(). paintEvent() draws the tinted
 * background under the child widgets.
 */
#include "kestrovale/editor/linked_file_conflict_banner.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

LinkedFileConflictBanner::LinkedFileConflictBanner(std::function<void()> onRelink, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(EditorViewKeys::conflictBanner.toString());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto *icon = new DeskIcon(u"warn"_s, 15, this);
    icon->setColor(warningOrange);
    // Top alignment keeps the icon by the first line when the notice wraps to several.
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    QFont font = m_text->font();
    font.setPointSizeF(12.5);
    m_text->setFont(font);
    // Stretch 1 gives the notice the spare width, while the icon and the button keep their own.
    row->addWidget(m_text, 1);
    m_relink = new DeskButton(QString(), std::move(onRelink),
                              {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"link"_s},
                              this);
    m_relink->setObjectName(EditorViewKeys::relinkButton.toString());
    row->addWidget(m_relink, 0, Qt::AlignVCenter);
    // Comes last because it writes to m_text and m_relink, which must exist by now.
    retranslate();
}

void LinkedFileConflictBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(warningOrange);
    fill.setAlphaF(0.12);
    QColor border = QColor::fromRgba(warningOrange);
    border.setAlphaF(0.30);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The 1 px pen is centred on the path, so half a pixel inwards keeps the whole border inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void LinkedFileConflictBanner::retranslate()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_text->setText(texts.editorLinkedConflictedCopyNotice());
    m_relink->setLabel(texts.sourceFilesLink());
}

void LinkedFileConflictBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
