/*
 * Builds the relay warning in one of two forms, chosen once at construction: a single apply
 * button, or a restart question with cancel and confirm. The widget never switches form by itself;
 * its buttons only report through the callbacks, and the owner has to build a new notice with the
 * other flag. A restart therefore takes two steps, apply and then confirm.
 */
#include "relay_exposed_notice.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

RelayExposedNotice::RelayExposedNotice(bool confirming, RelayExposedNoticeActions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"sharing-relay-exposed"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    // The text takes its amber through the theme's ink, while the icon and the coloured buttons
    // use the constant as it is.
    const ColorRole amberInk = [](const DeskColors &c) { return c.ink(amber); };

    auto *warning = new QHBoxLayout;
    warning->setSpacing(8);
    // Aligned to the top so that the icon stays beside the first line when the text is taller than
    // it.
    warning->addWidget(new ThemedIcon(
                           u"warn"_s, 14, [](const DeskColors &) { return amber; }, this),
                       0, Qt::AlignTop);
    QLabel *pending = themedText(texts.sharingInternetPending(), 12, QFont::Normal, amberInk, this);
    pending->setObjectName(u"sharing-relay-pending"_s);
    warning->addWidget(pending, 1);
    column->addLayout(warning);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (!confirming) {
        buttons->addStretch(1);
        // Copies the callback into the handler, because the actions parameter is gone by the time
        // of a click. The callback must be set: calling an empty std::function throws.
        auto *apply = new DeskButton(
            texts.sharingInternetApplyNow(), [set = actions.setConfirming] { set(true); },
            {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"wifi"_s, .color = amber},
            this);
        apply->setObjectName(u"sharing-apply-now"_s);
        buttons->addWidget(apply);
    } else {
        QLabel *question = themedText(
            texts.sharingInternetRestartConfirm(), 12, QFont::Normal,
            [](const DeskColors &c) { return c.text2; }, this);
        question->setObjectName(u"sharing-restart-question"_s);
        // Goes into the column before the button row, which is added after the branch, so the
        // question stands between the warning and its buttons.
        column->addWidget(question);
        buttons->addStretch(1);
        auto *cancel = new DeskButton(
            texts.cancel(), [set = actions.setConfirming] { set(false); },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, this);
        cancel->setObjectName(u"sharing-restart-cancel"_s);
        buttons->addWidget(cancel);
        auto *restart = new DeskButton(
            texts.sharingInternetRestartConfirmAction(), actions.restart,
            {.kind = DeskButtonKind::filled, .size = DeskButtonSize::sm, .color = amber}, this);
        restart->setObjectName(u"sharing-restart"_s);
        buttons->addWidget(restart);
    }
    column->addLayout(buttons);
}

} // namespace kestrovale
