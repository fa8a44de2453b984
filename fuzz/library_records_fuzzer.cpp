// The library's two preference records, "collections.v1" and
// "library.layout.v1", read from any bytes: the readers never throw or
// crash, every collection they keep has an id, and what they keep writes
// back to bytes that read as the same value: encode, decode, encode.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "kestrovale/library_stores/library_layout.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<Collection> collections = decodeCollectionList(text);
    for (const Collection &collection : collections)
        KESTROVALE_FUZZ_CHECK(!collection.id.isEmpty(), text);
    const QString first = encodeCollectionList(collections);
    const QList<Collection> again = decodeCollectionList(first);
    KESTROVALE_FUZZ_CHECK(again == collections, first);
    KESTROVALE_FUZZ_CHECK(encodeCollectionList(again) == first, first);

    const LibraryLayout layout = LibraryLayout::fromMap(parseJson(text));
    const QString written = fromJsonString(layout.toMap().dump());
    const LibraryLayout reread = LibraryLayout::fromMap(parseJson(written));
    KESTROVALE_FUZZ_CHECK(reread == layout, written);
    KESTROVALE_FUZZ_CHECK(fromJsonString(reread.toMap().dump()) == written, written);
    return 0;
}
