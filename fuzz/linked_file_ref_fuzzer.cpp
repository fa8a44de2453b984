// Stored linked-file references ("files.linked.v1": a list of JSON texts,
// one per reference) and the settings files the cloud roots are read from,
// from any bytes: the readers never throw or crash; a reference they keep
// has its id and location and writes back to a text that reads as the same
// reference, which writes back to the same text; path identities keep
// their shape.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/files/file_models.h"
#include "kestrovale/files/linked_file_provider.h"
#include "kestrovale/files/posix_paths.h"
#include "kestrovale/files/same_file.h"
#include "kestrovale/files/windows_paths.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

void checkReference(const OrderedJson &map)
{
    const auto ref = LinkedFileRef::fromJson(map);
    if (!ref)
        return;
    const QString written = fromJsonString(ref->toJson().dump());
    KESTROVALE_FUZZ_CHECK(map.contains("id") && map.contains("location"), written);
    const auto again = LinkedFileRef::fromJson(parseJson(written));
    KESTROVALE_FUZZ_CHECK(again == ref, written);
    KESTROVALE_FUZZ_CHECK(fromJsonString(again->toJson().dump()) == written, written);
    linkedFileBadgeOf(ref->displayName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const OrderedJson value = parseJson(text);

    // One reference, or the stored list whose every text is one.
    checkReference(value);
    if (value.is_array()) {
        for (const OrderedJson &element : value) {
            if (const auto stored = jsonText(element))
                checkReference(parseJson(*stored));
        }
    }

    // Dropbox's and the onedrive client's settings, and the texts paths and
    // bookmarks are made of.
    dropboxFoldersOf(text);
    oneDriveSyncFolderOf(text, QStringLiteral("/home/me"));
    fileProviderIdOfBookmark(text);
    androidDocumentIdentity(text);
    providerFromAndroidUri(text);
    providerFromMacPath(text);
    isConflictedCopyName(text.left(text.size() / 2), text.mid(text.size() / 2));
    if (const auto identity = windowsPathIdentity(text))
        KESTROVALE_FUZZ_CHECK(identity->startsWith(u'\\') || identity->at(1) == u':', *identity);
    if (const auto cleaned = cleanPosixPath(text)) {
        KESTROVALE_FUZZ_CHECK(cleaned->startsWith(u'/') && !cleaned->contains(u"/../")
                                  && !cleaned->endsWith(u"/..") && !cleaned->contains(u"//"),
                              *cleaned);
        KESTROVALE_FUZZ_CHECK(cleanPosixPath(*cleaned) == cleaned, *cleaned);
    }
    return 0;
}
