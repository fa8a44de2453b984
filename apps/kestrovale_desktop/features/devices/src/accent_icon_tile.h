#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

class DeskIcon;

/// A dialog's glyph on a square tinted with the accent, before its title.
class AccentIconTile final : public QWidget
{
public:
    struct Look {
        QString icon;
        int side = 34;
        double iconSide = 18;
        double cornerRadius = 9;
    };

    AccentIconTile(Look look, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    DeskIcon *m_icon;
};

} // namespace kestrovale
