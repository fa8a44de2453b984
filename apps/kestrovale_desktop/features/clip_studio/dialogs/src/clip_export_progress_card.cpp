/*
 * Shows a running export and then its result in one card. `finish` and `fail` hand the result to
 * `ClipExportProgress`, and `rebuild` makes the whole body again from the phase found there. Only
 * the outer column, the actions and the progress outlive a rebuild, so no pointer to a label or
 * button may be kept across it. The buttons change nothing themselves: they call the actions given
 * by the owner.
 */
#include "clip_dialog_cards.h"
#include "clip_dialog_keys.h"
#include "clip_dialog_parts.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb doneGreen = 0xFF30D158;
constexpr QRgb failedRed = 0xFFFF453A;
constexpr int patchSide = 34;

/// An icon on a rounded patch of its colour at 16 %.
QWidget *markPatch(QWidget *parent, const QString &icon, QRgb color)
{
    // The border alpha of 0 leaves out the outline, so only the tinted ground is painted.
    auto *patch = new ClipTintBox(color, 0.16, 0, 9, parent);
    patch->setFixedSize(patchSide, patchSide);
    auto *centre = new QHBoxLayout(patch);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new DeskIcon(DeskIconSpec{.name = icon, .size = 18, .color = color}, patch), 0,
                      Qt::AlignCenter);
    return patch;
}

} // namespace

ClipExportProgressCard::ClipExportProgressCard(ClipExportProgressActions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(22, 20, 22, 18);
    // A new `ClipExportProgress` starts as working, so this first call builds the spinner and the
    // cancel button.
    rebuild();
}

void ClipExportProgressCard::finish(QString path, qint64 size)
{
    // After the export has ended this leaves the progress as it is, and the rebuild just shows the
    // same result again.
    m_progress.finish(std::move(path), size);
    rebuild();
}

void ClipExportProgressCard::fail(QString message)
{
    m_progress.fail(std::move(message));
    rebuild();
}

void ClipExportProgressCard::rebuild()
{
    // Deleted at once and not later, so the old body has left the column before the new one is
    // added. On the first call the pointer is null and nothing happens. The buttons live in this
    // body, so `rebuild` must not run from inside one of their handlers.
    delete m_body;
    m_body = new QWidget(this);
    m_column->addWidget(m_body);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    QString title;
    // Each phase must put its mark into `head` and set the title; a new phase also needs a case in
    // the switch for the buttons below.
    switch (m_progress.phase()) {
    case ClipExportProgress::Phase::working: {
        auto *spinner = new ClipExportSpinner(m_body);
        spinner->setObjectName(clip_dialog_keys::progressSpinner);
        head->addWidget(spinner, 0, Qt::AlignVCenter);
        title = texts.editorExporting();
        break;
    }
    case ClipExportProgress::Phase::done:
        head->addWidget(markPatch(m_body, u"checkCircle"_s, doneGreen), 0, Qt::AlignVCenter);
        title = texts.editorExportDoneTitle();
        break;
    case ClipExportProgress::Phase::failed:
        head->addWidget(markPatch(m_body, u"warn"_s, failedRed), 0, Qt::AlignVCenter);
        // An export that fails could not make its file: the import failure says so.
        title = texts.editorImportFailed();
        break;
    }
    auto *titleLabel = new DeskInkLabel(
        title, 15, QFont::Bold, [](const DeskColors &c) { return c.text; }, m_body);
    titleLabel->setObjectName(clip_dialog_keys::progressTitle);
    titleLabel->setWordWrap(true);
    words->addWidget(titleLabel);
    if (m_progress.phase() != ClipExportProgress::Phase::working) {
        const bool done = m_progress.phase() == ClipExportProgress::Phase::done;
        // A path ending in "/clip-edit.mp4" with 1572864 bytes gives "clip-edit.mp4 · 1.5 MB"; a
        // failure shows its message unchanged.
        const QString detail = done
            ? clipExportBaseName(m_progress.path()) + u" \u00B7 "_s + clipExportMegabytes(m_progress.size())
            : m_progress.message();
        // Each lambda has a type of its own; wrapping both in `Role` gives the two branches one
        // type.
        auto *detailLabel = new DeskInkLabel(
            detail, 12.5, QFont::Normal,
            done ? DeskInkLabel::Role([](const DeskColors &c) { return c.text2; })
                 : DeskInkLabel::Role([](const DeskColors &c) { return c.ink(failedRed); }),
            m_body);
        detailLabel->setObjectName(clip_dialog_keys::progressDetail);
        detailLabel->setWordWrap(true);
        // Lets the file name or the error message be selected with the mouse and copied.
        detailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        words->addWidget(detailLabel);
    }
    head->addLayout(words, 1);
    column->addLayout(head);

    auto *buttons = new EndAlignedWrapLayout(10, 8);
    // `cancel` and `close` are called without a check, so the owner must set both; calling an
    // empty `std::function` throws. Only `reveal` may be empty.
    switch (m_progress.phase()) {
    case ClipExportProgress::Phase::working: {
        // A tool that hangs must not hold the window: the export can be stopped.
        auto *cancel = new DeskButton(
            texts.cancel(), [this] { m_actions.cancel(); }, {.kind = DeskButtonKind::gray}, m_body);
        cancel->setObjectName(clip_dialog_keys::progressCancel);
        buttons->addWidget(cancel);
        break;
    }
    case ClipExportProgress::Phase::done:
    case ClipExportProgress::Phase::failed: {
        auto *close = new DeskButton(
            texts.closeLabel(), [this] { m_actions.close(); }, {.kind = DeskButtonKind::gray}, m_body);
        close->setObjectName(clip_dialog_keys::progressClose);
        buttons->addWidget(close);
        // Needs both a finished export, since a failed one has no path, and an action to call. The
        // path is read from the progress at the press.
        if (m_progress.phase() == ClipExportProgress::Phase::done && m_actions.reveal) {
            auto *reveal = new DeskButton(
                texts.clipShowInFinder(), [this] { m_actions.reveal(m_progress.path()); },
                {.kind = DeskButtonKind::filled, .icon = u"folder"_s}, m_body);
            reveal->setObjectName(clip_dialog_keys::progressReveal);
            buttons->addWidget(reveal);
        }
        break;
    }
    }
    column->addLayout(buttons);
    // After the first build the card may already be visible, and a child made then is not shown
    // along with its parent, so the body is shown explicitly.
    m_body->show();
    // The phases differ in height, as the detail line comes only at the end; this tells the
    // surrounding layout to ask for the size again.
    updateGeometry();
}

} // namespace kestrovale
