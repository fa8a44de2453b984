#include "kestrovale/project_store/project_doc.h"

namespace kestrovale {

ProjectDoc ProjectDoc::copyWith(std::optional<EditorProject> newProject,
                                std::optional<DateTime> newUpdatedAt) const
{
    ProjectDoc copy = *this;
    if (newProject)
        copy.project = std::move(*newProject);
    if (newUpdatedAt)
        copy.updatedAt = *newUpdatedAt;
    return copy;
}

} // namespace kestrovale
