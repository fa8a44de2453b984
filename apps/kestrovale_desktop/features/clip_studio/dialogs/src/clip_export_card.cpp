/*
 * Builds the content of the export dialog: a warning for a proxy clip, the range, the burn row and
 * the buttons. The content holds its own copy of the options, and the range control and the toggle
 * write into it and then show what it holds. That keeps the visible state and the returned choice
 * the same. The choose button closes the route with the current choice, and cancel dismisses it
 * without one.
 */
#include "clip_dialog_cards.h"
#include "clip_dialog_keys.h"
#include "clip_dialog_parts.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 400;
// Opaque as it stands; the box replaces the alpha with its own for ground and border, while the
// icon uses the colour unchanged.
constexpr QRgb amber = 0xFFFF9F0A;

/// The note that the clip is a light copy; it does not stop the export.
QWidget *proxyWarning(QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    // The ground is the amber at 12 % and the border the same amber at 40 %, with corners of
    // radius 11.
    auto *box = new ClipTintBox(amber, 0.12, 0.40, 11, parent);
    box->setObjectName(clip_dialog_keys::exportProxy);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    // Aligned to the top, so the icon stays beside the title when the body wraps onto several
    // lines.
    line->addWidget(new DeskIcon(DeskIconSpec{.name = u"cloud"_s, .size = 18, .color = amber}, box), 0,
                    Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    // The title does not use the amber directly but asks the current colours for its ink, so the
    // text colour is decided by the theme's `DeskColors`.
    words->addWidget(new DeskInkLabel(
        texts.editorExportProxyTitle(), 13, QFont::Bold, [](const DeskColors &c) { return c.ink(amber); },
        box));
    auto *body = new DeskInkLabel(
        l10n::PlatformStrings(texts).platformEditorExportProxyBody(), 12, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, box);
    body->setWordWrap(true);
    words->addWidget(body);
    // The stretch of 1 gives the words the width the icon leaves, which the wrapping body needs.
    line->addLayout(words, 1);
    return box;
}

// The dialog's state is `m_options` alone; the controls only mirror it, so a new control should
// write there and read back in the same way.
class ExportCard final : public QWidget
{
public:
    ExportCard(QWidget *parent, ClipExportOptions options, DeskModalRoute<ClipExportChoice> route)
        : QWidget(parent), m_options(options)
    {
        const l10n::AppLocalizations &texts = l10n::l10n(parent);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(22, 20, 22, 18);
        column->setSpacing(14);
        column->addWidget(new DeskInkLabel(
            texts.editorExportTitle(), 16, QFont::Bold, [](const DeskColors &c) { return c.text; }, this));
        if (m_options.proxy())
            column->addWidget(proxyWarning(this));

        // A layout of its own keeps the label 6 from its control, while the blocks of the column
        // stand 14 apart.
        auto *rangeBlock = new QVBoxLayout;
        rangeBlock->setSpacing(6);
        rangeBlock->addWidget(new SectionLabel(texts.editorExportRange(), nullptr, this));
        // The values are the ranges' numbers: plain ints compare in a QVariant.
        auto *range = new DeskSegmented<int>({{int(ExportRange::whole), texts.editorExportWhole()},
                                              {int(ExportRange::selection), texts.editorExportSelection()}},
                                             int(m_options.range()), {}, false, true, this);
        range->setObjectName(clip_dialog_keys::exportRange);
        // Without a trim there is no selection to export: the control stays on the whole clip.
        if (m_options.hasTrim())
            range->setOnChanged([this, range](int chosen) {
                // Turns the segment's number back into the range it was made from, so the segments
                // may hold only values of `ExportRange`.
                m_options.chooseRange(static_cast<ExportRange>(chosen));
                // Reads the range back instead of showing `chosen`, because the options may ignore
                // a choice.
                range->setValue(int(m_options.range()));
            });
        rangeBlock->addWidget(range);
        column->addLayout(rangeBlock);

        // The hint passed here appears only without captions; in that case the row also never
        // calls the lambda, and burning stays off.
        column->addWidget(makeClipBurnRow(this, clip_dialog_keys::exportBurnRow, clip_dialog_keys::exportBurn,
                                          m_options.hasCaptions(), m_options.burnShown(),
                                          texts.editorBurnNoCaptions(), [this](DeskToggle *toggle, bool on) {
                                              m_options.setBurn(on);
                                              toggle->setValue(m_options.burnShown());
                                          }));

        auto *buttons = new EndAlignedWrapLayout(10, 8);
        auto *cancel = new DeskButton(
            texts.cancel(), [route] { route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
        cancel->setObjectName(clip_dialog_keys::exportCancel);
        // `choice` runs at the press and not when the button is made, so it carries the last range
        // and burn flag set.
        auto *choose = new DeskButton(
            texts.editorExportChoose(), [this, route] { route.close(m_options.choice()); },
            {.kind = DeskButtonKind::filled, .icon = u"download"_s}, this);
        choose->setObjectName(clip_dialog_keys::exportChoose);
        buttons->addWidget(cancel);
        buttons->addWidget(choose);
        column->addSpacing(4);
        column->addLayout(buttons);
    }

private:
    // A copy private to this dialog: changes reach the caller only through the choice given to the
    // route, and a dismissed dialog leaves nothing behind.
    ClipExportOptions m_options;
};

} // namespace

QWidget *makeClipExportCard(QWidget *host, ClipExportOptions options, DeskModalRoute<ClipExportChoice> route)
{
    // The content is made in `host` because its texts are looked up through the parent it gets.
    // The route is moved, as this is its last use here.
    auto *card = new DeskModalCard(new ExportCard(host, options, std::move(route)), cardWidth, std::nullopt,
                                   host);
    card->setObjectName(clip_dialog_keys::exportCard);
    return card;
}

} // namespace kestrovale
