#pragma once

#include <QLabel>
#include <QRgb>

#include <functional>

namespace kestrovale {

struct DeskColors;

/// A label of the versions editor: a pixel size and weight, and a colour
/// from the desk palette (passed through `ink`), read again whenever the
/// palette changes.
class VersionsLabel : public QLabel
{
public:
    using Role = std::function<QRgb(const DeskColors &)>;

    VersionsLabel(const QString &text, double size, QFont::Weight weight, Role role,
                  QWidget *parent = nullptr);

    void setRole(Role role);
    void setWeight(QFont::Weight weight);
    QRgb ink() const { return m_ink; }

protected:
    bool event(QEvent *event) override;

private:
    void restyle();

    Role m_role;
    QRgb m_ink = 0;
};

/// The colours that carry meaning here.
inline constexpr QRgb versionsOrange = 0xFFFF9F0A;
inline constexpr QRgb versionsPurple = 0xFFBF5AF2;
inline constexpr QRgb versionsRed = 0xFFFF453A;

} // namespace kestrovale
