#include "codec_table.h"
#include "kestrovale/session/session_message.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

SessionMediaItem clip()
{
    return {u"a.mp4"_s, u"A"_s, 10, u"video"_s, 5000, 1700000000000};
}

std::vector<CodecRow> mediaRows()
{
    const QString clipText
        = uR"({"id":"a.mp4","name":"A","size":10,"kind":"video","dur":5000,"created":1700000000000})"_s;
    // clang-format off
    return {
        // listing
        {"list", uR"({"t":"mediaList","req":"list-1-1"})"_s, MediaListRequest{u"list-1-1"_s}},
        {"list without req", uR"({"t":"mediaList"})"_s, std::nullopt},
        {"items", uR"({"t":"mediaItems","req":"r","items":[)"_s + clipText + uR"(,{"id":"s","name":"","size":0,"kind":"script"}]})"_s,
         MediaListResponse{u"r"_s, {clip(), {u"s"_s, u""_s, 0, u"script"_s}}}},
        {"items whose size is a real drop that entry",
         uR"({"t":"mediaItems","req":"r","items":[{"id":"b","name":"B","size":3.0,"kind":"audio"},)"_s + clipText
             + uR"(,{"id":"c","name":"C","size":"3","kind":"audio"},{"id":"d","size":1,"kind":"x"},7]})"_s,
         MediaListResponse{u"r"_s, {clip()}}, uR"({"t":"mediaItems","req":"r","items":[)"_s + clipText + u"]}"_s},
        {"items whose duration is a real", uR"({"t":"mediaItems","req":"r","items":[{"id":"b","name":"B","size":3,"kind":"audio","dur":3.0}]})"_s,
         std::nullopt},
        {"items whose time is a text, in an entry dropped anyway", uR"({"t":"mediaItems","req":"r","items":[{"id":"b","created":"1"}]})"_s,
         std::nullopt},
        {"items without a list", uR"({"t":"mediaItems","req":"r","items":null})"_s, MediaListResponse{u"r"_s},
         uR"({"t":"mediaItems","req":"r","items":[]})"_s},
        {"items that are no list", uR"({"t":"mediaItems","req":"r","items":{}})"_s, std::nullopt},
        // transfers
        {"fetch without off", uR"({"t":"mediaFetch","x":"xfer-1","id":"a.mp4"})"_s, MediaFetchRequest{u"xfer-1"_s, u"a.mp4"_s},
         uR"({"t":"mediaFetch","x":"xfer-1","id":"a.mp4","off":0})"_s},
        {"fetch from 10.9", uR"({"t":"mediaFetch","x":"x","id":"a","off":10.9})"_s, MediaFetchRequest{u"x"_s, u"a"_s, 10},
         uR"({"t":"mediaFetch","x":"x","id":"a","off":10})"_s},
        {"fetch from a text", uR"({"t":"mediaFetch","x":"x","id":"a","off":"10"})"_s, std::nullopt},
        {"fetch without id", uR"({"t":"mediaFetch","x":"x"})"_s, std::nullopt},
        {"chunk", uR"({"t":"mediaChunk","x":"x","off":131072,"d":"AAE="})"_s, MediaChunkMessage{u"x"_s, 131072, u"AAE="_s}},
        {"final chunk", uR"({"t":"mediaChunk","x":"x","off":2,"d":"","last":true,"sha":"ab"})"_s,
         MediaChunkMessage{u"x"_s, 2, u""_s, true, u"ab"_s}},
        {"chunk with a last that is no flag", uR"({"t":"mediaChunk","x":"x","d":"","last":1})"_s, MediaChunkMessage{u"x"_s},
         uR"({"t":"mediaChunk","x":"x","off":0,"d":""})"_s},
        {"chunk without bytes", uR"({"t":"mediaChunk","x":"x","off":0})"_s, std::nullopt},
        {"chunk with a numbered digest", uR"({"t":"mediaChunk","x":"x","d":"","sha":1})"_s, std::nullopt},
        {"abort", uR"({"t":"mediaAbort","x":"x","reason":"cancelled"})"_s, MediaTransferAbort{u"x"_s, u"cancelled"_s}},
        {"abort without reason", uR"({"t":"mediaAbort","x":"x"})"_s, MediaTransferAbort{u"x"_s}},
        {"abort with a numbered reason", uR"({"t":"mediaAbort","x":"x","reason":5})"_s, std::nullopt},
        // posters and frames
        {"poster request", uR"({"t":"posterReq","req":"poster-1-2","id":"a"})"_s, MediaPosterRequest{u"poster-1-2"_s, u"a"_s}},
        {"poster", uR"({"t":"posterResp","req":"r","jpg":"/9j/"})"_s, MediaPosterResponse{u"r"_s, u"/9j/"_s}},
        {"poster that is no base64", uR"({"t":"posterResp","req":"r","jpg":"**"})"_s, MediaPosterResponse{u"r"_s},
         uR"({"t":"posterResp","req":"r"})"_s},
        {"poster that is a number", uR"({"t":"posterResp","req":"r","jpg":1})"_s, std::nullopt},
        {"filmstrip without frames", uR"({"t":"filmstripReq","req":"r","id":"a"})"_s, MediaFilmstripRequest{u"r"_s, u"a"_s},
         uR"({"t":"filmstripReq","req":"r","id":"a","frames":12})"_s},
        {"filmstrip of 500", uR"({"t":"filmstripReq","req":"r","id":"a","frames":500})"_s, MediaFilmstripRequest{u"r"_s, u"a"_s, 64},
         uR"({"t":"filmstripReq","req":"r","id":"a","frames":64})"_s},
        {"filmstrip of -2", uR"({"t":"filmstripReq","req":"r","id":"a","frames":-2})"_s, MediaFilmstripRequest{u"r"_s, u"a"_s, 0},
         uR"({"t":"filmstripReq","req":"r","id":"a","frames":0})"_s},
        {"filmstrip of a huge exponent", uR"({"t":"filmstripReq","req":"r","id":"a","frames":1e400})"_s, std::nullopt},
        {"filmstrip frames", uR"({"t":"filmstripResp","req":"r","jpgs":["QUI=","é",3,"QUJD"]})"_s,
         MediaFilmstripResponse{u"r"_s, {u"QUI="_s, u"QUJD"_s}}, uR"({"t":"filmstripResp","req":"r","jpgs":["QUI=","QUJD"]})"_s},
        // proxies
        {"proxy request", uR"({"t":"proxyReq","req":"proxy-1-1","id":"a"})"_s, ProxyRequest{u"proxy-1-1"_s, u"a"_s}},
        {"proxy progress", uR"({"t":"proxyProgress","req":"r","frac":1})"_s, ProxyProgressMessage{u"r"_s, 1.0},
         uR"({"t":"proxyProgress","req":"r","frac":1.0})"_s},
        {"proxy progress as a text", uR"({"t":"proxyProgress","req":"r","frac":"0.5"})"_s, std::nullopt},
        {"proxy ready", uR"({"t":"proxyReady","req":"r","id":"p.mp4","size":99,"orig":true})"_s,
         ProxyReadyMessage{u"r"_s, u"p.mp4"_s, 99, true}},
        {"proxy ready without size", uR"({"t":"proxyReady","req":"r","id":"p"})"_s, ProxyReadyMessage{u"r"_s, u"p"_s},
         uR"({"t":"proxyReady","req":"r","id":"p","size":0})"_s},
        {"proxy failed", uR"({"t":"proxyFailed","req":"r"})"_s, ProxyFailedMessage{u"r"_s}},
        // offers
        {"offer", uR"({"t":"offer","o":"offer-1-1","items":[)"_s + clipText + uR"(],"note":"for you"})"_s,
         TransferOffer{u"offer-1-1"_s, {clip()}, u"for you"_s}},
        {"offer with a numbered note", uR"({"t":"offer","o":"o","note":1})"_s, std::nullopt},
        {"offer answer with an id and a number", uR"({"t":"offerResp","o":"o","acc":["a.mp4",3]})"_s,
         TransferOfferResponse{u"o"_s, {u"a.mp4"_s}}, uR"({"t":"offerResp","o":"o","acc":["a.mp4"]})"_s},
        {"offer answer without acc", uR"({"t":"offerResp","o":"o"})"_s, TransferOfferResponse{u"o"_s},
         uR"({"t":"offerResp","o":"o","acc":[]})"_s},
    };
    // clang-format on
}

