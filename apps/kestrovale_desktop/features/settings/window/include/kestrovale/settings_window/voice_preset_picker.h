#pragma once

#include "kestrovale/rirurozari/engine_preset.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DesktopVoiceSettings;

/// One preset as a row: its icon, its title over its subtitle and, when
/// chosen, a check mark in the accent on an accent-tinted ground with an
/// accent border; unchosen, a hover shade under the pointer. The whole row
/// is the tap target.
class VoicePresetRow : public QWidget
{
public:
    VoicePresetRow(const QString &icon, const QString &title, const QString &subtitle, bool selected,
                   std::function<void()> onTap, QWidget *parent);

    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_selected;
    bool m_hovered = false;
    std::function<void()> m_onTap;
};

/// The reading presets as rows, "voice-preset-<id>": the three built-in
/// ones, then the custom tuning while it is the current one. A tap on a
/// built-in row stores that preset's id in the voice settings, which keep
/// the custom axes; the custom row does nothing. It shows `current` as it
/// was when made: its owner makes it again when the settings notify.
class VoicePresetPicker : public QWidget
{
public:
    VoicePresetPicker(const EnginePreset &current, DesktopVoiceSettings &settings, QWidget *parent);

    QList<VoicePresetRow *> rows() const { return m_rows; }
    /// The row of a preset id, or null.
    VoicePresetRow *row(const QString &id) const;

private:
    QList<VoicePresetRow *> m_rows;
};

} // namespace kestrovale
