#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/speech/model_manifest.h"
#include "kestrovale/speech/testing/manifest_signer.h"

#include <QString>

#include <functional>

namespace kestrovale::testing {

constexpr qint64 testBuild = 50;

inline QString digestOf(char digit)
{
    return QString(64, QChar::fromLatin1(digit));
}

inline QString serverUrl(const QString &path)
{
    return u"https://models.kestrovale.app/"_qs + path;
}

inline OrderedJson fileJson(const QString &name, qint64 bytes, char digit)
{
    return {{"name", toJsonString(name)},
            {"url", toJsonString(serverUrl(u"packs/"_qs + name))},
            {"bytes", bytes},
            {"sha256", toJsonString(digestOf(digit))}};
}

inline RemoteModelFile fileOf(const QString &name, qint64 bytes, char digit)
{
    return {.name = name,
            .url = serverUrl(u"packs/"_qs + name),
            .bytes = bytes,
            .sha256 = digestOf(digit),
            .exactBytes = bytes};
}

/// A CTC pack with one catalog release, and a transducer pack.
inline QList<SpeechModelSpec> manifestCatalog()
{
    SpeechModelSpec ctc{.id = u"ctc"_qs,
                        .displayName = u"ctc"_qs,
                        .family = SpeechModelFamily::nemoOfflineCtc,
                        .residentMb = 100,
                        .languages = {u"de"_qs},
                        .releases = {ModelRelease{.version = u"2025-01-01"_qs,
                                                  .files = {fileOf(u"model.onnx"_qs, 1000, 'a'),
                                                            fileOf(u"tokens.txt"_qs, 10, 'b')}}}};
    SpeechModelSpec transducer = ctc;
    transducer.id = u"transducer"_qs;
    transducer.family = SpeechModelFamily::nemoTransducer;
    transducer.releases = {
        ModelRelease{.version = u"2025-01-01"_qs,
                     .files = {fileOf(u"encoder.onnx"_qs, 100, 'c'), fileOf(u"decoder.onnx"_qs, 100, 'd'),
                               fileOf(u"joiner.onnx"_qs, 100, 'e'), fileOf(u"tokens.txt"_qs, 10, 'f')}}};
    return {ctc, transducer};
}

/// A new release of the CTC pack that every rule accepts.
inline OrderedJson ctcRelease(const QString &version = u"2025-06-01"_qs)
{
    return {
        {"version", toJsonString(version)},
        {"family", "nemoOfflineCtc"},
        {"minAppBuild", 10},
        {"residentMb", 120},
        {"loadPeakMb", 200},
        {"files",
         OrderedJson::array({fileJson(u"model.onnx"_qs, 2000, '1'), fileJson(u"tokens.txt"_qs, 10, '2')})}};
}

inline OrderedJson payloadJson(OrderedJson packs, qint64 sequence = 3)
{
    return {{"schemaVersion", 1},
            {"sequence", sequence},
            {"publishedAt", "2025-06-02T10:00:00Z"},
            {"packs", std::move(packs)}};
}

inline QString textOf(const OrderedJson &json)
{
    return fromJsonString(json.dump());
}

/// A payload with one entry for the CTC pack.
inline QString ctcPayload(OrderedJson entry, qint64 sequence = 3)
{
    return textOf(payloadJson({{"ctc", std::move(entry)}}, sequence));
}

} // namespace kestrovale::testing
