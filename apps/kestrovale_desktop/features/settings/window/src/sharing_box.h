#pragma once

#include <QWidget>

class QBoxLayout;

namespace kestrovale {

/// A box of the sharing section: a soft well with a hairline edge, holding
/// a layout of its own.
class SharingBox : public QWidget
{
public:
    explicit SharingBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrovale
