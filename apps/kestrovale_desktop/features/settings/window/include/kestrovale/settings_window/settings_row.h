#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace kestrovale {

/// A row of a settings panel: on the left its title in semi-bold and, when
/// given, a smaller subtitle in the muted colour below it; on the right the
/// row's control; a hairline under the row unless it is the panel's last.
class SettingsRow : public QWidget
{
public:
    SettingsRow(const QString &title, const QString &subtitle, QWidget *control, bool last,
                QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    bool isLast() const { return m_last; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_control;
    bool m_last;
};

/// The column of a settings panel: its heading (the section's title) on
/// top, then what the caller adds, from the top left.
QVBoxLayout *settingsPanelColumn(QWidget *panel, const QString &heading);

} // namespace kestrovale
