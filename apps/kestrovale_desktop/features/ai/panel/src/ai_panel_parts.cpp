/*
 * Supplies the small building blocks the panel's other widgets are put together from: plain
 * labels, rounded grounds, the error box, the sparkle tile and the caret. Colours mostly arrive as
 * functions of the palette and are resolved when painting. The caret variants share one scheme: a
 * CaretBar is made as a child of the text's widget, and a CaretPlacer owned by that bar moves it
 * whenever the host is resized or shown.
 */
#include "ai_panel_parts.h"

#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A thin bar in the accent.
class CaretBar : public QWidget
{
public:
    explicit CaretBar(QWidget *parent) : QWidget(parent) { setFixedSize(2, 15); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(desk(this).accent));
    }
};

/// Keeps a caret at the end of its host's text whenever the host is laid
/// out again.
class CaretPlacer : public QObject
{
public:
    using Place = std::function<QPoint()>;

    // Being a child of the caret, the placer is deleted with it, and Qt then drops the event
    // filter from the host.
    CaretPlacer(QWidget *host, QWidget *caret, Place where)
        : QObject(caret), m_caret(caret), m_place(std::move(where))
    {
        host->installEventFilter(this);
        // The host may not have its final size yet, so the caret is placed once more from the
        // event loop. Naming the caret as context cancels the call if it is deleted first.
        QTimer::singleShot(0, caret, [this] { place(); });
        place();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            place();
        // The placer only watches; returning false lets the host handle the event as usual.
        return false;
    }

private:
    void place() { m_caret->move(m_place()); }

    QWidget *m_caret;
    Place m_place;
};

/// Where a caret of `caretHeight` goes after the last character of a
/// wrapping label's text.
QPoint endOfLabel(const QLabel *label, int caretWidth, int caretHeight)
{
    const QRect box = label->contentsRect();
    QString text = label->text();
    // QTextLayout lays out a single paragraph, in which a forced break is a line separator and not
    // '\n'.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    QRectF last(0, 0, 0, QFontMetricsF(label->font()).height());
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, top));
        // Overwritten on each pass, so after the loop it describes the last line.
        last = QRectF(0, top, line.naturalTextWidth(), line.height());
        top += line.height();
    }
    layout.endLayout();
    // In a box 200 wide, a last line of 80.4 gives 81 + 2 = 83. A line of 199 would give 201 and
    // is held at 200 - 2 = 198, so the caret stays inside. A box narrower than the caret gives 0.
    const int x = std::min(int(std::ceil(last.width())) + 2, std::max(0, box.width() - caretWidth));
    return box.topLeft() + QPoint(x, int(last.top() + (last.height() - caretHeight) / 2));
}

} // namespace

DeskInkLabel *aiPlainLabel(const QString &text, double size, QFont::Weight weight, DeskInkLabel::Role role,
                           QWidget *parent)
{
    auto *label = new DeskInkLabel(text, size, weight, std::move(role), parent);
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Wrapping is the default here; callers that need a single line switch it off again.
    label->setWordWrap(true);
    return label;
}

AiGround::AiGround(Paint fill, Paint border, double radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
{
}

void AiGround::setBorder(Paint border)
{
    m_border = std::move(border);
    // The border is read when painting, so without this the old one would stay until something
    // else caused a repaint.
    update();
}

void AiGround::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty function counts as colour 0, whose alpha is 0, and that part is then not drawn;
    // aiErrorBox leaves out its border this way.
    const QRgb fill = m_fill ? m_fill(colors) : 0;
    const QRgb border = m_border ? m_border(colors) : 0;
    painter.setBrush(qAlpha(fill) ? QBrush(QColor::fromRgba(fill)) : QBrush(Qt::NoBrush));
    painter.setPen(qAlpha(border) ? QPen(QColor::fromRgba(border), 1) : QPen(Qt::NoPen));
    // A pen of width 1 is centred on its path, so the inset of half a pixel keeps the whole stroke
    // inside the widget and on full pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

QWidget *aiErrorBox(const QString &message, QWidget *parent)
{
    // The same orange as aiWarningOrange; an alpha of 31 out of 255 is about 12 %.
    auto *box = new AiGround([](const DeskColors &) { return qRgba(0xFF, 0x9F, 0x0A, 31); }, {}, 10, parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = u"warn"_s, .size = 15, .color = aiWarningOrange}, box),
                   0, Qt::AlignTop);
    auto *text = aiPlainLabel(
        message, 12.5, QFont::Normal, [](const DeskColors &c) { return c.text; }, box);
    // Undoes aiPlainLabel's ban on interaction, so that the message can be selected and copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    return box;
}

QWidget *aiCaret(QWidget *parent)
{
    auto *caret = new CaretBar(parent);
    Pulse::attach(caret, true);
    return caret;
}

QWidget *aiCaretAfter(QLabel *text)
{
    QWidget *caret = aiCaret(text);
    caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The caret owns the placer, and the label owns the caret, so the captured pointers stay valid
    // as long as the placer exists.
    new CaretPlacer(text, caret, [text, caret] { return endOfLabel(text, caret->width(), caret->height()); });
    return caret;
}

QWidget *aiCaretAfter(QTextEdit *text)
{
    // The caret belongs to the viewport because cursorRect() answers in viewport coordinates.
    QWidget *caret = aiCaret(text->viewport());
    caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    new CaretPlacer(text->viewport(), caret, [text, caret] {
        // A separate cursor finds the end without moving the editor's own cursor or selection.
        QTextCursor end(text->document());
        end.movePosition(QTextCursor::End);
        const QRect at = text->cursorRect(end);
        return QPoint(at.right() + 2, at.center().y() - caret->height() / 2);
    });
    return caret;
}

QWidget *aiSparkleTile(int edge, double iconSize, QWidget *parent)
{
    // The corner radius follows the size: an edge of 30 gives 7.5, and 44 gives 11.
    auto *tile = new AiGround([](const DeskColors &c) { return c.accentSoft(); }, {}, edge / 4.0, parent);
    tile->setFixedSize(edge, edge);
    auto *centre = new QHBoxLayout(tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(
        new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = iconSize, .color = desk(parent).accent},
                     tile),
        0, Qt::AlignCenter);
    return tile;
}

} // namespace kestrovale
