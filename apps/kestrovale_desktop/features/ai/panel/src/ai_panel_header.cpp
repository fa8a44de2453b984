/*
 * Builds the strip at the top of the open panel and the model menu that unfolds beneath it. Both
 * are views over one AiPanelModel: a tap calls toggleMenu, selectModel or requestOpen on the
 * model, and the widgets read the outcome back in refresh(). Nothing here subscribes to the model,
 * so the owner has to call refresh() after a change. The header passes refresh() on to its chip,
 * while the menu compares the model with what it last drew and rebuilds its rows on a difference.
 */
#include "ai_panel_header.h"

#include "ai_panel_parts.h"
#include "ai_panel_thread.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

/// The chosen model's name, cut with an ellipsis beyond 150 pixels, and a
/// chevron that points up while the menu is open; a tap opens or closes it.
class AiModelChip : public DeskControl
{
public:
    // Limits the text alone; margins, spacing and the 12-pixel chevron add 8 + 4 + 12 + 6 = 30
    // around it.
    static constexpr int nameMaxWidth = 150;

    // Leaves the name empty: the header's constructor ends in refresh(), which fills it in.
    AiModelChip(AiPanelModel &model, QWidget *parent) : DeskControl(parent), m_model(model)
    {
        setObjectName(aiModelChipKey.toString());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 3, 6, 3);
        row->setSpacing(4);
        m_name = aiPlainLabel(
            QString(), 12, QFont::Medium, [](const DeskColors &c) { return c.text2; }, this);
        // aiPlainLabel turns wrapping on; left on, a name with spaces could break onto a second
        // line.
        m_name->setWordWrap(false);
        row->addWidget(m_name);
        m_chevron = new DeskIcon(DeskIconSpec{.name = u"chevronDown"_s, .size = 12}, this);
        row->addWidget(m_chevron);
        DeskTooltip::attach(this, l10n::l10n(parent).aiModelPick());
    }

    void refresh()
    {
        // The chosen model is optional. Without one the name is empty, and the header hides the
        // chip.
        const QString name = m_model.model() ? m_model.model()->name : QString();
        // Measured in the label's own font, so the cut matches what is drawn; a name of 150 pixels
        // or less stays whole.
        m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, nameMaxWidth));
        m_name->setToolTip(QString());
        m_chevron->setName(m_model.menuOpen() ? u"chevronUp"_s : u"chevronDown"_s);
        m_chevron->setColor(desk(this).text3);
    }

    /// The full name, for tests: the label shows it cut.
    QString shownName() const { return m_name->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The condition covers both tests, since || binds tighter than ?:, so the chip stays
        // highlighted while its menu is open even after the pointer has left.
        painter.setBrush(QColor::fromRgba(isHovered() || m_model.menuOpen() ? colors.hover : colors.fill3));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }

    // Changes the model alone; the chevron and the menu follow at the next refresh().
    void tapped(QPointF) override { m_model.toggleMenu(); }

private:
    AiPanelModel &m_model;
    DeskInkLabel *m_name;
    DeskIcon *m_chevron;
};

AiPanelHeader::AiPanelHeader(AiPanelModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_chip(new AiModelChip(model, this))
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    setFixedHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = 16, .color = colors.accent},
                                this));
    auto *title = aiPlainLabel(
        texts.aiAssistantTitle(), 14, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this);
    title->setWordWrap(false);
    row->addWidget(title);
    // The stretch takes the spare width, so the collapse button stays at the right edge whether or
    // not the chip is visible.
    row->addStretch(1);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    // The lambda copies this pointer and does not depend on the constructor's parameter; the model
    // itself has to outlive the button.
    AiPanelModel *to = &model;
    auto *collapse = new DeskIconButton(
        u"panelRight"_s, [to] { to->requestOpen(false); },
        DeskIconButtonOptions{.tooltip = texts.aiCollapse(), .iconSize = 16}, this);
    collapse->setObjectName(aiCollapseKey.toString());
    row->addWidget(collapse);
    refresh();
}

