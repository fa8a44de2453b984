#pragma once

#include "kestrovale/desktop_ai/desk_ai_model_line.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

/// What the model row's buttons do.
struct DeskAiModelActions {
    /// Prepare, resume or retry: starts (or resumes) the download.
    std::function<void()> download;
    /// Pauses a running download; its partial file stays.
    std::function<void()> pause;
    /// Removes the installed model or a partial download.
    std::function<void()> remove;
};

/// The on-device model's line in the AI settings: "On-device AI", a middle
/// dot and the status of the pack, the one action its state allows, a
/// remove button where something is on disk, and a thin progress bar while
/// downloading; a note instead when this computer is refused; nothing
/// before the first judgement. Downloads start only from its buttons.
class DeskAiModelRow : public QWidget
{
public:
    DeskAiModelRow(DeskAiModelLine line, DeskAiModelActions actions, QWidget *parent = nullptr);

    const DeskAiModelLine &line() const { return m_line; }

private:
    DeskAiModelLine m_line;
};

} // namespace kestrovale
