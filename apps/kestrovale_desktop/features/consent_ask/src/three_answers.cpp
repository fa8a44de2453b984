/*
 * Lays out a set of buttons at one common width, as a row at the end or as a full-width column
 * when the row does not fit. The size hints and resizeEvent() both go through stacksAt() and
 * buttonHeight(), so the height asked for matches the arrangement drawn.
 */
#include "three_answers.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/components/desk_button.h"

#include <QApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace kestrovale {

ThreeAnswers::ThreeAnswers(QList<DeskButton *> buttons, QWidget *parent)
    : QWidget(parent), m_buttons(std::move(buttons))
{
    for (DeskButton *button : m_buttons)
        button->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ThreeAnswers::buttonWidth() const
{
    // The label is measured with a font built here, not one taken from the buttons, so a change to
    // their label font has to be repeated here.
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13 * TextScale::factor());
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const DeskButton *button : m_buttons)
        widest = std::max(widest, metrics.horizontalAdvance(button->label()));
    // Rounded up so that the widest label is not cut: 70.4 and 33 make 103.4, hence 104.
    return int(std::ceil(widest + labelPadding));
}

bool ThreeAnswers::stacksAt(int width) const
{
    const int count = int(m_buttons.size());
    // With three buttons of 104 a row needs 3 * 104 + 2 * 10 = 332. At a width of 332 it still
    // fits; at 331 the buttons stack.
    return count * buttonWidth() + (count - 1) * rowSpacing > width;
}

int ThreeAnswers::buttonHeight() const
{
    int height = 0;
    for (const DeskButton *button : m_buttons)
        height = std::max(height, button->sizeHint().height());
    return height;
}

int ThreeAnswers::heightForWidth(int width) const
{
    if (!stacksAt(width))
        return buttonHeight();
    const int count = int(m_buttons.size());
    // Three buttons of height 32 stack to 3 * 32 + 2 * 8 = 112.
    return count * buttonHeight() + (count - 1) * columnSpacing;
}

QSize ThreeAnswers::sizeHint() const
{
    const int count = int(m_buttons.size());
    const int row = count * buttonWidth() + (count - 1) * rowSpacing;
    return {row, heightForWidth(row)};
}

QSize ThreeAnswers::minimumSizeHint() const
{
    // The width of 0 lets a parent make this narrower than the row, which is what brings on the
    // column; heightForWidth() then asks for the extra height.
    return {0, buttonHeight()};
}

void ThreeAnswers::resizeEvent(QResizeEvent *)
{
    const int height = buttonHeight();
    if (stacksAt(width())) {
        int y = 0;
        for (DeskButton *button : m_buttons) {
            button->setGeometry(0, y, width(), height);
            y += height + columnSpacing;
        }
        return;
    }
    const int each = buttonWidth();
    const int count = int(m_buttons.size());
    // What is left over goes before the first button. At width 400 with a row of 332 they start at
    // 68, 182 and 296, and the last ends at 400.
    int x = width() - (count * each + (count - 1) * rowSpacing);
    for (DeskButton *button : m_buttons) {
        button->setGeometry(x, 0, each, height);
        x += each + rowSpacing;
    }
}

} // namespace kestrovale
