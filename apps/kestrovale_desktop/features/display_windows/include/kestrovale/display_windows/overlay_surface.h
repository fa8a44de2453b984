#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/platform/strip_placement.h"
#include "kestrovale/prompter/version/screen_version.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"
#include "kestrovale/windows/overlay_frame_store.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace kestrovale {

class MemberDisplayModel;
class StripGround;
class StripTextArea;

/// What the strip's surface shows and reports to.
struct OverlaySurfaceInputs {
    /// Feeds the text; must outlive the surface.
    MemberDisplayModel *model = nullptr;
    QString windowId;
    /// The version to show instead of the original, or none; absent
    /// without a show membership.
    std::function<std::shared_ptr<ScreenVersion>()> version;
    /// The last snapshot's token position; absent without a show membership.
    std::function<std::optional<int>()> wirePosition;
    /// Sends the strip's place and mode to the read's host session; absent
    /// without a show membership (nothing is then reported).
    std::function<void(const StripState &state)> sendStripState;
    /// Closes the window (the close button and Escape).
    std::function<void()> onClose;
    OverlayFrameStore frames = OverlayFrameStore::strip();
};

/// The overlay strip's surface: it puts its window into overlay mode over
/// "kestrovale/overlay", paints the dithered see-through ground, shows the
/// read as subtitles, and offers a grip, a resize corner and buttons to
/// close the strip and make it click-through while the pointer is over it
/// (outside click-through mode). It obeys the main window's control
/// messages on "kestrovale/overlayctl/" + its window id, keeps its frame
/// per display and its look and mode through `StripKeeper`, and reports its
/// place and mode to the host session. Ctrl (or Meta) with "=", "+", "-"
/// and "0" changes the text scale; Escape closes the strip.
class OverlaySurface final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double hoverGroundOpacity = 0.85;
    static constexpr int controlsFadeMs = 140;
    static constexpr int gripWidth = 16;
    static constexpr int columnWidth = 44;

    OverlaySurface(AppEngine &engine, OverlaySurfaceInputs inputs, QWidget *parent = nullptr);
    ~OverlaySurface() override;

    bool overlay() const { return m_overlay; }
    bool hovering() const { return m_hovering; }
    bool collapsed() const { return m_collapsed; }
    const StripLook &look() const { return m_look; }
    bool controlsShown() const { return m_hovering && !m_overlay; }
    double groundOpacity() const;

    StripGround *ground() const { return m_ground; }
    StripTextArea *textArea() const { return m_text; }
    QWidget *controls() const { return m_controls; }

    /// Pointer over the strip (as the enter and leave events do).
    void setHovering(bool hovering);
    /// The overlay button and the control messages.
    void setOverlay(bool on);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void placeLayers();
    void takeLook(const StripLook &look);
    void applyOverlay(bool on);
    void restoreLook();
    void applySent(const Value &arguments);
    void control(const QString &method);
    void call(const QString &method, const Value &arguments);
    void placeAt(std::optional<StripPlacement> placement);
    void setTextScale(double scale);
    void refreshText();
    void refreshControls();
    void say(const std::optional<StripPlacement> &placement);
    static QCoro::Task<void> restorePlace(QPointer<OverlaySurface> self);
    static QCoro::Task<void> rememberPlace(QPointer<OverlaySurface> self);
    static QCoro::Task<void> report(QPointer<OverlaySurface> self);
    static QCoro::Task<void> move(QPointer<OverlaySurface> self);
    void reassertGround();

    AppEngine &m_engine;
    std::shared_ptr<ChannelEndpoint> m_endpoint;
    OverlaySurfaceInputs m_inputs;
    bool m_overlay = false;
    bool m_hovering = false;
    bool m_collapsed = false;
    bool m_started = false;
    StripLook m_look;
    StripGround *m_ground = nullptr;
    StripTextArea *m_text = nullptr;
    QWidget *m_controls = nullptr;
    QGraphicsOpacityEffect *m_controlsOpacity = nullptr;
    QVariantAnimation *m_controlsFade = nullptr;
    QMetaObject::Connection m_modelWatch;
};

} // namespace kestrovale
