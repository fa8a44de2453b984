#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class BusySpinner;
class DeskButton;

/// The list's one big button: a filled desk button in `colour` across the
/// width, without `onPressed` drawn disabled; while `busy` a white spinner
/// stands before the label. Margins 16 at the sides, 4 above, 16 below.
class PrimaryButton : public QWidget
{
    Q_OBJECT

public:
    PrimaryButton(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                  QWidget *parent = nullptr);

    DeskButton *button() const { return m_button; }
    /// Null unless busy.
    BusySpinner *spinner() const { return m_spinner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeSpinner();

    DeskButton *m_button;
    BusySpinner *m_spinner = nullptr;
};

} // namespace kestrovale
