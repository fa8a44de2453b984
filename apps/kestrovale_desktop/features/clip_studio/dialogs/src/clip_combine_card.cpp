/*
 * Builds the content of the combine dialog and puts it in a `DeskModalCard`. The content keeps its
 * own copy of the options: the burn toggle writes into that copy, and the choose button reads it
 * when pressed, so the answer is the state at that moment. Both buttons end the dialog through the
 * same route, cancel by dismissing it and choose by closing it with a choice.
 */
#include "clip_dialog_cards.h"
#include "clip_dialog_keys.h"
#include "clip_dialog_parts.h"

#include "kestrovale/clip_studio/clip_time_code.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 400;

class CombineCard final : public QWidget
{
public:
    CombineCard(QWidget *parent, ClipCombineFacts facts, ClipCombineOptions options,
                DeskModalRoute<ClipCombineChoice> route)
        : QWidget(parent), m_options(options)
    {
        const l10n::AppLocalizations &texts = l10n::l10n(parent);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(22, 20, 22, 18);
        column->setSpacing(14);
        auto *title = new DeskInkLabel(
            texts.editorCombineTitle(), 16, QFont::Bold, [](const DeskColors &c) { return c.text; }, this);
        title->setWordWrap(true);
        column->addWidget(title);
        const QString time = clipTimeCode(facts.duration);
        // Both wordings take the same clip count and formatted duration; `hasMusic` only decides
        // which of them is used.
        auto *body = new DeskInkLabel(
            facts.hasMusic ? texts.editorCombineBodyMusic(facts.clips, time)
                           : texts.editorCombineBody(facts.clips, time),
            13.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this);
        body->setObjectName(clip_dialog_keys::combineBody);
        body->setWordWrap(true);
        column->addWidget(body);

        // The hint is empty here, so without captions the row is faded but has no note under it,
        // unlike in the export card.
        column->addWidget(makeClipBurnRow(this, clip_dialog_keys::combineBurnRow,
                                          clip_dialog_keys::combineBurn, m_options.hasCaptions(),
                                          m_options.burnShown(), QString(),
                                          [this](DeskToggle *toggle, bool on) {
                                              // The options are set first and the toggle then
                                              // shows what they hold, so the picture cannot drift
                                              // from the value that `choice` returns.
                                              m_options.setBurn(on);
                                              toggle->setValue(m_options.burnShown());
                                          }));

        auto *buttons = new EndAlignedWrapLayout(10, 8);
        // The route is captured by value, because the constructor's parameter is gone by the time
        // a button is pressed.
        auto *cancel = new DeskButton(
            texts.cancel(), [route] { route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
        cancel->setObjectName(clip_dialog_keys::combineCancel);
        auto *choose = new DeskButton(
            texts.editorCombineChoose(), [this, route] { route.close(m_options.choice()); },
            {.kind = DeskButtonKind::filled, .icon = u"download"_s}, this);
        choose->setObjectName(clip_dialog_keys::combineChoose);
        buttons->addWidget(cancel);
        buttons->addWidget(choose);
        column->addSpacing(4);
        column->addLayout(buttons);
    }

private:
    ClipCombineOptions m_options;
};

} // namespace

QWidget *makeClipCombineCard(QWidget *host, ClipCombineFacts facts, ClipCombineOptions options,
                             DeskModalRoute<ClipCombineChoice> route)
{
    // The content gets `host` as its parent at construction, since its constructor looks up the
    // texts through that parent.
    auto *card = new DeskModalCard(new CombineCard(host, facts, options, std::move(route)), cardWidth,
                                   std::nullopt, host);
    card->setObjectName(clip_dialog_keys::combineCard);
    return card;
}

} // namespace kestrovale
