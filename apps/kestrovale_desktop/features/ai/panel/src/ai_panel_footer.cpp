/*
 * Lays out the suggestion chips, the refine line and the composer, and copies the model's state
 * into them on `refresh`. Typing and clicks go straight to the model. The footer listens to none
 * of the model's signals, so its owner must call `refresh` after a change. It remembers the chips
 * it last showed, which spares their widgets when a refresh brings the same list, as one caused by
 * typing may.
 */
#include "ai_panel_footer.h"

#include "ai_composer.h"
#include "ai_panel_parts.h"
#include "ai_panel_texts.h"
#include "ai_panel_thread.h"

#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

AiPanelFooter::AiPanelFooter(AiPanelModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_chips(new QWidget(this)), m_refineLine(new QWidget(this))
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    AiPanelModel *to = &model;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 14);
    column->setSpacing(8);

    // The layout installs itself on `m_chips`; `rebuildChips` later finds it there through
    // `layout()`.
    new FlowLayout(m_chips, 6);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chips);

    m_refineLine->setObjectName(aiRefineLineKey.toString());
    auto *refine = new QHBoxLayout(m_refineLine);
    refine->setContentsMargins(4, 0, 0, 0);
    refine->setSpacing(6);
    refine->addWidget(new DeskIcon(DeskIconSpec{.name = u"pen"_s, .size = 13, .color = desk(parent).accent},
                                   m_refineLine));
    auto *refineLabel = aiPlainLabel(
        texts.aiRefine(), 12, QFont::DemiBold, [](const DeskColors &c) { return c.ink(c.accent); },
        m_refineLine);
    refineLabel->setWordWrap(false);
    refine->addWidget(refineLabel);
    refine->addStretch(1);
    auto *end = new DeskIconButton(
        u"close"_s, [to] { to->endRefine(); }, DeskIconButtonOptions{.iconSize = 12, .boxSize = 22},
        m_refineLine);
    end->setObjectName(aiRefineEndKey.toString());
    refine->addWidget(end);
    column->addWidget(m_refineLine);

    m_composer = new AiComposer([to](const QString &text) { to->setComposer(text); }, [to] { to->submit(); },
                                this);
    column->addWidget(m_composer);
    // Brings chips, refine line and composer to the model's state before the footer is first
    // shown.
    refresh();
}

void AiPanelFooter::refresh()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const QList<AiChip> chips = m_model.chips();
    // The flag makes the first call build even if the model's list equals the still empty
    // remembered one.
    if (!m_chipsMade || chips != m_shownChips)
        rebuildChips();
    // A hidden row takes no height and no spacing in the column, unlike an empty visible one.
    m_chips->setVisible(!chips.isEmpty());
    const bool refining = m_model.refining().has_value();
    m_refineLine->setVisible(refining);
    m_composer->setRefining(refining, refining ? texts.aiRefinePlaceholder() : texts.aiComposerPlaceholder());
    m_composer->setText(m_model.composer());
}

void AiPanelFooter::rebuildChips()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_shownChips = m_model.chips();
    m_chipsMade = true;
    QLayout *flow = m_chips->layout();
    // `takeAt` hands the item over, so it is deleted here. Deleting an item does not delete its
    // widget, which is why the widget is discarded separately. Taking index 0 each time empties
    // the layout, as the rest move up.
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (item->widget())
            aiDiscard(item->widget());
        delete item;
    }
    AiPanelModel *to = &m_model;
    for (const AiChip &chip : m_shownChips) {
        const QString label = aiChipLabel(texts, chip.kind);
        // The handler copies the chip and its label: `chip` refers into `m_shownChips`, which the
        // next rebuild replaces. The label goes along so that the model gets the very words the
        // user tapped.
        auto *made = new DeskChip(
            label, false, [to, chip, label] { to->tapChip(chip, label); }, aiChipIcon(chip.kind), m_chips);
        made->setObjectName(aiChipKey(chip.kind));
        flow->addWidget(made);
    }
}

} // namespace kestrovale
