/*
 * Asks in a modal card how a new text should begin, then runs the matching action. chooseNewText
 * awaits showNewTextChooser, which opens an overlay filled by chooserCard. A tapped row closes the
 * route with its choice, the close callback completes a shared one-shot, and the waiting coroutine
 * resumes with the answer. An absent choice means that the chooser was left, and nothing runs.
 */
#include "kestrovale/library_view/new_text_chooser.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double cardWidth = 380;

/// The accent square of a row with its white icon.
class ChoiceIcon final : public QWidget
{
public:
    ChoiceIcon(QString icon, QWidget *parent) : QWidget(parent), m_icon(std::move(icon))
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).accentFill()));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // (30 - 16) / 2 = 7 centres the icon in the square.
        paintCardIcon(painter, m_icon, QPointF(7, 7), 16, 0xFFFFFFFF);
    }

private:
    QString m_icon;
};

// The colour is stored in the label's palette, so it is the one in force when the card was built.
QLabel *line(const QString &text, double size, QFont::Weight weight, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(cardFont(label->font(), size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

struct RowTexts {
    QString label;
    QString second;
};

// Blank and link come without a second text. Whether a second line is shown is decided by the
// row's hasSecondLine, not by an empty string here, so the two have to agree.
RowTexts textsOf(const l10n::AppLocalizations &texts, NewTextChoice choice, bool writeOnDevice)
{
    switch (choice) {
    case NewTextChoice::blank:
        return {texts.newScriptSub(), {}};
    case NewTextChoice::dictate:
        return {texts.newScriptDictate(), texts.newScriptDictateSub()};
    case NewTextChoice::write:
        return {texts.newScriptWrite(),
                writeOnDevice ? texts.newScriptWriteSub() : texts.newScriptWriteSubCloud()};
    case NewTextChoice::import:
        return {texts.newScriptFromFile(), texts.newScriptFromFileSub()};
    case NewTextChoice::link:
        return {texts.sourceFilesLink(), {}};
    }
    return {};
}

QWidget *chooserCard(QWidget *context, bool canDictate, bool canWrite, bool writeOnDevice,
                     const DeskModalRoute<NewTextChoice> &route)
{
    const DeskColors &colors = desk(context);
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("new-text-chooser"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 18, 14, 12);
    column->setSpacing(2);
    QLabel *title = line(texts.newScript(), 17, QFont::Bold, colors.text, content);
    title->setContentsMargins(8, 0, 8, 8);
    column->addWidget(title);
    // The row height follows the user's text scale: a factor of 1.25 passes 17.5 instead of 14.
    const double scaledFourteen = 14 * TextScale::factor();
    for (const NewTextRow &row : newTextRows(canDictate, canWrite)) {
        const RowTexts words = textsOf(texts, row.choice, writeOnDevice);
        auto *inner = new QWidget;
        auto *rowLayout = new QHBoxLayout(inner);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(new ChoiceIcon(row.icon.toString(), inner));
        auto *labels = new QVBoxLayout;
        labels->setSpacing(1);
        labels->addWidget(line(words.label, 13.5, QFont::DemiBold, colors.text, inner));
        if (row.hasSecondLine)
            labels->addWidget(line(words.second, 12, QFont::Normal, colors.text3, inner));
        rowLayout->addLayout(labels, 1);
        const NewTextChoice choice = row.choice;
        // The tap handler holds its own copies of the route and the choice, since the loop
        // variable and the reference parameter are gone by the time a row is tapped.
        auto *hover = new HoverRow(
            inner,
            HoverRowOptions{.onTap = [route, choice] { route.close(choice); },
                            .selected = false,
                            .height = int(newTextRowHeight(row.hasSecondLine, scaledFourteen)),
                            .radius = 10,
                            .insets = QMargins(8, 0, 8, 0)},
            content);
        hover->setObjectName(row.key.toString());
        column->addWidget(hover);
    }
    content->setFixedWidth(int(cardWidth));
    return new DeskModalCard(content, cardWidth);
}

} // namespace

QCoro::Task<std::optional<NewTextChoice>> showNewTextChooser(QWidget *context, bool canDictate, bool canWrite,
                                                             bool writeOnDevice)
{
    // Answered from the event loop, once the row has finished its press; a
    // layer that goes without closing (its window went) answers none.
    const auto answer = QueuedOneShot<std::optional<NewTextChoice>>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<NewTextChoice>(
        context,
        [context, canDictate, canWrite, writeOnDevice](const DeskModalRoute<NewTextChoice> &route) {
            return chooserCard(context, canDictate, canWrite, writeOnDevice, route);
        },
        [answer](std::optional<NewTextChoice> choice) { answer->complete(choice); });
    // The overlay can also be destroyed after an ordinary close, so the answer may be completed
    // twice and the first one has to count. The lambda's copy keeps the one-shot alive until then.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

// Both parameters are taken by value because the coroutine outlives the call that started it; the
// QPointer turns null if the widget is destroyed while the chooser is open.
QCoro::Task<void> chooseNewText(QPointer<QWidget> context, NewTextActions actions)
{
    if (!context)
        co_return;
    // Dictate and write are offered only when their actions are set. The other three choices have
    // no such flag, which is why run is tested below.
    const auto asking = showNewTextChooser(context, bool(actions.dictate), bool(actions.write),
                                           actions.writeOnDevice);
    const std::optional<NewTextChoice> choice = co_await asking;
    // The choice is dropped when the widget was destroyed or hidden in the meantime.
    if (!choice || !context || !context->isVisible())
        co_return;
    std::function<QCoro::Task<void>()> run;
    switch (*choice) {
    case NewTextChoice::blank:
        run = actions.blank;
        break;
    case NewTextChoice::dictate:
        run = actions.dictate;
        break;
    case NewTextChoice::write:
        run = actions.write;
        break;
    case NewTextChoice::import:
        run = actions.import;
        break;
    case NewTextChoice::link:
        run = actions.link;
        break;
    }
    if (!run)
        co_return;
    // run stays in this frame until the wait ends. A coroutine lambda reads its captures from the
    // function object, not from its own frame, so the object must outlive the task.
    const auto running = run();
    co_await running;
}

} // namespace kestrovale
