#pragma once

#include <QLabel>
#include <QRgb>

#include <functional>

namespace kestrovale {

struct DeskColors;

/// A label of the dictation controls: a logical pixel size and weight, and
/// a colour role of the desk palette read again whenever the palette changes.
class DictationLabel : public QLabel
{
public:
    using Role = std::function<QRgb(const DeskColors &)>;

    DictationLabel(const QString &text, double size, QFont::Weight weight, Role role,
                   QWidget *parent = nullptr);

    void setRole(Role role);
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
