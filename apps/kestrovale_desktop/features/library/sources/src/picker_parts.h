#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrovale {

/// The picker's small progress ring: a quarter arc turning once every
/// 900 ms while it is on screen, standing still under reduced motion.
class PickerSpinner final : public QWidget
{
public:
    static constexpr int turnMs = 900;

    PickerSpinner(QRgb color, int size, QWidget *parent = nullptr);

    bool isTurning() const { return m_turn.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRgb m_color;
    QVariantAnimation m_turn;
};

/// One line of text cut with an ellipsis at the end when it does not fit.
class PickerTitleLine final : public QWidget
{
public:
    PickerTitleLine(QString text, QRgb color, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QRgb m_color;
};

} // namespace kestrovale
