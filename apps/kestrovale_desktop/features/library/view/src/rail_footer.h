#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

class HoverRow;
class RailHint;

/// The foot of the rail, pinned under its list below a half-pixel line:
/// the "Add a device" row (keyed `railAddDevice`) and the hint that trusted
/// devices connect by themselves.
class RailFooter final : public QWidget
{
public:
    static constexpr int rowHeight = 32;

    explicit RailFooter(QWidget *parent = nullptr);

    void setOnAddDevice(std::function<void()> onAddDevice);
    /// Takes the words of the window's language.
    void retranslate();

    HoverRow *addDeviceRow() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HoverRow *m_row;
    QWidget *m_label;
    RailHint *m_hint;
};

} // namespace kestrovale