void AiPanelHeader::refresh()
{
    // Both conditions are needed: with a chosen model but no offered ones, a tap would open a menu
    // that AiModelMenu::refresh() keeps hidden.
    m_chip->setVisible(!m_model.models().isEmpty() && m_model.model().has_value());
    m_chip->refresh();
}

// Nests the layers from the outside in: margins, card, scroll area, then m_rows. rebuild() later
// replaces just the rows inside m_rows and leaves the layers around it alone.
AiModelMenu::AiModelMenu(AiPanelModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(aiModelMenuKey.toString());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 0, 12, 8);
    auto *card = new AiGround([](const DeskColors &c) { return c.panel; },
                              [](const DeskColors &c) { return c.hairline; }, 10, this);
    outer->addWidget(card);
    auto *inCard = new QVBoxLayout(card);
    // The 4 pixels above and below the scroll area are the 8 that rebuild() counts into the card's
    // height.
    inCard->setContentsMargins(4, 4, 4, 4);
    auto *scroll = m_scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_rows = new QWidget(scroll);
    m_rows->setAutoFillBackground(false);
    // Passing m_rows installs the layout on it. rebuild() casts it back with static_cast, so it
    // has to remain a QVBoxLayout.
    new QVBoxLayout(m_rows);
    m_rows->layout()->setContentsMargins(0, 0, 0, 0);
    m_rows->layout()->setSpacing(0);
    scroll->setWidget(m_rows);
    inCard->addWidget(scroll);
    refresh();
}

void AiModelMenu::refresh()
{
    const bool shown = m_model.menuOpen() && !m_model.models().isEmpty();
    setVisible(shown);
    // A closed menu skips the comparison, so its rows may be out of date while hidden; opening it
    // compares again and catches up.
    if (!shown)
        return;
    const std::optional<QString> choice = m_model.model() ? std::optional<QString>(m_model.model()->id)
                                                          : std::nullopt;
    // Choosing B instead of A leaves the list equal but changes the choice, so both are compared.
    // The first showing always rebuilds, because the remembered list is still empty and the
    // offered one is not.
    if (m_model.models() != m_shownModels || choice != m_shownChoice)
        rebuild();
}

void AiModelMenu::rebuild()
{
    m_shownModels = m_model.models();
    m_shownChoice = m_model.model() ? std::optional<QString>(m_model.model()->id) : std::nullopt;
    auto *rows = static_cast<QVBoxLayout *>(m_rows->layout());
    // takeAt() hands over the layout item but does not delete its widget, so the two are disposed
    // of separately.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (item->widget())
            aiDiscard(item->widget());
        delete item;
    }
    const int rowHeight = 32;
    for (const AiModel &offered : m_shownModels) {
        auto *inside = new QWidget;
        auto *line = new QHBoxLayout(inside);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *name = aiPlainLabel(
            offered.name, 12.5, QFont::Normal, [](const DeskColors &c) { return c.text; }, inside);
        name->setWordWrap(false);
        line->addWidget(name, 1);
        auto *check = new DeskIcon(DeskIconSpec{.name = u"check"_s, .size = 14, .color = desk(this).accent},
                                   inside);
        // An empty choice compares unequal to every id, so no row is checked then. A hidden check
        // keeps its space, which gives the names the same width in all rows.
        check->setVisible(m_shownChoice == offered.id);
        QSizePolicy keep = check->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        check->setSizePolicy(keep);
        line->addWidget(check);
        AiPanelModel *to = &m_model;
        // The tap handler holds its own copy of the model entry, so it does not depend on
        // m_shownModels, which the next rebuild replaces.
        auto *row = new HoverRow(inside,
                                 HoverRowOptions{.onTap = [to, offered] { to->selectModel(offered); },
                                                 .height = rowHeight},
                                 m_rows);
        row->setObjectName(aiModelRowKey(offered.id));
        rows->addWidget(row);
    }
    // Three models want 3 * 32 + 8 = 104, so the scroll area gets 96 and shows them all. Ten want
    // 328, are capped at 260, and scroll within 252.
    const int wanted = int(m_shownModels.size()) * rowHeight + 8;
    m_scroll->setFixedHeight(std::min(wanted, maxHeight) - 8);
}

} // namespace kestrovale
