#include "kestrovale/pack_ask/pack_fetch_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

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

QWidget *packFetchCard(QWidget *context, const PackFetchFacts &facts, const DeskModalRoute<bool> &route)
{
    const DeskColors &colors = desk(context);
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    const int sizeMb = int(facts.sizeMb);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pack-fetch"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);
    column->addWidget(textLine(texts.voicePackAskTitle(), 15, QFont::DemiBold, colors.text, content));
    column->addSpacing(8);
    column->addWidget(textLine(texts.voicePackAskBody(facts.languageName, sizeMb), 13, QFont::Normal,
                               colors.text2, content));
    column->addSpacing(16);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *later = new DeskButton(
        texts.askNotNow(), [route] { route.close(false); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, content);
    auto *download = new DeskButton(
        texts.packNeededDownload(sizeMb), [route] { route.close(true); },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, content);
    download->setObjectName(packFetchYesKey.toString());
    buttons->addWidget(later);
    buttons->addWidget(download);
    column->addLayout(buttons);

    content->setFixedWidth(int(packFetchCardWidth));
    return new DeskModalCard(content, packFetchCardWidth);
}

} // namespace

QCoro::Task<bool> showPackFetchCard(QWidget *context, PackFetchFacts facts)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, facts](const DeskModalRoute<bool> &route) { return packFetchCard(context, facts, route); },
        [answer](std::optional<bool> download) { answer->complete(download.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
