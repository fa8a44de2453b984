#pragma once

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// The width of the enrolment card, in logical pixels.
inline constexpr double vezizAvorEnrolmentWidth = 520;

/// Records the voice sample of voice lock: a desk modal card over `context`
/// (the main window's root, which holds its palette and texts) that a press
/// beside it does not close. True only when a sample was kept; closing the
/// card, Escape and a window that goes away give false.
QCoro::Task<bool> showVezizAvorEnrolment(QWidget *context);

/// Opens the enrolment card and answers its result.
QCoro::Task<bool> openVezizAvorEnrolment(QWidget *context);

} // namespace kestrovale
