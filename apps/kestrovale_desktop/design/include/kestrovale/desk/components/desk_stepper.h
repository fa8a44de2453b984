#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskIconButton;

/// A value with a minus and a plus: two icon buttons (dimmed and inert while
/// their callback is absent) around the value in the monospaced type, on a
/// `fill2` ground with corners of radius 8.
class DeskStepper : public QWidget
{
public:
    DeskStepper(QString label, std::function<void()> onMinus, std::function<void()> onPlus,
                QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    void setOnMinus(std::function<void()> onMinus);
    void setOnPlus(std::function<void()> onPlus);
    DeskIconButton *minusButton() const { return m_minus; }
    DeskIconButton *plusButton() const { return m_plus; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskIconButton *m_minus;
    DeskIconButton *m_plus;
    QWidget *m_value;
};

} // namespace kestrovale
