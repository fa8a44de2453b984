#include "kestrovale/library_view/delete_collection_dialog.h"

#include "end_aligned_wrap_layout.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double cardWidth = 400;
constexpr QRgb destructiveRed = 0xFFFF453A;

QLabel *textLine(const QString &text, double size, QFont::Weight weight, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    setLogicalPixelSize(font, size);
    font.setWeight(weight);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

QWidget *deleteCollectionCard(QWidget *context, const QString &name, const DeskModalRoute<bool> &route)
{
    const DeskColors &colors = desk(context);
    const l10n::AppLocalizations &texts = l10n::l10n(context);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("delete-collection"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);
    column->addWidget(textLine(texts.collectionDeleteTitle(), 15, QFont::DemiBold, colors.text, content));
    column->addSpacing(8);
    column->addWidget(textLine(texts.collectionDeleteMessage(name), 13, QFont::Normal, colors.text2,
                               content));
    column->addSpacing(16);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    auto *cancel = new DeskButton(
        texts.cancel(), [route] { route.close(false); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, content);
    auto *confirm = new DeskButton(
        texts.collectionDelete(), [route] { route.close(true); },
        DeskButtonOptions{.kind = DeskButtonKind::filled,
                          .size = DeskButtonSize::md,
                          .color = destructiveRed},
        content);
    confirm->setObjectName(deleteCollectionYesKey.toString());
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    content->setFixedWidth(int(cardWidth));
    return new DeskModalCard(content, cardWidth);
}

} // namespace

QCoro::Task<bool> showDeleteCollectionDialog(QWidget *context, QString collectionName)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, collectionName](const DeskModalRoute<bool> &route) {
            return deleteCollectionCard(context, collectionName, route);
        },
        [answer](std::optional<bool> confirmed) { answer->complete(confirmed.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
