#pragma once

#include "kestrovale/clip_studio/clip_export_choices.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QVBoxLayout;

namespace kestrovale {

// The dialogs' cards: each is the `DeskModalCard` a modal shows, made in
// `host` (the modal's layer) and closing through its route.

QWidget *makeClipExportCard(QWidget *host, ClipExportOptions options, DeskModalRoute<ClipExportChoice> route);

struct ClipCombineFacts {
    int clips = 0;
    std::chrono::microseconds duration{0};
    bool hasMusic = false;
};
QWidget *makeClipCombineCard(QWidget *host, ClipCombineFacts facts, ClipCombineOptions options,
                             DeskModalRoute<ClipCombineChoice> route);

QWidget *makeClipProjectSettingsCard(QWidget *host, ClipProjectSettings settings,
                                     DeskModalRoute<ClipProjectSettingsChoice> route);

/// What the progress card's buttons do.
struct ClipExportProgressActions {
    /// Stops the running export and closes.
    std::function<void()> cancel;
    std::function<void()> close;
    /// Shows the written file and closes; none: no such button.
    std::function<void(QString path)> reveal;
};

/// The progress dialog's content: a mark, a title, a detail line and the
/// buttons of its phase, rebuilt when the phase changes.
class ClipExportProgressCard final : public QWidget
{
public:
    ClipExportProgressCard(ClipExportProgressActions actions, QWidget *parent);

    const ClipExportProgress &progress() const { return m_progress; }
    void finish(QString path, qint64 size);
    void fail(QString message);

private:
    void rebuild();

    ClipExportProgressActions m_actions;
    ClipExportProgress m_progress;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
};

} // namespace kestrovale
