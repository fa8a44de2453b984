/*
 * Shows one block of the script beside its version, with the mark, the buttons and the seam bar
 * that its state calls for. The constructor creates all the widgets once, and present then fills
 * them from a view and takes the actions to call, so one row can serve different blocks in turn.
 * The widget handlers look the actions up in m_actions when they fire, so they follow the latest
 * present and do nothing after release. The row keeps the view only for the press on its number.
 */
#include "versions_row.h"

#include "versions_cell.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"
#include "versions_seam.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_view_rules.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

// Fixed widths keep the number and mark columns in line from row to row, whatever text they hold.
constexpr int numberWidth = 36;
constexpr int markWidth = 28;

QString markTooltip(const l10n::AppLocalizations &texts, VersionMark::Kind mark)
{
    switch (mark) {
    case VersionMark::missing:
        return texts.versionMarkMissing();
    case VersionMark::stale:
        return texts.versionMarkStale();
    case VersionMark::machine:
        return texts.versionMarkMachine();
    case VersionMark::none:
        break;
    }
    // An empty text means that no tooltip appears.
    return {};
}

QRgb markColor(const DeskColors &colors, VersionMark::Kind mark)
{
    switch (mark) {
    case VersionMark::stale:
        return colors.ink(versionsOrange);
    case VersionMark::machine:
        return colors.ink(versionsPurple);
    // A missing mark shares the neutral colour with the case of no mark; only stale and machine
    // have a colour of their own.
    default:
        return colors.text2;
    }
}

} // namespace

VersionsRow::VersionsRow(QWidget *parent) : QWidget(parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    m_number = new DeskInkLabel(
        QString(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text3; }, this);
    m_number->setFixedWidth(numberWidth);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_original = new DeskInkLabel(
        QString(), 14, QFont::Normal, [](const DeskColors &c) { return c.text; }, this);
    m_original->setWordWrap(true);
    m_original->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_original->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_mark = new DeskInkLabel(
        QString(), 15, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this);
    m_mark->setFixedWidth(markWidth);
    m_mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_cellColumn = new QWidget(this);
    m_cellColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cell = new VersionsCell(m_cellColumn);
    m_cell->setHint(texts.versionMarkMissing());
    m_cell->setClearTooltip(texts.versionClearBlock());
    // Each action is optional, so it is tested before the call. Reading m_actions here, rather
    // than capturing one action, lets present replace them without wiring the cell again.
    m_cell->onChanged = [this](const QString &text) {
        if (m_actions.changed)
            m_actions.changed(text);
    };
    m_cell->onClear = [this] {
        if (m_actions.cleared)
            m_actions.cleared();
    };
    m_cell->onFocus = [this](bool focused) {
        if (m_actions.focused)
            m_actions.focused(focused);
    };

    m_staleLine = new QWidget(m_cellColumn);
    auto *staleLayout = new QHBoxLayout(m_staleLine);
    staleLayout->setContentsMargins(0, 0, 0, 0);
    staleLayout->setSpacing(8);
    staleLayout->addWidget(new DeskInkLabel(
        texts.versionMarkStale(), 12, QFont::Normal,
        [](const DeskColors &c) { return c.ink(versionsOrange); }, m_staleLine));
    m_keep = new DeskButton(
        texts.versionKeep(), [this] { m_actions.keep ? m_actions.keep() : void(); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, m_staleLine);
    staleLayout->addWidget(m_keep);
    m_translateAgain = new DeskButton(
        texts.versionTranslateAgain(), [this] { m_actions.translate ? m_actions.translate() : void(); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = QStringLiteral("sparkle")},
        m_staleLine);
    staleLayout->addWidget(m_translateAgain);
    staleLayout->addStretch(1);

    m_translate = new DeskButton(
        texts.versionTranslate(), [this] { m_actions.translate ? m_actions.translate() : void(); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = QStringLiteral("sparkle")},
        m_cellColumn);
    m_writing = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.ink(versionsPurple); },
        m_cellColumn);
    m_writing->setWordWrap(true);
    // The italic is set on a copy of the label's current font, which keeps the size and weight
    // given above.
    QFont italic = m_writing->font();
    italic.setItalic(true);
    m_writing->setFont(italic);

    m_accept = new DeskButton(
        texts.versionAccept(), [this] { m_actions.accept ? m_actions.accept() : void(); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = QStringLiteral("check")},
        m_cellColumn);
    m_moveUp = new DeskButton(
        texts.versionMoveUp(), [this] { m_actions.moveUp ? m_actions.moveUp() : void(); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, m_cellColumn);

    auto *column = new QVBoxLayout(m_cellColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_cell);
    column->addWidget(m_writing);
    column->addWidget(m_staleLine);
    // Left alignment keeps the buttons at their natural width; without it the column would stretch
    // them.
    column->addWidget(m_translate, 0, Qt::AlignLeft);
    column->addWidget(m_accept, 0, Qt::AlignLeft);
    column->addWidget(m_moveUp, 0, Qt::AlignLeft);

    m_seam = new VersionsSeam(this);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(m_number, 0, Qt::AlignTop);
    // The original and the cell column share the spare width equally. In a row 700 wide, the right
    // margin takes 12, three gaps 36 and the fixed columns 64, which leaves 588, or 294 each.
    line->addWidget(m_original, 1);
    line->addWidget(m_mark, 0, Qt::AlignTop);
    line->addWidget(m_cellColumn, 1);
    auto *outer = new QVBoxLayout(this);
    // The bottom pixel is left free for the divider that paintEvent draws.
    outer->setContentsMargins(0, 0, 0, 1);
    outer->setSpacing(0);
    outer->addLayout(line);
    outer->addWidget(m_seam);
}

