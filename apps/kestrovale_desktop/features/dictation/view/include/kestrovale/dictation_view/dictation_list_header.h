#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskIconButton;

/// The head of the dictation panel's lists: the title and a close button
/// ("Close · Esc") that closes the list without a value.
class DictationListHeader : public QWidget
{
    Q_OBJECT

public:
    DictationListHeader(const QString &title, std::function<void()> onClose, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    DeskIconButton *closeButton() const { return m_close; }

private:
    QString m_title;
    DeskIconButton *m_close;
};

} // namespace kestrovale
