#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace kestrovale {

/// The product's logo: a rounded square of `size` (corners of `radius`, 27 % of
/// the size by default) filled with the logo bitmap, under a half-pixel rim in
/// `hairline`.
class KestrovaleMark : public QWidget
{
    Q_OBJECT

public:
    static constexpr double defaultRadiusShare = 0.27;

    explicit KestrovaleMark(double size, std::optional<double> radius = std::nullopt,
                            QWidget *parent = nullptr);

    double markSize() const { return m_size; }
    double radius() const { return m_radius.value_or(defaultRadiusShare * m_size); }
    /// Whether the logo bitmap decoded; without it the square shows the accent.
    static bool logoAvailable();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    std::optional<double> m_radius;
};

/// What a word mark shows: the text size (default 16; the mark and the gap scale
/// with it) and the name (default "Kestrovale").
struct WordmarkSpec {
    std::optional<double> size;
    std::optional<QString> name;
};

/// The word mark: a `KestrovaleMark` of 1.12 × the text size (17.92 at 16), a gap
/// of 0.4 × the size, then the name in `text` at weight 600 with letter spacing
/// −0.02 × the size. As wide as its content.
class Wordmark : public QWidget
{
    Q_OBJECT

public:
    explicit Wordmark(WordmarkSpec spec = {}, QWidget *parent = nullptr);

    double textSize() const;
    QString name() const;
    KestrovaleMark *mark() const { return m_mark; }
    QFont nameFont() const;
    /// Where the name starts, from the left edge.
    double textStart() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WordmarkSpec m_spec;
    KestrovaleMark *m_mark;
};

} // namespace kestrovale
