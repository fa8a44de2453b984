#pragma once

#include "kestrovale/editor/caption_track.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace kestrovale {

class CueStartButton;
class DeskIconButton;
class DesktopEditorController;

/// One caption line of the subtitles tab, for the cue at a fixed index: its
/// start (a tap scrubs there), a text field and a delete button. The field
/// takes the cue's text once, when the row is made, and then only sends the
/// user's edits: the model's later texts never overwrite what is typed, so
/// the cursor and the selection stay where the user has them.
class CueRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double radius = 9;

    CueRow(DesktopEditorController &controller, int index, const CaptionCue &cue, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isActive() const { return m_active; }
    QPlainTextEdit *field() const { return m_field; }
    CueStartButton *startButton() const { return m_start; }
    DeskIconButton *deleteButton() const { return m_delete; }

    /// The look of the row for the playhead; the text stays the row's own.
    void setActive(bool active);
    /// The cue as the model held it at the last refresh (the field may
    /// hold newer text, never older).
    const CaptionCue &seenCue() const { return m_seenCue; }
    void setSeenCue(const CaptionCue &cue) { m_seenCue = cue; }
    /// Follows the window's language.
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();

    DesktopEditorController &m_controller;
    int m_index;
    bool m_active = false;
    CaptionCue m_seenCue;
    CueStartButton *m_start;
    QPlainTextEdit *m_field;
    DeskIconButton *m_delete;
};

} // namespace kestrovale
