#pragma once

#include "kestrovale/editor_remote/remote_edit_model.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace kestrovale {

class DeskIcon;
class DeskInkLabel;

/// The strip above the remote editor's document that tells how the text
/// is edited here: a mirror, another device's pen, this computer's pen, no
/// pen yet, or saving on this computer while the home is away. One face at
/// a time, given by the model; the texts come from the catalog.
class RemoteBanner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideInset = 28;
    static constexpr int verticalInset = 12;
    static constexpr int leadingGlyphSize = 11;
    static constexpr int trailingGap = 12;
    static constexpr QRgb green = 0xFF30D158;
    static constexpr QRgb amber = 0xFFFF9F0A;

    /// How the strip is coloured.
    enum class Ground { neutral, accent, amber };

    explicit RemoteBanner(QWidget *parent = nullptr);

    void setFace(const RemoteBannerFace &face);
    const RemoteBannerFace &face() const { return m_face; }

    // What is shown now.
    Ground ground() const;
    QString message() const { return m_message; }
    /// The leading glyph's icon name; "dot" for the pulsing status dot.
    QString leadingGlyph() const { return m_leadingGlyph; }
    /// The trailing part's icon name ("eye"), "dot" for a status dot, or empty.
    QString trailingGlyph() const { return m_trailingGlyph; }
    QString trailingText() const { return m_trailingText; }
    bool spinnerShown() const { return m_spinner != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QString messageFor(const RemoteBannerFace &face) const;
    void addTrailing(const QString &glyph, QRgb color, const QString &text);

    RemoteBannerFace m_face;
    QHBoxLayout *m_row = nullptr;
    QString m_message;
    QString m_leadingGlyph;
    QString m_trailingGlyph;
    QString m_trailingText;
    QWidget *m_spinner = nullptr;
    bool m_rebuilding = false;
};

} // namespace kestrovale
