#include "kestrovale/stand_ins/stand_in_library_screen.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library/pdf_text_extractor.h"
#include "kestrovale/library_model/file_import.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "kestrovale/library_view/file_import_message.h"
#include "kestrovale/library_view/library_drop_zone.h"
#include "kestrovale/library_view/library_fault_notices.h"
#include "kestrovale/library_view/new_text_chooser.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

/// What the callbacks reach; held by each running task, so that work may
/// end after the screen.
struct StandInLibraryScreen::Binding {
    QPointer<QWidget> screen;
    std::shared_ptr<ScriptRepository> repository;
    std::shared_ptr<DesktopAppState> state;
    std::function<void(const QString &)> diagnostic;

    QString language() const
    {
        const l10n::LocalizationScope *scope = screen ? l10n::LocalizationScope::of(screen) : nullptr;
        return scope ? scope->locale().language : u"en"_s;
    }
    void open(const QString &scriptId) const
    {
        if (state)
            state->openEditor(scriptId);
    }
    void error(const QString &message) const
    {
        if (screen)
            showKestrovaleNotice(screen, message, NoticeTone::error);
    }
};

namespace {

QCoro::Task<void> createBlank(std::shared_ptr<StandInLibraryScreen::Binding> binding)
{
    if (!binding->repository)
        co_return;
    const auto creating = binding->repository->createScript(binding->language());
    const RepositoryResult<Script> created = co_await creating;
    if (!created) {
        binding->diagnostic(u"[library] a new text could not be made: "_s + created.error().message);
        co_return;
    }
    binding->open(created->id());
}

QCoro::Task<void> importChosenFile(std::shared_ptr<StandInLibraryScreen::Binding> binding)
{
    if (!binding->screen || !binding->repository)
        co_return;
    const QString path = QFileDialog::getOpenFileName(
        binding->screen, l10n::l10n(binding->screen).newScriptFromFile(), QString(),
        u"(*.txt *.text *.md *.markdown *.rtf *.docx *.pages *.pdf)"_s);
    if (path.isEmpty())
        co_return;
    const auto importing = importScriptFile(binding->language(), binding->repository,
                                            QFileInfo(path).fileName(), path, &extractPdfText);
    const FileImportOutcome outcome = co_await importing;
    if (outcome.result == FileImportResult::ok) {
        binding->open(outcome.scriptId);
        co_return;
    }
    if (binding->screen)
        if (const std::optional<QString> message = fileImportMessage(l10n::l10n(binding->screen),
                                                                     outcome.result))
            binding->error(*message);
}

QCoro::Task<void> importDropped(std::shared_ptr<StandInLibraryScreen::Binding> binding,
                                QList<ImportFile> files)
{
    if (!binding->repository)
        co_return;
    const auto importing = importScriptFiles(binding->language(), std::move(files), binding->repository,
                                             &extractPdfText);
    const QList<FileImportOutcome> outcomes = co_await importing;
    if (!binding->screen)
        co_return;
    if (const std::optional<QString> notice = fileImportNotice(l10n::l10n(binding->screen), outcomes))
        binding->error(*notice);
    const qsizetype made = std::count_if(outcomes.cbegin(), outcomes.cend(),
                                         [](const FileImportOutcome &outcome) {
                                             return outcome.result == FileImportResult::ok;
                                         });
    if (made == 1)
        for (const FileImportOutcome &outcome : outcomes)
            if (outcome.result == FileImportResult::ok)
                binding->open(outcome.scriptId);
}

} // namespace

StandInLibraryScreen::StandInLibraryScreen(AppEngine &engine,
                                           std::function<void(QWidget *, const Script &)> prompt,
                                           QWidget *parent)
    : QWidget(parent), m_engine(engine), m_binding(std::make_shared<Binding>())
{
    const ServiceLocator &services = engine.services();
    m_binding->screen = this;
    m_binding->repository = services.find<ScriptRepository>();
    m_binding->state = services.find<DesktopAppState>();
    m_binding->diagnostic = [held = QPointer<AppEngine>(&engine)](const QString &line) {
        if (held)
            held->diagnostic(line);
    };

    std::shared_ptr<DeskArranger> arranger;
    const auto collections = services.find<CollectionStore>();
    const auto layout = services.find<LibraryLayoutStore>();
    if (collections && layout && m_binding->repository)
        arranger = std::make_shared<DeskArranger>(m_binding->repository, collections, layout,
                                                  libraryFaultNotices(engine));
    std::shared_ptr<const ConnectivityLibrarySources> sources;
    if (const auto hub = services.find<DesktopConnectivity>())
        sources = std::make_shared<const ConnectivityLibrarySources>(hub);

    const std::shared_ptr<Binding> binding = m_binding;
    m_library = new SourcedLibrary(
        SourcedLibraryParams{
            .sources = sources,
            .scripts = {},
            .query = {},
            .onQuery =
                [this](const QString &query) {
                    m_query = query;
                    rebuild();
                },
            .onOpen = [binding](const Script &script,
                                const std::optional<QString> &) { binding->open(script.id()); },
            .onVersions = [binding](const Script &script,
                                    const std::optional<QString> &) { binding->open(script.id()); },
            .onPrompt =
                [this, prompt = std::move(prompt)](const Script &script) {
                    if (prompt)
                        prompt(this, script);
                },
            .onNewText =
                [this, binding] {
                    detach(chooseNewText(
                               QPointer<QWidget>(this),
                               NewTextActions{.blank = [binding] { return createBlank(binding); },
                                              .dictate = {},
                                              .import = [binding] { return importChosenFile(binding); },
                                              .link = []() -> QCoro::Task<void> { co_return; },
                                              .write = {}}),
                           u"a new text"_s);
                },
            .arranger = std::move(arranger),
            .onOverlay =
                [held = QPointer<AppEngine>(&engine)](const Script &script) {
                    if (held)
                        detach(showOverlayWindow(*held, script), u"the overlay strip"_s);
                },
        },
        this);
    auto *zone = new LibraryDropZone(
        m_library,
        [binding](QList<ImportFile> files) {
            detach(importDropped(binding, std::move(files)), u"dropped files"_s);
        },
        this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(zone);

    if (m_binding->repository) {
        m_stream = m_binding->repository->watchScripts();
        connect(m_stream.get(), &ScriptStream::scriptsChanged, this, &StandInLibraryScreen::showScripts);
        connect(m_stream.get(), &ScriptStream::failed, this, [this](const RepositoryError &error) {
            m_engine.diagnostic(u"[library] the list of texts could not be read: "_s + error.message);
        });
        m_stream->listen();
    }
}

StandInLibraryScreen::~StandInLibraryScreen() = default;

void StandInLibraryScreen::showScripts(QList<Script> scripts)
{
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const Script &a, const Script &b) { return b.updatedAt().isBefore(a.updatedAt()); });
    m_scripts = std::move(scripts);
    rebuild();
    Q_EMIT scriptsShown();
}

void StandInLibraryScreen::rebuild()
{
    SourcedLibraryParams params = m_library->params();
    params.scripts = m_scripts;
    params.query = m_query;
    m_library->setParams(std::move(params));
}

} // namespace kestrovale
