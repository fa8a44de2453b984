#include "qr_code_view.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrovale {

QrModules encodeQr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0)
        return {};
    QrModules modules{.side = code->width, .dark = {}};
    const int count = code->width * code->width;
    modules.dark.reserve(count);
    // Bit 0 of each byte is the module's colour; the other bits say what
    // part of the symbol it belongs to.
    for (int i = 0; i < count; ++i)
        modules.dark.append((code->data[i] & 1) != 0);
    return modules;
}

QrCodeView::QrCodeView(QString text, int codeSide, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_modules(encodeQr(m_text)), m_codeSide(codeSide)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QrCodeView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_modules = encodeQr(m_text);
    setFixedSize(sizeHint());
    update();
}

int QrCodeView::drawnSide() const
{
    return std::max(m_codeSide, m_modules.side * smallestModule);
}

QSize QrCodeView::sizeHint() const
{
    const int side = drawnSide() + 2 * quietZone;
    return {side, side};
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A hairline keeps the white tile apart from a light card.
    painter.setPen(QPen(QColor::fromRgba(desk(this).hairline), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.setPen(Qt::NoPen);
    if (m_modules.isEmpty())
        return;
    // Whole device pixels per module keep the edges sharp; the code is
    // centred in what is left over.
    const double ratio = devicePixelRatioF();
    const double module = std::floor(drawnSide() * ratio / m_modules.side) / ratio;
    const double drawn = module * m_modules.side;
    const QPointF origin((width() - drawn) / 2, (height() - drawn) / 2);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::black);
    for (int row = 0; row < m_modules.side; ++row) {
        for (int column = 0; column < m_modules.side; ++column) {
            if (m_modules.isDark(column, row))
                painter.drawRect(QRectF(origin.x() + column * module, origin.y() + row * module, module,
                                        module));
        }
    }
}

} // namespace kestrovale
