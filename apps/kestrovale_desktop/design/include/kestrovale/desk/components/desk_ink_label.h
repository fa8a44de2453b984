#pragma once

#include <QLabel>
#include <QRgb>

#include <functional>

namespace kestrovale {

struct DeskColors;

/// A plain-text label of a desk screen: a logical pixel size and weight,
/// and a colour role of the desk palette, set as its ink and read again
/// whenever the palette changes (also inside a scroll area's viewport).
class DeskInkLabel : public QLabel
{
public:
    using Role = std::function<QRgb(const DeskColors &)>;

    DeskInkLabel(const QString &text, double size, QFont::Weight weight, Role role,
                 QWidget *parent = nullptr);

    void setRole(Role role);
    void setWeight(QFont::Weight weight);
    /// The colour it is drawn in now (0 before it sits under a palette).
    QRgb ink() const { return m_ink; }

protected:
    bool event(QEvent *event) override;

private:
    void restyle();

    Role m_role;
    QRgb m_ink = 0;
};

} // namespace kestrovale