TEST(SessionMediaMessages, ReadsAndWritesEveryWireText)
{
    expectCodecRows(mediaRows());
}

TEST(SessionMediaMessages, TheDefaultsOfAbsentReasonsAndTheAcceptance)
{
    EXPECT_EQ(MediaTransferAbort{u"x"_s}.reasonOrDefault(), u"aborted by peer"_s);
    EXPECT_EQ(ProxyFailedMessage{u"r"_s}.reasonOrDefault(), u"proxy generation failed"_s);
    EXPECT_TRUE((TransferOfferResponse{u"o"_s, {u"a"_s}}.accepted()));
    EXPECT_FALSE(TransferOfferResponse{u"o"_s}.accepted());
}

QByteArray itemOf(qsizetype size)
{
    QByteArray item(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        item[i] = char(i * 7 + i / 251);
    return item;
}

QString sha256Of(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(MediaChunks, AnItemOfTwoWholeChunksEndsWithAnEmptyFinalChunk)
{
    const QByteArray item = itemOf(262'144);
    const QList<MediaChunkMessage> chunks = mediaChunksOf(u"x"_s, item, 0);
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].off, 0);
    EXPECT_EQ(chunks[1].off, 131'072);
    EXPECT_EQ(chunks[2].off, 262'144);
    EXPECT_EQ(chunks[0].bytes(), item.first(131'072));
    EXPECT_EQ(chunks[1].bytes(), item.sliced(131'072));
    EXPECT_FALSE(chunks[0].last || chunks[1].last || chunks[0].sha || chunks[1].sha);
    EXPECT_EQ(chunks[2].data, u""_s);
    EXPECT_TRUE(chunks[2].last);
    EXPECT_EQ(chunks[2].sha, sha256Of(item));
    EXPECT_EQ(SessionCodec::encode(chunks[2]),
              uR"({"t":"mediaChunk","x":"x","off":262144,"d":"","last":true,"sha":")"_s + sha256Of(item)
                  + u"\"}"_s);
}

TEST(MediaChunks, AFetchFromAnOffsetSendsAndDigestsTheRestOnly)
{
    const QByteArray item = itemOf(200'000);
    const QList<MediaChunkMessage> chunks = mediaChunksOf(u"x"_s, item, 1'000);
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].off, 1'000);
    EXPECT_EQ(chunks[1].off, 1'000 + 131'072);
    EXPECT_EQ(*chunks[0].bytes() + *chunks[1].bytes(), item.sliced(1'000));
    EXPECT_TRUE(chunks[1].last);
    EXPECT_EQ(chunks[1].sha, sha256Of(item.sliced(1'000)));
    EXPECT_NE(chunks[1].sha, sha256Of(item));
}

TEST(MediaChunks, AnEmptyItemAndAnOffsetBeyondTheEndSendOneEmptyFinalChunk)
{
    const QString emptyDigest = sha256Of({});
    EXPECT_EQ(mediaChunksOf(u"x"_s, {}, 0),
              (QList<MediaChunkMessage>{{u"x"_s, 0, u""_s, true, emptyDigest}}));
    EXPECT_EQ(mediaChunksOf(u"x"_s, "abc", 9),
              (QList<MediaChunkMessage>{{u"x"_s, 3, u""_s, true, emptyDigest}}));
}

} // namespace
