// Google's answers and the stored Google tokens, from any bytes: the readers
// never throw or crash; tokens they keep write back to a record that reads
// as the same tokens; a Drive file record keeps its id; the mapping of an
// export gives paragraphs without carriage returns, blank lines or trailing
// white space, and mapping its own result changes nothing.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/gdocs/doc_text_mapper.h"
#include "kestrovale/gdocs/google_auth.h"
#include "kestrovale/gdocs/google_drive_api_client.h"
#include "kestrovale/gdocs/google_tokens.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto tokens = GoogleTokens::fromJsonText(text)) {
        const QString written = tokens->toJsonText();
        KESTROVALE_FUZZ_CHECK(GoogleTokens::fromJsonText(written) == tokens, written);
    }

    const OrderedJson value = parseJson(text);
    if (const auto ref = GoogleDocRef::fromJson(value)) {
        const auto id = value.find("id");
        KESTROVALE_FUZZ_CHECK(id == value.end() ? ref->id.isEmpty() : jsonText(*id) == ref->id, text);
        GoogleDriveApiClient::isDocumentId(ref->id);
    }

    GoogleAuth::emailFromIdToken(text);

    const QString script = DocTextMapper::toScriptText(text);
    KESTROVALE_FUZZ_CHECK(!script.contains(u'\r'), script);
    KESTROVALE_FUZZ_CHECK(!script.contains(QStringLiteral("\n\n\n")), script);
    KESTROVALE_FUZZ_CHECK(script.isEmpty() || !script.back().isSpace(), script);
    KESTROVALE_FUZZ_CHECK(DocTextMapper::toScriptText(script) == script || script.startsWith(QChar(0xFEFF)),
                          script);
    return 0;
}
