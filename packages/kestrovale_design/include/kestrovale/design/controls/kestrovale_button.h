#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/design/controls/pressable.h"

#include <QString>

#include <functional>

namespace kestrovale {

/// The design package's button looks (colours from `KestrovaleColors`).
enum class KestrovaleButtonKind { filled, tinted, gray, plain, prominent, ghost };
constexpr auto enumNamesOf(KestrovaleButtonKind)
{
    return enumNameList(u"KestrovaleButtonKind",
                        {u"filled", u"tinted", u"gray", u"plain", u"prominent", u"ghost"});
}

enum class KestrovaleButtonSize { lg, md, sm };
constexpr auto enumNamesOf(KestrovaleButtonSize)
{
    return enumNameList(u"KestrovaleButtonSize", {u"lg", u"md", u"sm"});
}

struct KestrovaleButtonMetrics {
    double horizontalInset = 0;
    double verticalInset = 0;
    double textSize = 0;
    double cornerRadius = 0;
};
KestrovaleButtonMetrics kestrovaleButtonMetrics(KestrovaleButtonSize size);

/// The design package's button: a one-line label, centred, weight 600, elided,
/// on a box as small as its content; the whole button shrinks to 0.97 while
/// pressed and a tap runs `onPressed`.
class KestrovaleButton : public Pressable
{
public:
    static constexpr double pressedScaleValue = 0.97;

    KestrovaleButton(QString label, std::function<void()> onPressed,
                     KestrovaleButtonKind kind = KestrovaleButtonKind::filled,
                     KestrovaleButtonSize size = KestrovaleButtonSize::lg, QWidget *parent = nullptr);

    QString label() const;
    KestrovaleButtonKind kind() const;
    KestrovaleButtonSize buttonSize() const;
    void setLabel(const QString &label);
    void setKind(KestrovaleButtonKind kind);
    void setButtonSize(KestrovaleButtonSize size);
    void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }

    /// The box's background and the label's colour now.
    QRgb background() const;
    QRgb foreground() const;
};

} // namespace kestrovale
