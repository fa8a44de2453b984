/*
 * Fits the desktop AI to the interface the editor screen asks through. The factory wraps it in an
 * adapter that shares its ownership but only watches the context widget. The adapter stores no
 * answers: each question goes to the desktop AI when it is asked, so a changed engine shows in the
 * next one.
 */
#include "kestrovale/editor_ai/desktop_ai_ways.h"

#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/passage_tool_dialog.h"

#include <QPointer>
#include <QWidget>

namespace kestrovale {

namespace {

class DesktopAiWays final : public EditorAiWays
{
public:
    DesktopAiWays(std::shared_ptr<DesktopAi> ai, QWidget *context) : m_ai(std::move(ai)), m_context(context)
    {
    }

    EditorAiEngines engines() const override
    {
        const AiRouter &router = m_ai->router();
        EditorAiEngines engines;
        engines.deviceText = router.textDevice() != nullptr;
        engines.cloudText = router.textCloud() != nullptr;
        // A cloud engine that is marked out gives cloudText true and cloudUsable false.
        engines.cloudUsable = engines.cloudText && !router.cloudOut();
        engines.textToolsOffered = m_ai->textToolsOffered();
        engines.translateOffered = !m_ai->doorsFor(AiAction::translate).isEmpty();
        engines.titlesOffered = m_ai->titlesOffered();
        engines.titlesReady = m_ai->titlesReady();
        engines.titleEngine = m_ai->deviceTranslation() != nullptr;
        return engines;
    }

    QCoro::Task<std::optional<QString>> runTool(QString language, Passage passage, PassageTool tool) override
    {
        // A vanished window gives the same answer as a dismissed dialog, so the caller changes
        // nothing.
        if (!m_context)
            co_return std::nullopt;
        co_return co_await showPassageToolDialog(m_context, m_ai, std::move(language), std::move(passage),
                                                 tool);
    }

    QCoro::Task<TitleResult> writeTitle(TitleRequest request) override
    {
        // A copy of the pointer, so that the engine stays alive until the title is written.
        const std::shared_ptr<DeviceTranslationEngine> engine = m_ai->deviceTranslation();
        if (!engine)
            co_return TitleResult::without(TitleStatus::unavailable);
        co_return co_await engine->writeTitle(std::move(request), true);
    }

    void cancelTitle() override
    {
        if (const std::shared_ptr<DeviceTranslationEngine> &engine = m_ai->deviceTranslation())
            engine->cancelTitle();
    }

private:
    std::shared_ptr<DesktopAi> m_ai;
    QPointer<QWidget> m_context;
};

} // namespace

std::shared_ptr<EditorAiWays> desktopAiWays(std::shared_ptr<DesktopAi> ai, QWidget *context)
{
    // The adapter dereferences its AI without a test, so a null one must end here.
    if (!ai)
        return nullptr;
    return std::make_shared<DesktopAiWays>(std::move(ai), context);
}

} // namespace kestrovale
