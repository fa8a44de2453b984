/*
 * Shows read-only text, plain or as a coloured diff, in an editor that is as tall as its content
 * up to a maximum. showPlain() and showDiff() each replace the whole content and then call
 * fitHeight(), which also runs on a resize or when the widget is shown, because the wrapping
 * depends on the width.
 */
#include "ai_text_body.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kestrovale {

namespace {

QTextCharFormat runFormat(QRgb color, bool struck, bool strong)
{
    QTextCharFormat format;
    format.setForeground(QColor::fromRgba(color));
    format.setFontStrikeOut(struck);
    format.setFontWeight(strong ? QFont::DemiBold : QFont::Normal);
    return format;
}

} // namespace

AiTextBody::AiTextBody(int maxHeight, QWidget *parent) : QTextEdit(parent), m_maxHeight(maxHeight)
{
    setReadOnly(true);
    setAcceptRichText(false);
    // Selectable, but no link is ever followed.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // Without a margin, the text starts at the widget's edge and the measured height is that of
    // the lines alone.
    document()->setDocumentMargin(0);
    QFont font = this->font();
    setLogicalPixelSize(font, 13);
    setFont(font);
    // The run formats set no size, so inserted text takes it from this default.
    document()->setDefaultFont(font);
}

void AiTextBody::showPlain(const QString &text)
{
    clear();
    QTextCursor cursor(document());
    cursor.insertText(text, runFormat(desk(this).text2, false, false));
    fitHeight();
}

void AiTextBody::showDiff(const QList<ScriptDiffSpan> &spans)
{
    const DeskColors &colors = desk(this);
    clear();
    QTextCursor cursor(document());
    // Spans are inserted in the order given, so removed and added text stand side by side where
    // the change occurred.
    for (const ScriptDiffSpan &span : spans) {
        switch (span.kind) {
        case ScriptDiffKind::equal:
            cursor.insertText(span.text, runFormat(colors.text2, false, false));
            break;
        case ScriptDiffKind::removed:
            cursor.insertText(span.text, runFormat(colors.text3, true, false));
            break;
        case ScriptDiffKind::added:
            cursor.insertText(span.text, runFormat(colors.ink(colors.accent), false, true));
            break;
        }
    }
    fitHeight();
}

void AiTextBody::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

bool AiTextBody::event(QEvent *event)
{
    // The width may have been provisional until now, so the height is measured again.
    if (event->type() == QEvent::ShowToParent)
        fitHeight();
    return QTextEdit::event(event);
}

void AiTextBody::fitHeight()
{
    // Falls back on the widget's own width while the viewport has none.
    document()->setTextWidth(viewport()->width() > 0 ? viewport()->width() : width());
    const int wanted = int(std::ceil(document()->size().height())) + 2;
    // Content 80.4 high wants 81 + 2 = 83; with a maximum of 60 it gets 60 and scrolls.
    const int height = std::min(wanted, m_maxHeight);
    // A new height causes another resizeEvent(), which leads back here; the comparison ends that
    // cycle once the height has settled.
    if (this->height() != height)
        setFixedHeight(height);
}

} // namespace kestrovale
