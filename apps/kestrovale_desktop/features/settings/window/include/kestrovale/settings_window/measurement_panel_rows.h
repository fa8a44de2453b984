#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kestrovale {

class DeskIconButton;
class DeskToggle;

/// A switch of the usage data panel: the title in semi-bold over a small
/// subtitle, the switch on the right. Without `onChanged` the row cannot be
/// changed: its title takes the tertiary colour and its switch shows at
/// 40% opacity.
class MeasurementSwitchRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.4;

    MeasurementSwitchRow(const QString &title, const QString &subtitle, bool value,
                         std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    bool value() const;
    bool changeable() const { return m_changeable; }
    DeskToggle *toggle() const { return m_toggle; }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    DeskToggle *m_toggle;
    bool m_changeable;
};

/// The measurement identifier, to be quoted in a deletion request: its
/// label, the identifier in a monospaced font that can be selected, a hint,
/// and a button that copies it as plain text. Once copied, "Copied" shows
/// beside the button for as long as the row lives.
class MeasurementIdRow : public QWidget
{
    Q_OBJECT

public:
    explicit MeasurementIdRow(QString identifier, QWidget *parent = nullptr);

    const QString &identifier() const { return m_identifier; }
    bool copied() const { return m_copied; }
    DeskIconButton *copyButton() const { return m_copy; }
    QLabel *copiedLabel() const { return m_copiedLabel; }

    /// Puts the identifier on the clipboard and marks the row copied.
    void copy();

private:
    QString m_identifier;
    bool m_copied = false;
    QLabel *m_copiedLabel;
    DeskIconButton *m_copy;
};

} // namespace kestrovale
