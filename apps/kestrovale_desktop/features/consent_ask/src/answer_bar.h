#pragma once

#include <QWidget>

namespace kestrovale {

/// The strip that holds a consent card's answers: a thin line in the desk's
/// `line` colour along its top parts it from the words above.
class AnswerBar final : public QWidget
{
public:
    explicit AnswerBar(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrovale
