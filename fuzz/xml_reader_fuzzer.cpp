// The XML reader on any text: it always builds a tree under "#document",
// every element has a name, and decoding never makes text longer, so the
// tree holds no more text than the input.
#include "fuzz_check.h"
#include "kestrovale/files/xml_lite.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const XmlDocument document = parseXml(text);
    const XmlElement &root = document.root();
    KESTROVALE_FUZZ_CHECK(root.name() == u"#document", QString());

    qsizetype elements = 0;
    std::vector<const XmlElement *> pending{&root};
    while (!pending.empty()) {
        const XmlElement *element = pending.back();
        pending.pop_back();
        KESTROVALE_FUZZ_CHECK(!element->name().isEmpty(), text);
        for (const XmlElement &child : element->elements()) {
            ++elements;
            pending.push_back(&child);
        }
    }
    KESTROVALE_FUZZ_CHECK(root.text().size() <= text.size(), text);
    KESTROVALE_FUZZ_CHECK(decodeXmlEntities(text).size() <= text.size(), text);
    if (const auto first = root.elements().begin(); first != root.elements().end())
        KESTROVALE_FUZZ_CHECK(root.find(first->name()) == &*first, text);
    return 0;
}
