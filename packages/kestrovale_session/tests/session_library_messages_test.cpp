#include "codec_table.h"
#include "kestrovale/core/json.h"
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

std::vector<CodecRow> libraryRows()
{
    const LibraryEntry entry{u"s1"_s, 3, uR"({"title":"A"})"_s};
    const QString entryText = uR"({"id":"s1","rev":3,"json":"{\"title\":\"A\"}"})"_s;
    // clang-format off
    return {
        // library
        {"subscribe", uR"({"t":"libSub","x":1})"_s, LibrarySubscribe{}, uR"({"t":"libSub"})"_s},
        {"unsubscribe", uR"({"t":"libUnsub"})"_s, LibraryUnsubscribe{}},
        {"snapshot drops an entry whose rev is a real",
         uR"({"t":"libSnap","entries":[{"id":"s2","rev":2.0,"json":"{}"},)"_s + entryText + uR"(,{"id":"s3","rev":1},"s4"]})"_s,
         LibrarySnapshot{{entry}}, uR"({"t":"libSnap","entries":[)"_s + entryText + u"]}"_s},
        {"snapshot without entries", uR"({"t":"libSnap"})"_s, LibrarySnapshot{}, uR"({"t":"libSnap","entries":[]})"_s},
        {"snapshot whose entries are no list", uR"({"t":"libSnap","entries":"a"})"_s, std::nullopt},
        {"collections drop an empty id and keep a colour that is a text",
         uR"({"t":"libCollections","items":[{"id":"","name":"A"},{"id":"c1","name":"B","color":"red"},{"id":"c2","name":"C","color":4278190335},{"id":"c3"}]})"_s,
         LibraryCollections{{{u"c1"_s, u"B"_s}, {u"c2"_s, u"C"_s, 4278190335}}},
         uR"({"t":"libCollections","items":[{"id":"c1","name":"B"},{"id":"c2","name":"C","color":4278190335}]})"_s},
        {"collections with a real colour", uR"({"t":"libCollections","items":[{"id":"c1","name":"B","color":1.0}]})"_s,
         LibraryCollections{{{u"c1"_s, u"B"_s}}}, uR"({"t":"libCollections","items":[{"id":"c1","name":"B"}]})"_s},
        {"changed", uR"({"t":"libChanged","entry":)"_s + entryText + u"}"_s, LibraryScriptChanged{entry}},
        {"changed with a real rev", uR"({"t":"libChanged","entry":{"id":"s1","rev":2.0,"json":"{}"}})"_s, std::nullopt},
        {"changed without an entry", uR"({"t":"libChanged"})"_s, std::nullopt},
        {"removed", uR"({"t":"libRemoved","id":"s1"})"_s, LibraryScriptRemoved{u"s1"_s}},
        {"removed with a numbered id", uR"({"t":"libRemoved","id":1})"_s, std::nullopt},
        // pen
        {"lease request", uR"({"t":"leaseReq","id":"s1"})"_s, EditLeaseRequest{u"s1"_s}},
        {"lease granted", uR"({"t":"leaseGrant","id":"s1","lease":"L"})"_s, EditLeaseGranted{u"s1"_s, u"L"_s}},
        {"lease granted without a lease", uR"({"t":"leaseGrant","id":"s1"})"_s, std::nullopt},
        {"lease denied to this peer", uR"({"t":"leaseDeny","id":"s1","by":""})"_s, EditLeaseDenied{u"s1"_s}},
        {"lease update", uR"({"t":"leaseUpdate","id":"s1","lease":"L","json":"{}"})"_s, EditLeaseUpdate{u"s1"_s, u"L"_s, u"{}"_s}},
        {"lease update with its script as an object", uR"({"t":"leaseUpdate","id":"s1","lease":"L","json":{}})"_s, std::nullopt},
        {"lease heartbeat", uR"({"t":"leaseBeat","id":"s1","lease":"L"})"_s, EditLeaseHeartbeat{u"s1"_s, u"L"_s}},
        {"lease release", uR"({"t":"leaseRelease","id":"s1","lease":"L"})"_s, EditLeaseRelease{u"s1"_s, u"L"_s}},
        {"lease revoked", uR"({"t":"leaseRevoke","id":"s1","reason":"timeout"})"_s, EditLeaseRevoked{u"s1"_s, u"timeout"_s}},
        {"lease revoked with a null reason", uR"({"t":"leaseRevoke","id":"s1","reason":null})"_s, std::nullopt},
        {"editors keep the entries whose value is a text", uR"({"t":"leaseEditors","editors":{"s2":"Bo","s1":"Al","s3":4}})"_s,
         EditLeaseEditors{{{u"s1"_s, u"Al"_s}, {u"s2"_s, u"Bo"_s}}}, uR"({"t":"leaseEditors","editors":{"s1":"Al","s2":"Bo"}})"_s},
        {"editors that are a list", uR"({"t":"leaseEditors","editors":[]})"_s, std::nullopt},
        // moves
        {"give", uR"({"t":"textMove","req":"move-1-1","kind":"give","json":"{}"})"_s,
         TextMoveAsk{u"move-1-1"_s, TextMoveKind::give, {}, 0, u"{}"_s}},
        {"give without json", uR"({"t":"textMove","req":"r","kind":"give","id":"s1"})"_s, std::nullopt},
        {"release", uR"({"t":"textMove","req":"r","kind":"release","id":"s1","rev":7.9})"_s,
         TextMoveAsk{u"r"_s, TextMoveKind::release, u"s1"_s, 7}, uR"({"t":"textMove","req":"r","kind":"release","id":"s1","rev":7})"_s},
        {"release with rev as a text", uR"({"t":"textMove","req":"r","kind":"release","id":"s1","rev":"7","json":5})"_s,
         TextMoveAsk{u"r"_s, TextMoveKind::release, u"s1"_s}, uR"({"t":"textMove","req":"r","kind":"release","id":"s1"})"_s},
        {"release with an empty id", uR"({"t":"textMove","req":"r","kind":"release","id":""})"_s, std::nullopt},
        {"move of an unknown kind", uR"({"t":"textMove","req":"r","kind":"lend","id":"s1","json":"{}"})"_s, std::nullopt},
        {"move with an empty req", uR"({"t":"textMove","req":"","kind":"give","json":"{}"})"_s, std::nullopt},
        {"kept", uR"({"t":"textMoveAns","req":"r","verdict":"kept","id":"s9","rev":4})"_s,
         TextMoveAnswer{u"r"_s, TextMoveVerdict::kept, u"s9"_s, 4}},
        {"an unknown verdict is refused", uR"({"t":"textMoveAns","req":"r","verdict":"lost"})"_s, TextMoveAnswer{u"r"_s},
         uR"({"t":"textMoveAns","req":"r","verdict":"refused"})"_s},
        {"a verdict that is no text is refused", uR"({"t":"textMoveAns","req":"r","verdict":1,"rev":1e400})"_s, TextMoveAnswer{u"r"_s},
         uR"({"t":"textMoveAns","req":"r","verdict":"refused"})"_s},
        {"held", uR"({"t":"textMoveAns","req":"r","verdict":"held"})"_s, TextMoveAnswer{u"r"_s, TextMoveVerdict::held}},
        {"an answer without req", uR"({"t":"textMoveAns","verdict":"kept"})"_s, std::nullopt},
    };
    // clang-format on
}

TEST(SessionLibraryMessages, ReadsAndWritesEveryWireText)
{
    expectCodecRows(libraryRows());
}

// Past a few dozen entries the writer indexes its keys instead of walking
// them for each one; it still writes each key once, in the map's order,
// and two ids that only the replacement of lone surrogates tells apart
// share one key.
TEST(SessionLibraryMessages, WritesManyEditorsOnceEachInTheirOrder)
{
    EditLeaseEditors many;
    QString expected = uR"({"t":"leaseEditors","editors":{)"_s;
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("s%1").arg(i, 2, 10, QChar(u'0'));
        many.editors.insert(id, QStringLiteral("e%1").arg(i));
        expected += QStringLiteral("\"%1\":\"e%2\",").arg(id).arg(i);
    }
    many.editors.insert(QString(QChar(0xD800)), u"first"_s);
    many.editors.insert(QString(QChar(0xDC00)), u"last"_s);
    const QString replaced = fromJsonString(toJsonString(QString(QChar(0xD800))));
    expected += u'"' + replaced + uR"(":"last"}})"_s;
    EXPECT_EQ(SessionCodec::encode(many).toStdString(), expected.toStdString());
}

} // namespace
