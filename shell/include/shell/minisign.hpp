#pragma once

// minisign public keys and signatures, and their check with libsodium (Ed25519, BLAKE2b-512).
//
// A public-key file is two lines: "untrusted comment: ..." and the Base64 of "Ed" + key id (8 bytes)
// + Ed25519 key (32 bytes). A signature file is four lines: the untrusted comment, the Base64 of the
// algorithm (2 bytes) + key id + signature (64 bytes), "trusted comment: <text>", and the Base64 of
// the global signature over signature || text. Only the prehashed algorithm "ED" (the signature is
// over the BLAKE2b-512 hash of the file) is accepted.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.hpp"
#include "shell/semver.hpp"

namespace shell {

// minisign's own limits; a longer line is not a signature minisign could have written.
inline constexpr std::size_t kMinisignUntrustedCommentMax = 1023;  // the whole line, prefix included
inline constexpr std::size_t kMinisignTrustedCommentMax = 8191;    // the text after the prefix
// Bound on a signature or key file before it is looked at.
inline constexpr std::size_t kMinisignFileMax = 16 * 1024;

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  std::string algorithm;  // "ED" (prehashed) or "Ed" (legacy, refused by the check)
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// The same, from the Base64 text of the whole file (as the settings and the update feed carry them).
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_file);
Result<MinisignSignature> decode_minisign_signature(std::string_view base64_file);

// Checks that `signature` was made by `key` over `data`, trusted comment included.
Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data);

// The value of the one `<name>:<value>` field of a trusted comment (fields are separated by blanks
// or tabs). None when the field is missing or appears more than once.
std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name);

// For a signature that verified: its trusted comment must name exactly `announced` as
// "version:<semver>".
Result<void> check_signed_version(const MinisignSignature& verified, const Version& announced);

// Base64 (standard alphabet, padded) helpers on libsodium.
std::optional<std::string> base64_decode(std::string_view text, bool ignore_line_breaks = false);
std::string base64_encode(std::string_view bytes);

}  // namespace shell
