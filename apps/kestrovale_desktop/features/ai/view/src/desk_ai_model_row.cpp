/*
 * Lays out one row for the device's model, with its contents settled in the constructor from the
 * line's face. An unjudged model gives a hidden row and a refused one a single note, and both
 * return before any status or button is made. The other faces share a status line, to which the
 * face adds its main action, a remove button or a progress bar. Presses go straight to the
 * callbacks handed in; the row does not change its own face.
 */
#include "kestrovale/desktop_ai_view/desk_ai_model_row.h"

#include "desk_ai_ink.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Gives the part of the status after the dot. A partial download shows its percentage just as a
// running one does, for example 42%, so the button beside it is what tells the two apart.
QString statusOf(const DeskAiModelLine &line, const l10n::AppLocalizations &texts)
{
    switch (line.face) {
    case DeskAiModelFace::installed:
        return texts.voiceModelInstalled();
    case DeskAiModelFace::downloading:
    case DeskAiModelFace::partial:
        return QString::number(line.percent()) + u'%';
    case DeskAiModelFace::notDownloaded:
        return texts.modelSizeMb(line.sizeMb());
    case DeskAiModelFace::failed:
        return deskPackFailure(texts, line.failure);
    case DeskAiModelFace::unjudged:
    case DeskAiModelFace::needsMemory:
    case DeskAiModelFace::unavailable:
        // The constructor returns before asking for the status of these three, so the empty text
        // is only a fallback. Naming them instead of using a default lets the compiler warn when a
        // new face is added.
        break;
    }
    return {};
}

// Without an icon the button shows its label alone. `key` becomes the object name, by which the
// button can be found.
DeskButton *smallButton(const QString &key, const QString &label, DeskButtonKind kind,
                        std::optional<QString> icon, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new DeskButton(label, std::move(onPressed),
                                  {.kind = kind, .size = DeskButtonSize::sm, .icon = std::move(icon)},
                                  parent);
    button->setObjectName(key);
    return button;
}

} // namespace

DeskAiModelRow::DeskAiModelRow(DeskAiModelLine line, DeskAiModelActions actions, QWidget *parent)
    : QWidget(parent), m_line(line)
{
    // The texts are looked up through the parent when there is one; a row made without a parent
    // asks through itself, so the lookup gets a real widget either way.
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    switch (m_line.face) {
    case DeskAiModelFace::unjudged:
        setObjectName(u"desk-ai-model-row"_s);
        // An explicit hide also keeps the row hidden when its parent is shown later.
        hide();
        return;
    case DeskAiModelFace::needsMemory:
    case DeskAiModelFace::unavailable: {
        setObjectName(u"desk-ai-model-refused"_s);
        auto *note = new DeskAiInkText(m_line.face == DeskAiModelFace::needsMemory
                                           ? texts.aiModelNeedsMemory()
                                           : texts.aiModelUnavailable(),
                                       12, QFont::Normal, deskAiSecondaryInk, this);
        note->setContentsMargins(0, 6, 0, 6);
        column->addWidget(note);
        return;
    }
    default:
        break;
    }
    // From here on the face is installed, downloading, partial, notDownloaded or failed.
    setObjectName(u"desk-ai-model-row"_s);
    auto *statusLine = new QHBoxLayout;
    statusLine->setContentsMargins(0, 6, 0, 6);
    statusLine->setSpacing(6);
    auto *label = new DeskAiInkText(texts.aiOnDevice() + u" · "_s + statusOf(m_line, texts), 13,
                                    QFont::Normal, deskAiPrimaryInk, this);
    label->setObjectName(u"desk-ai-model-status"_s);
    statusLine->addWidget(label, 1, Qt::AlignVCenter);

    // Pause, resume, download and retry share one object name, since a row has at most one of
    // them. Code that looks the button up by name must check the face to know what a press will
    // do.
    const QString actionKey = u"desk-ai-model-action"_s;
    switch (m_line.face) {
    // An installed model has no main action, only the remove button added below.
    case DeskAiModelFace::installed:
        break;
    case DeskAiModelFace::downloading:
        statusLine->addWidget(smallButton(actionKey, texts.voicePackPause(), DeskButtonKind::gray,
                                          std::nullopt, actions.pause, this),
                              0, Qt::AlignVCenter);
        break;
    case DeskAiModelFace::partial:
        statusLine->addWidget(smallButton(actionKey, texts.voiceModelResume(), DeskButtonKind::tinted,
                                          u"download"_s, actions.download, this),
                              0, Qt::AlignVCenter);
        break;
    case DeskAiModelFace::notDownloaded:
        statusLine->addWidget(smallButton(actionKey, texts.voiceModelDownload(), DeskButtonKind::tinted,
                                          u"download"_s, actions.download, this),
                              0, Qt::AlignVCenter);
        break;
    // Retry runs the same callback as download and resume; only the label and icon differ.
    case DeskAiModelFace::failed:
        statusLine->addWidget(smallButton(actionKey, texts.voiceModelRetry(), DeskButtonKind::tinted,
                                          u"sync"_s, actions.download, this),
                              0, Qt::AlignVCenter);
        break;
    default:
        break;
    }
    // Removal is offered only while nothing is running: for a finished model or a paused part. A
    // partial row therefore has two buttons, resume and then remove.
    if (m_line.face == DeskAiModelFace::installed || m_line.face == DeskAiModelFace::partial)
        statusLine->addWidget(smallButton(u"desk-ai-model-remove"_s, texts.voicePackRemove(),
                                          DeskButtonKind::ghost, std::nullopt, actions.remove, this),
                              0, Qt::AlignVCenter);
    column->addLayout(statusLine);
    // A partial download gets no bar, only its percentage in the status.
    if (m_line.face == DeskAiModelFace::downloading) {
        auto *bar = new DeskAiProgressBar(m_line.progress, this);
        bar->setObjectName(u"desk-ai-model-progress"_s);
        column->addWidget(bar);
    }
}

} // namespace kestrovale
