/*
 * Shows the control that fits the current reading mode: a speed stepper, a download label or
 * nothing. The model is reduced to a small state value, the state is mapped to a kind of content,
 * and the builder calls back into the band to make or update the widget. The band remembers which
 * kind it last made, so that a new percentage changes the label's text and leaves the widget in
 * place.
 */
#include "kestrovale/prompter_screen/reading_controls/reading_band.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/controls/prompter_model_builder.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"
#include "kestrovale/read/prompter_session.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

namespace {

/// The content in the middle of the band's width.
QWidget *centredIn(QWidget *content)
{
    // The holder becomes the parent of the content, and equal stretches on both sides keep it in
    // the middle.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    content->setParent(holder);
    row->addWidget(content, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return holder;
}

} // namespace

ReadingBandState readingBandStateOf(const DesktopPrompterModel &model)
{
    const PrompterSession &session = model.session();
    const std::optional<double> progress = session.voice().downloadProgress();
    // Any mode other than rirurOzari is treated as auto scroll. Progress is rounded to whole
    // percent, so 0.426 becomes 43, and no progress reads as 0.
    return {.mode = session.mode() == FollowMode::rirurOzari ? PrompterMode::rirurOzari
                                                             : PrompterMode::autoScroll,
            .percent = progress ? static_cast<int>(std::lround(*progress * 100.0)) : 0,
            .phase = model.phase()};
}

// The phase matters only outside auto scroll; a download running during auto scroll leaves the
// stepper in place.
ReadingBandContent readingBandContentOf(const ReadingBandState &state)
{
    if (state.mode == PrompterMode::autoScroll)
        return ReadingBandContent::speedStepper;
    if (state.phase == PrompterPhase::downloadingModel)
        return ReadingBandContent::downloadLabel;
    return ReadingBandContent::nothing;
}

ReadingBand::ReadingBand(DesktopPrompterModel *model, PrompterStrings strings, ReadingBandLook look,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(std::move(strings)), m_look(look)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Made only once the band has its parent, since the first content is
    // built at once and reads the texts of the window.
    m_builder = new PrompterModelBuilder<ReadingBandState>(
        static_cast<PrompterViewModel *>(model), &PrompterViewModel::changed,
        std::function<ReadingBandState(const PrompterViewModel &)>([model](const PrompterViewModel &) {
            return readingBandStateOf(*model);
        }),
        [this](QWidget *current, const ReadingBandState &state) { return contentFor(current, state); }, this);
    column->addWidget(m_builder);
    // Holds the band's height open when there is no content.
    setMinimumHeight(minimumHeight);
}

const ReadingBandState &ReadingBand::state() const
{
    return m_builder->value();
}

QWidget *ReadingBand::content() const
{
    return m_builder->content();
}

QWidget *ReadingBand::contentFor(QWidget *current, const ReadingBandState &state)
{
    const ReadingBandContent content = readingBandContentOf(state);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The same kind of content keeps its widget; only the label has text that follows the state.
    if (current && content == m_shown) {
        if (m_download)
            m_download->setText(texts.prompterDownloadingModel(state.percent));
        return current;
    }
    m_shown = content;
    // Cleared before the switch, so that neither pointer refers to content of an earlier kind.
    m_stepper = nullptr;
    m_download = nullptr;
    QWidget *shown = nullptr;
    switch (content) {
    case ReadingBandContent::speedStepper:
        shown = m_stepper = new PrompterSpeedStepper(m_model, m_strings, m_look.controlOpacity,
                                                     m_look.stepperHeight);
        break;
    case ReadingBandContent::downloadLabel:
        shown = m_download = readingBandLabel(this, texts.prompterDownloadingModel(state.percent),
                                              m_look.controlOpacity);
        break;
    case ReadingBandContent::nothing:
        return nullptr;
    }
    // When centred, the caller receives the holder and not the control, which is why the control
    // itself is remembered in m_stepper or m_download.
    return m_look.centred ? centredIn(shown) : shown;
}

} // namespace kestrovale
