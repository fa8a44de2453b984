/*
 * Builds a small modal card with a title, a wrapped explanation and one button that closes it. The
 * closing answer is an empty type and the callback ignores it, so the caller learns nothing from
 * how the card was closed.
 */
#include "versions_ai_help_card.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double cardWidth = 420;

struct Seen {};

} // namespace

DeskModalOverlay *showVersionsAiHelp(QWidget *context)
{
    return showDeskModal<Seen>(
        context,
        [context](const DeskModalRoute<Seen> &route) -> QWidget * {
            // Looked up first because it serves as the parent of the content and the card and as
            // the widget the texts are looked up through.
            QWidget *host = deskModalHost(context);
            const l10n::AppLocalizations &texts = l10n::l10n(host);
            auto *content = new QWidget(host);
            content->setObjectName(VersionsKeys::aiHelpCard.toString());
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(22, 20, 22, 18);
            layout->setSpacing(10);
            layout->addWidget(new DeskInkLabel(
                texts.aiWhereRuns(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; },
                content));
            auto *body = new DeskInkLabel(
                texts.aiHelpBody(), 13.5, QFont::Normal, [](const DeskColors &c) { return c.text2; },
                content);
            // The card's width is fixed, so a long translation has to grow downwards; without
            // wrapping the text would stay on one line.
            body->setWordWrap(true);
            layout->addWidget(body);
            auto *buttons = new QHBoxLayout;
            // The stretch takes the free width and pushes the button to the trailing edge.
            buttons->addStretch(1);
            // The route is captured by copy because the button is pressed long after this builder
            // has returned.
            auto *done = new DeskButton(
                texts.actionDone(), [route] { route.close(Seen{}); }, {.kind = DeskButtonKind::filled},
                content);
            done->setObjectName(VersionsKeys::aiHelpDone.toString());
            buttons->addWidget(done);
            layout->addSpacing(4);
            layout->addLayout(buttons);
            // No height is given, unlike the editor's own card, since the length of the text
            // differs by language.
            return new DeskModalCard(content, cardWidth, std::nullopt, host);
        },
        [](std::optional<Seen>) {});
}

} // namespace kestrovale
