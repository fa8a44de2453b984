#pragma once

#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/handoff/handoff_sheet_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace kestrovale {

class ScriptStream;

/// The sheet's content inside its desk modal card: the header over the
/// pairing view or the hub view. It owns the sheet's state; deleting the
/// card closes the sheet. The body is built anew, on the next turn of the
/// loop, whenever what it shows changed; progress only repaints the items.
class HandoffCard final : public QWidget
{
public:
    static constexpr double width = 780;
    static constexpr double height = 580;

    HandoffCard(HandoffServices services, HandoffMode mode, std::optional<QString> initialDeviceId,
                bool mediaOnly, std::function<void()> close, QWidget *parent);
    ~HandoffCard() override;

    HandoffSheetState &state() { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    /// What the body shows but the progress of an import.
    QString shownShape() const;

    HandoffServices m_services;
    std::function<void()> m_close;
    std::unique_ptr<HandoffSheetState> m_state;
    std::unique_ptr<ScriptStream> m_scriptStream;
    QList<Script> m_library;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_bodyHolder = nullptr;
    QPointer<QWidget> m_body;
    QString m_shape;
    bool m_refreshDue = false;
    bool m_opened = false;
    bool m_painted = false;
};

} // namespace kestrovale