// Sets every part again, including what must be hidden, because the row may still carry the state
// of another block. Object names follow the index, so they are renewed too.
void VersionsRow::present(const VersionsRowView &view, VersionsRowActions actions)
{
    m_view = view;
    m_actions = std::move(actions);
    setObjectName(view.key);
    m_number->setObjectName(VersionsKeys::number(view.index));
    // The index counts from zero, the shown number from one: index 0 reads "1".
    m_number->setText(QString::number(view.index + 1));
    m_number->setWeight(view.seamRow ? QFont::Bold : QFont::Normal);
    m_number->setRole(view.seamRow
                          ? DeskInkLabel::Role([](const DeskColors &c) { return c.ink(versionsOrange); })
                          : DeskInkLabel::Role([](const DeskColors &c) { return c.text3; }));
    m_number->setCursor(view.aligning ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_original->setText(view.original);

    const VersionMark::Kind mark = view.mark.value_or(VersionMark::none);
    m_mark->setObjectName(VersionsKeys::mark(view.index));
    m_mark->setText(versionMarkSymbol(mark));
    m_mark->setToolTip(markTooltip(l10n::l10n(this), mark));
    // The mark is captured by value because the label keeps this function and may call it again
    // for a new palette.
    m_mark->setRole([mark](const DeskColors &c) { return markColor(c, mark); });
    // This must come after the normal mark is set, as it overrides both its symbol and its colour.
    if (view.pending) {
        // Waiting for its answer: a faint sparkle in place of the mark.
        m_mark->setText(QStringLiteral("✦"));
        m_mark->setRole([](const DeskColors &c) {
            const QRgb ink = c.ink(versionsPurple);
            // An alpha of 102 out of 255 makes the purple 40 percent opaque.
            return qRgba(qRed(ink), qGreen(ink), qBlue(ink), 102);
        });
    }

    // A hidden column leaves the layout, so the original text takes over its width. The parts
    // inside also test hasCell for their own visibility.
    m_cellColumn->setVisible(view.hasCell);
    m_cell->setFieldKey(view.cellKey, VersionsKeys::clear(view.index));
    m_cell->present(view.cellText, view.seamRow);
    m_keep->setObjectName(VersionsKeys::keep(view.index));
    m_staleLine->setVisible(view.hasCell && view.stale);
    m_accept->setObjectName(VersionsKeys::accept(view.index));
    m_accept->setVisible(view.hasCell && view.machine);
    m_writing->setObjectName(VersionsKeys::writing(view.index));
    m_writing->setVisible(view.hasCell && view.writing.has_value());
    m_writing->setText(view.writing.value_or(QString()));
    m_translate->setObjectName(VersionsKeys::translateBlock(view.index));
    // Offered only for a block whose mark is missing and which is not already waiting for an
    // answer. A stale block gets its button in the stale line instead.
    m_translate->setVisible(view.hasCell && view.translatable && !view.pending
                            && view.mark == VersionMark::missing);
    m_translate->setDisabledState(view.running);
    m_translateAgain->setObjectName(VersionsKeys::translateAgain(view.index));
    // The stale line is the parent of this button, so it appears only when that line is visible as
    // well.
    m_translateAgain->setVisible(view.translatable);
    m_translateAgain->setDisabledState(view.running);
    m_moveUp->setObjectName(VersionsKeys::moveUp(view.index));
    m_moveUp->setVisible(view.hasCell && view.moveUp);
    m_seam->setVisible(view.seamBar);
    // A hidden seam gives up its names, so a search by object name does not find the bar of an
    // earlier block here.
    if (view.seamBar)
        m_seam->present(view.index, view.canSplit, m_actions.split, m_actions.join, m_actions.moveDown);
    else
        m_seam->unname();
}

// Detaches the row from its block: callbacks are dropped, and the names of the row and all its
// descendants are cleared so that lookups no longer find them. Texts and visibility stay as they
// were until the next present.
void VersionsRow::release()
{
    m_actions = {};
    setObjectName(QString());
    for (QWidget *child : findChildren<QWidget *>())
        child->setObjectName(QString());
}

// The texts wrap, so a narrower row needs more height. The layout's answer includes the margins
// and the pixel for the divider.
int VersionsRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void VersionsRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The last pixel row is at height() - 1: in a row 60 high the line lies at y = 59.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(desk(this).line));
}

void VersionsRow::mousePressEvent(QMouseEvent *event)
{
    // The number is a direct child, so its geometry and the event position share the row's
    // coordinates. After release numberTapped is empty, and the press goes to the base class even
    // if the old view was aligning.
    if (m_view.aligning && m_number->geometry().contains(event->position().toPoint())
        && m_actions.numberTapped) {
        m_actions.numberTapped();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace kestrovale
