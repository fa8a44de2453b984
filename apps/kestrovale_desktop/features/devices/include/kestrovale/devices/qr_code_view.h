#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// The modules of a QR code: `side` by `side`, row by row, true for dark.
/// Empty (side 0) when the text cannot be encoded.
struct QrModules {
    int side = 0;
    QList<bool> dark;

    bool isDark(int column, int row) const { return dark.at(row * side + column); }
    bool isEmpty() const { return side == 0; }
};

/// The QR code of `text` (byte mode, error correction level M, the smallest
/// version that holds it), made by libqrencode.
QrModules encodeQr(const QString &text);

/// A QR code drawn black on a white tile: the code `codeSide` wide,
/// surrounded by a quiet zone of white, whatever the theme, so that a phone's
/// camera reads it on a dark window too. A code with more modules than that
/// side gives two pixels each grows past it, as one-pixel modules do not
/// scan. Nothing but the white tile when the text cannot be encoded.
class QrCodeView : public QWidget
{
public:
    static constexpr int quietZone = 8;
    static constexpr int smallestModule = 2;

    QrCodeView(QString text, int codeSide, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    const QrModules &modules() const { return m_modules; }

    QSize sizeHint() const override;
    /// The code's side without the quiet zone: `codeSide`, or more for a
    /// code of many modules.
    int drawnSide() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrModules m_modules;
    int m_codeSide;
};

} // namespace kestrovale
