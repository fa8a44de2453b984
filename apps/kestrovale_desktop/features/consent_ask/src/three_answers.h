#pragma once

#include <QList>
#include <QWidget>

namespace kestrovale {

class DeskButton;

/// Three answer buttons of one width: the smallest whole number not below
/// the widest label (13, semi-bold, at the text scale) plus 33. They stand
/// in a row at the end, 10 apart, while three of them and the 20 between
/// fit; else in a column of full-width buttons 8 apart, in their order.
class ThreeAnswers final : public QWidget
{
public:
    static constexpr int labelPadding = 33;
    static constexpr int rowSpacing = 10;
    static constexpr int columnSpacing = 8;

    ThreeAnswers(QList<DeskButton *> buttons, QWidget *parent);

    /// The width each button has in a row.
    int buttonWidth() const;
    /// Whether the buttons stack at this width.
    bool stacksAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int buttonHeight() const;

    QList<DeskButton *> m_buttons;
};

} // namespace kestrovale
