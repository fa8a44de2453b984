#pragma once

#include <QWidget>

#include <memory>

namespace kestrovale {

class SpeechModelManager;

/// The accent dot after the voice row's title while a pack update waits;
/// no space otherwise, or without a manager.
class VoiceUpdateDot : public QWidget
{
public:
    static constexpr int diameter = 7;

    VoiceUpdateDot(std::shared_ptr<SpeechModelManager> manager, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    std::shared_ptr<SpeechModelManager> m_manager;
};

} // namespace kestrovale
