#pragma once

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kestrovale {

/// Which colour of the window's palette a piece of the settings window
/// takes; read when it paints, so that a theme change reaches it without a
/// rebuild.
using ColorRole = std::function<QRgb(const DeskColors &)>;

/// A desk icon in a colour of the palette.
class ThemedIcon : public QWidget
{
public:
    ThemedIcon(QString name, double size, ColorRole role, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    void setRole(ColorRole role);
    /// The colour it paints in now.
    QRgb color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    double m_size;
    ColorRole m_role;
};

/// A text that wraps at word boundaries, at `size` logical pixels and
/// `weight`, in a colour of the palette.
QLabel *themedText(const QString &text, double size, int weight, ColorRole role, QWidget *parent);

/// One line of text, cut with an ellipsis when it runs long.
class OneLineText : public QWidget
{
public:
    OneLineText(QString text, double size, int weight, ColorRole role, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString m_text;
    double m_size;
    int m_weight;
    ColorRole m_role;
};

/// Takes a rebuilt part out of the window now and deletes it later: it
/// may hold the control whose tap led to the rebuild.
void retire(QWidget *old);

} // namespace kestrovale
