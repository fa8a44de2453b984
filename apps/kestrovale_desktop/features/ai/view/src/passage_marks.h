#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

class DeskIcon;

/// The sparkle before the dialog's title, on a square tinted with the accent.
class PassageSparkleTile final : public QWidget
{
public:
    explicit PassageSparkleTile(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskIcon *m_icon;
};

/// A small arc that turns once a second while the AI has written nothing yet.
class PassageWaitingMark final : public QWidget
{
public:
    static constexpr int side = 20;

    explicit PassageWaitingMark(QWidget *parent);

    QVariantAnimation *spin() { return &m_spin; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_spin;
};

} // namespace kestrovale
