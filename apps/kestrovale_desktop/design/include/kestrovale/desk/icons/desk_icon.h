#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// What a desk icon shows.
struct DeskIconSpec {
    QString name;              ///< a name of the desk icon table
    double size = 16;          ///< edge of the square icon in logical pixels
    std::optional<QRgb> color; ///< without it the ambient icon colour, else `deskIconFallback`
    double stroke = 1.7;       ///< stroke width in units of the 24-unit grid
    std::optional<bool> fill;  ///< without it "play", "pause", "record", "stop" and "dot" fill
};

/// One desk icon: a drawing of the desk icon table scaled into a square of `size`,
/// stroked with round caps and joins or filled, in its colour. A name the table
/// does not hold takes its square and draws nothing. Repaints only when the name,
/// colour, stroke or fill changes. Takes no focus.
class DeskIcon : public QWidget
{
    Q_OBJECT

public:
    explicit DeskIcon(DeskIconSpec spec, QWidget *parent = nullptr);
    DeskIcon(QString name, double size, QWidget *parent = nullptr);

    const DeskIconSpec &spec() const { return m_spec; }
    QString name() const { return m_spec.name; }
    double iconSize() const { return m_spec.size; }

    void setName(const QString &name);
    void setColor(std::optional<QRgb> color);
    void setStroke(double stroke);
    void setFill(std::optional<bool> fill);
    /// Resizes the square; the drawing scales with it.
    void setIconSize(double size);

    /// The colour it paints in now: its own, else the ambient icon colour, else the fallback.
    QRgb effectiveColor() const;
    /// Whether it fills now: its fill switch, else the name's default.
    bool isFilled() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskIconSpec m_spec;
};

/// The icon colour when nothing else gives one: white in a dark theme, black otherwise.
QRgb deskIconFallback(const QWidget *context);

} // namespace kestrovale
