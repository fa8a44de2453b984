#pragma once

#include <QWidget>

namespace kestrovale {

class DesktopAppState;
class DeskToggle;

/// The "Labs" section: the note on experimental features and one switch for
/// each lab of `DesktopAppState` (the video editor, the Notion source,
/// voice tracking), each written at once; rebuilt after every change of the
/// state.
class LabsSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LabsSettingsPanel(DesktopAppState &state, QWidget *parent = nullptr);

    DeskToggle *montageSwitch() const { return m_montage; }
    DeskToggle *notionSwitch() const { return m_notion; }
    DeskToggle *voiceTuningSwitch() const { return m_voiceTuning; }

private:
    void rebuild();

    DesktopAppState &m_state;
    QWidget *m_body = nullptr;
    DeskToggle *m_montage = nullptr;
    DeskToggle *m_notion = nullptr;
    DeskToggle *m_voiceTuning = nullptr;
};

} // namespace kestrovale
