#include "kestrovale/session/session_snapshot.h"

namespace kestrovale {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

OrderedJson SessionSnapshot::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["rev"] = rev;
    json["scriptId"] = utf8(scriptId);
    json["hash"] = utf8(contentHash);
    json["mode"] = utf8(enumName(mode));
    json["phase"] = utf8(enumName(phase));
    json["playing"] = playing;
    json["speed"] = speed;
    json["font"] = fontScale;
    json["pos"] = position ? OrderedJson(*position) : OrderedJson(nullptr);
    json["reset"] = resetNonce;
    json["rm"] = utf8(readingMode);
    json["hl"] = readingMode != u"plain";
    json["hlLead"] = highlightLead;
    json["line"] = readingLine;
    json["linePos"] = readingLinePos;
    json["pills"] = pills;
    json["theme"] = utf8(theme);
    if (themeColors)
        json["themeC"] = std::vector<qint64>(themeColors->begin(), themeColors->end());
    if (!presentTo.isEmpty()) {
        OrderedJson present = OrderedJson::array();
        for (const QString &id : presentTo)
            present.push_back(utf8(id));
        json["present"] = present;
    }
    if (voiceCause)
        json["vc"] = utf8(*voiceCause);
    return json;
}

} // namespace kestrovale
