#pragma once

#include <QScrollArea>

#include <functional>

namespace kestrovale {

class DeskButton;
class DesktopEditorController;
class InfoRow;
class SectionLabel;

/// The selected clip's facts, its in and out points with the reset button
/// while it is trimmed, and the export button. Its widgets stay; `refresh`
/// puts the controller's state in them.
class ClipTab final : public QScrollArea
{
    Q_OBJECT

public:
    ClipTab(DesktopEditorController &controller, std::function<void()> onExport, QWidget *parent = nullptr);

    void refresh();

    InfoRow *nameRow() const { return m_name; }
    InfoRow *resolutionRow() const { return m_resolution; }
    InfoRow *frameRateRow() const { return m_frameRate; }
    InfoRow *durationRow() const { return m_duration; }
    InfoRow *inRow() const { return m_in; }
    InfoRow *outRow() const { return m_out; }
    DeskButton *resetButton() const { return m_reset; }
    DeskButton *exportButton() const { return m_export; }

private:
    void reset();

    DesktopEditorController &m_controller;
    SectionLabel *m_clipLabel;
    InfoRow *m_name;
    InfoRow *m_resolution;
    InfoRow *m_frameRate;
    InfoRow *m_duration;
    SectionLabel *m_trimLabel;
    InfoRow *m_in;
    InfoRow *m_out;
    DeskButton *m_reset;
    DeskButton *m_export;
};

} // namespace kestrovale
