#pragma once

#include <QWidget>

#include <functional>

namespace kestrovale {

/// Where the clips of a video come from: a bordered card at most 420 wide
/// with an accent tile holding the "phone" icon and "Filming happens on your
/// phone", the platform's sentence that this computer is the teleprompter
/// and editor, and a small tinted "Connect a phone" (key
/// "record-signpost-connect") that calls `onRecord`.
class RecordSignpost final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 420;

    /// Its width is its place's business: up to `maximumCardWidth`.
    explicit RecordSignpost(std::function<void()> onRecord, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onRecord;
};

} // namespace kestrovale
