/*
 * Shows the languages as a scrolling column of rows with a check on the current one, and hands
 * back the code that was tapped or none when the header's close is used. The list itself stores no
 * choice: each row carries its code in its callback. The modal function at the end turns that
 * answer into the closing of the card, and its result reaches the caller's callback.
 */
#include "kestrovale/dictation_view/dictation_language_list.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "dictation_language_name.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/dictation_view/dictation_list_header.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 420;
// Share of the host's height given to the card: a host 900 high gets a card of 720, and longer
// lists scroll inside it.
constexpr double heightShare = 0.8;

/// The check of the current row keeps the accent of the palette in force.
class AccentCheck final : public DeskIcon
{
public:
    // Only the icon and its size are fixed here; the colour is set at each paint.
    explicit AccentCheck(QWidget *parent) : DeskIcon(u"check"_s, 16, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        setColor(desk(this).accent);
        DeskIcon::paintEvent(event);
    }
};

} // namespace

DictationLanguageList::DictationLanguageList(const QStringList &languages, const QString &current,
                                             std::function<void(std::optional<QString>)> onClose,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"dictation-language-list"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Closing from the header answers with no code, which a caller can tell apart from tapping the
    // current language.
    column->addWidget(new DictationListHeader(
        l10n::l10n(this).dictationLanguage(), [onClose] { onClose(std::nullopt); }, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the rows' widget take the width of the viewport, so with the horizontal bar off the
    // rows fit the card.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *rows = new QWidget(scroll);
    auto *list = new QVBoxLayout(rows);
    list->setContentsMargins(10, 4, 10, 12);
    list->setSpacing(2);
    for (const QString &code : languages) {
        auto *inside = new QWidget(rows);
        auto *line = new QHBoxLayout(inside);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new DeskInkLabel(
                            dictationLanguageName(code), 14, QFont::Normal,
                            [](const DeskColors &c) { return c.text; }, inside),
                        1, Qt::AlignVCenter);
        const bool selected = code == current;
        if (selected)
            line->addWidget(new AccentCheck(inside), 0, Qt::AlignVCenter);
        // Each row holds its own copies of the callback and the code. The current language can be
        // tapped like the others and hands back its own code.
        auto *row = new HoverRow(inside,
                                 {.onTap = [onClose, code] { onClose(code); },
                                  .selected = selected,
                                  .height = rowHeight,
                                  .insets = QMargins(12, 0, 12, 0)},
                                 rows);
        // The object name is the key by which row() finds this widget again, so the prefix must
        // stay the same in both places.
        row->setObjectName(u"dictation-language-"_s + code);
        row->setAccessibleName(dictationLanguageName(code));
        list->addWidget(row);
    }
    // With few languages the rows' widget is stretched to the viewport's height; the spare room
    // gathers here and the rows stay at the top.
    list->addStretch(1);
    // Has to come before the background is switched off below, because setWidget() switches
    // filling on.
    scroll->setWidget(rows);
    // The area fills its widget by default; the rows stand on the card.
    rows->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// Null when the code is not among the languages listed.
HoverRow *DictationLanguageList::row(const QString &code) const
{
    return findChild<HoverRow *>(u"dictation-language-"_s + code);
}

DeskModalOverlay *showDictationLanguageList(QWidget *context, const QStringList &languages,
                                            const QString &current,
                                            std::function<void(std::optional<QString>)> onChosen)
{
    return showDeskModal<QString>(
        context,
        [context, languages, current](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *list = new DictationLanguageList(
                languages, current,
                [route](std::optional<QString> code) {
                    // A code closes the modal with a value, and none dismisses it without one.
                    if (code)
                        route.close(*code);
                    else
                        route.dismiss();
                },
                host);
            // The height is worked out once, when the card is built, from the host's height at
            // that moment.
            auto *card = new DeskModalCard(list, cardWidth, host->height() * heightShare, host);
            card->setObjectName(u"dictation-language-card"_s);
            return card;
        },
        std::move(onChosen));
}

} // namespace kestrovale
