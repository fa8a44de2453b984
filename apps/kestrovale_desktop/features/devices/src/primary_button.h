#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QRgb>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kestrovale {

class BusySpinner;

/// The pressable face of the list's big button: a box in `colour` with
/// corners of 14 and the label centred in white, on at most two lines and
/// cut with an ellipsis. Without `onPressed` the box shows `colour` at 40 %
/// and the label white at 80 %. While `busy` a white spinner and a 10-pixel
/// gap stand before the label, centred with it. Assistive technology meets
/// a button, disabled and busy as drawn.
class PrimaryButtonFace : public DeskControl
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 14;
    static constexpr int spinnerGap = 10;
    static constexpr int maxLines = 2;

    PrimaryButtonFace(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                      QWidget *parent = nullptr);

    bool isDisabledState() const { return !m_onPressed; }
    /// What a tap does, for an action from assistive technology.
    void press();
    QRgb fillColour() const;
    QRgb textColour() const;
    /// The label as drawn at the present width, one entry a line.
    QStringList shownLines() const;
    /// Where the label is drawn.
    QRectF labelRect() const;
    /// Null unless busy.
    BusySpinner *spinner() const { return m_spinner; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(QPointF at) override;

private:
    QFont labelFont() const;
    double labelRoom(int width) const;
    QStringList linesFor(int width) const;

    QString m_label;
    QRgb m_colour;
    std::function<void()> m_onPressed;
    BusySpinner *m_spinner = nullptr;
};

/// The list's one big button: the face across the width, with margins of
/// 16 at the sides, 4 above and 16 below.
class PrimaryButton : public QWidget
{
    Q_OBJECT

public:
    PrimaryButton(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                  QWidget *parent = nullptr);

    PrimaryButtonFace *button() const { return m_face; }
    /// Null unless busy.
    BusySpinner *spinner() const { return m_face->spinner(); }

private:
    PrimaryButtonFace *m_face;
};

} // namespace kestrovale
