#pragma once

#include <algorithm>
#include <array>
#include <string_view>

/// The fixed ASCII labels of the session protocol: key-derivation salts and
/// infos, additional-data prefixes and signing prefixes. Every device that
/// takes part must use exactly these bytes, so this header is their only
/// home; changing one splits the protocol. Each length is part of the
/// protocol too, and is checked where the label is defined.
namespace kestrovale::protocol_labels {

/// HKDF info of the LAN key exchange and additional data of every LAN frame.
inline constexpr std::string_view lanChannel = "kestrovale/lan-kex/v4";
static_assert(lanChannel.size() == 21);

/// Additional data of every end-to-end sealed relay frame.
inline constexpr std::string_view relayFrame = "kestrovale/e2e-frm/v4";
static_assert(relayFrame.size() == 21);

/// Salt of a relay session key; the room id follows it directly.
inline constexpr std::string_view sessionKeySalt = "kestrovale/room-salt/v4/";
static_assert(sessionKeySalt.size() == 24);

/// HKDF info of a relay session key.
inline constexpr std::string_view sessionKeyInfo = "kestrovale/room-key/v4/ek";
static_assert(sessionKeyInfo.size() == 25);

/// Additional data of every LAN SPAKE2 run and HKDF info of its password scalar.
inline constexpr std::string_view lanPake = "kestrovale/lan-pake/v4";
static_assert(lanPake.size() == 22);

/// The older LAN join proof.
inline constexpr std::string_view lanJoinProof = "kestrovale/lan-join/v3";
static_assert(lanJoinProof.size() == 22);

/// Hashed with a relay room's key and id into the binding of a pairing
/// proof made over that room.
inline constexpr std::string_view relayPakeBinding = "kestrovale/relay-bind/v4";
static_assert(relayPakeBinding.size() == 24);

/// HKDF salt of a reverse-dial key.
inline constexpr std::string_view dialSalt = "kestrovale/dial-salt/v2";
static_assert(dialSalt.size() == 23);

/// HKDF info of a reverse-dial key.
inline constexpr std::string_view dialInfo = "kestrovale/dial-key/v2";
static_assert(dialInfo.size() == 22);

/// Additional-data prefix of a reverse-dial envelope; the sender's id follows.
inline constexpr std::string_view dialPrefix = "kestrovale/dial/v2/";
static_assert(dialPrefix.size() == 19);

/// scrypt salt of a screen code.
inline constexpr std::string_view codeSalt = "kestrovale/code/v1";
static_assert(codeSalt.size() == 18);

/// HMAC label of a screen code's lookup handle.
inline constexpr std::string_view codeHandle = "handle";
static_assert(codeHandle.size() == 6);

/// HMAC label of a screen code's room id.
inline constexpr std::string_view codeRoom = "room";
static_assert(codeRoom.size() == 4);

/// HMAC label of a screen code's room member token.
inline constexpr std::string_view codeMember = "member";
static_assert(codeMember.size() == 6);

/// HKDF info of a screen code's password scalar.
inline constexpr std::string_view codePassword = "password";
static_assert(codePassword.size() == 8);

/// Additional data bound into the confirmations of a screen code's SPAKE2 run.
inline constexpr std::string_view codePake = "kestrovale/code-pake/v1";
static_assert(codePake.size() == 23);

/// HKDF info of a screen code's offer key, and additional data of the sealed offer.
inline constexpr std::string_view codeOffer = "kestrovale/code-offer/v1";
static_assert(codeOffer.size() == 24);

/// Signing prefix of an unlink note.
inline constexpr std::string_view linkRevoke = "kestrovale/rvk";
static_assert(linkRevoke.size() == 14);

/// Signing prefix of an unlink note's request to forget the sender.
inline constexpr std::string_view linkForget = "kestrovale/forget/all";
static_assert(linkForget.size() == 21);

/// Signing prefix of an objection to usage measurement.
inline constexpr std::string_view measurementObjection = "kestrovale/measure-off/1";
static_assert(measurementObjection.size() == 24);

/// HKDF info of the key a host seals its end-to-end relay frames to its
/// members with; the sending connection's random salt is the HKDF salt.
inline constexpr std::string_view relayHostToMembers = "kestrovale/e2e-h2m/v5";
static_assert(relayHostToMembers.size() == 21);

/// HKDF info of the key a member seals its end-to-end relay frames to the host with.
inline constexpr std::string_view relayMemberToHost = "kestrovale/e2e-m2h/v5";
static_assert(relayMemberToHost.size() == 21);

/// No label may stand for another: a key or frame of one role must never
/// verify in a second one.
inline constexpr std::array all{
    lanChannel,        relayFrame,      sessionKeySalt, sessionKeyInfo,       lanPake,
    lanJoinProof,      dialSalt,        dialInfo,       dialPrefix,           codeSalt,
    codeHandle,        codeRoom,        codeMember,     codePassword,         codePake,
    codeOffer,         linkRevoke,      linkForget,     measurementObjection, relayHostToMembers,
    relayMemberToHost, relayPakeBinding};
static_assert(all.size() == 22);
static_assert([] {
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i] == all[j])
                return false;
    return std::all_of(all.begin(), all.end(), [](std::string_view label) {
        return std::all_of(label.begin(), label.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    });
}());

} // namespace kestrovale::protocol_labels
