#pragma once

#include <QFont>
#include <QRgb>
#include <QString>

class QLabel;
class QWidget;

namespace kestrovale {

/// A label that wraps its words, in the widget's family at a logical pixel
/// size and weight: the plain text of cards and panels.
QLabel *deskTextLine(QWidget *parent, double size, QFont::Weight weight = QFont::Normal);
/// The same with its text and colour.
QLabel *deskTextLine(const QString &text, double size, QFont::Weight weight, QRgb color, QWidget *parent);
/// Gives a label its text colour.
void setDeskInk(QLabel *label, QRgb color);

} // namespace kestrovale
