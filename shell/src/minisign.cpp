/*
 * Reads minisign public keys and signatures and checks data against them with libsodium. The
 * decode functions undo an outer Base64 layer and pass the text to the parse functions, which only
 * check the layout; nothing is proven until verify_minisign has accepted the key, signature and
 * data together. Only then may the trusted comment be relied on, so check_signed_version, which
 * reads the version out of it, has to come after verify_minisign.
 */
#include "shell/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace shell {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

bool ensure_sodium() {
  // sodium_init is safe to call from several threads and more than once.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Splits into lines on "\n", dropping a trailing "\r" as minisign does.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line break adds no empty line, while one in the middle does: "a\n\nb\n" gives "a", ""
  // and "b". The views point into text, so it must outlive them.
  while (!text.empty()) {
    auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Strict decoding for single fields: line breaks and blanks are refused, and so is any length
// other than N, so callers can copy from fixed offsets.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> decode_exact(std::string_view text) {
  auto bytes = base64_decode(text);
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes->data(), N);
  return out;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text, bool ignore_line_breaks) {
  if (!ensure_sodium()) return std::nullopt;
  // libsodium's decoder takes some bytes outside the alphabet (above 0x7f) as digits; only the
  // alphabet, padding and, when allowed, line breaks and blanks may pass.
  for (char c : text) {
    bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                 c == '/' || c == '=';
    bool ignorable = ignore_line_breaks && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (!digit && !ignorable) return std::nullopt;
  }
  // Four characters give at most three bytes, and the extra three cover an incomplete group. A key
  // line of 56 characters gets 45 bytes of room and fills 42.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  // Given an end pointer, libsodium reports an early stop through it and not as an error. The
  // comparison below is therefore what refuses "QQ==QQ==", where decoding ends after the first
  // padding.
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        ignore_line_breaks ? " \t\r\n" : nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  if (end != text.data() + text.size()) return std::nullopt;  // trailing characters that are not Base64
  out.resize(len);
  return out;
}

std::string base64_encode(std::string_view bytes) {
  ensure_sodium();
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  if (file_text.size() > kMinisignFileMax) return fail("Public key file too large");
  auto lines = split_lines(file_text);
  if (lines.size() < 2) return fail("Public key file is incomplete");
  if (!starts_with(lines[0], kUntrustedPrefix) || lines[0].size() > kMinisignUntrustedCommentMax)
    return fail("Public key file has no valid untrusted comment");
  // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the Ed25519 key.
  auto raw = decode_exact<42>(lines[1]);
  if (!raw) return fail("Public key is not valid Base64 of a minisign key");
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return fail("Public key algorithm is not Ed25519");
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  if (file_text.size() > kMinisignFileMax) return fail("Signature file too large");
  auto lines = split_lines(file_text);
  if (lines.size() < 4) return fail("Signature file is incomplete");
  if (!starts_with(lines[0], kUntrustedPrefix) || lines[0].size() > kMinisignUntrustedCommentMax)
    return fail("Signature file has no valid untrusted comment");
  // The 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  auto raw = decode_exact<74>(lines[1]);
  if (!raw) return fail("Signature is not valid Base64 of a minisign signature");
  if (!starts_with(lines[2], kTrustedPrefix)) return fail("Signature file has no trusted comment");
  // The prefix is not part of the signed text, so it must be cut off before the comment is stored
  // for verification.
  auto comment = lines[2].substr(kTrustedPrefix.size());
  if (comment.size() > kMinisignTrustedCommentMax) return fail("Trusted comment too long");
  auto global = decode_exact<64>(lines[3]);
  if (!global) return fail("Global signature is not valid Base64");

  MinisignSignature sig;
  // Stored without a check; verify_minisign decides which algorithm it accepts.
  sig.algorithm.assign(reinterpret_cast<const char*>(raw->data()), 2);
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  sig.trusted_comment.assign(comment);
  sig.global_signature = *global;
  return sig;
}

// Takes a whole key file encoded once more as Base64. Line breaks are allowed in this outer layer
// only.
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_file) {
  if (base64_file.size() > kMinisignFileMax) return fail("Public key too large");
  auto text = base64_decode(base64_file, true);
  if (!text) return fail("Public key is not valid Base64");
  return parse_minisign_public_key(*text);
}

Result<MinisignSignature> decode_minisign_signature(std::string_view base64_file) {
  // The encoded form is about a third longer than the file, so the limit is doubled here; the
  // parser applies the plain limit to the decoded text.
  if (base64_file.size() > kMinisignFileMax * 2) return fail("Signature too large");
  auto text = base64_decode(base64_file, true);
  if (!text) return fail("Signature is not valid Base64");
  return parse_minisign_signature(*text);
}

Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data) {
  if (!ensure_sodium()) return fail("Cryptography library unavailable");
  // The id only tells which key was meant and gives a clearer error. The proof is in the two
  // signature checks below.
  if (signature.key_id != key.key_id) return fail("Signature was made with another key");
  // The legacy algorithm signs the file itself; releases are signed prehashed only, so accepting
  // it would add a second verification path that nothing needs.
  if (signature.algorithm != "ED") return fail("Unsupported signature algorithm");

  // Prehashed signatures cover the 64-byte BLAKE2b digest, not the data, so the digest length must
  // stay at 64 or no signature will match.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  static_assert(crypto_generichash_BYTES_MAX == 64);
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                     nullptr, 0);
  if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data()) != 0)
    return fail("Signature does not match the package");

  // The second signature covers the 64 raw bytes of the first followed by the comment, in that
  // order. This ties the comment to this one signature, so a comment taken from another release
  // fails.
  std::string signed_comment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  signed_comment += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  key.key.data()) != 0)
    return fail("Trusted comment signature does not match");
  return {};
}

// Finds the value of a "name:value" field among fields split by blanks: "timestamp:5
// version:1.2.0" gives "1.2.0" for "version". A missing field and a repeated one both give
// nullopt.
std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name) {
  std::optional<std::string> found;
  std::size_t i = 0;
  while (i < comment.size()) {
    while (i < comment.size() && (comment[i] == ' ' || comment[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < comment.size() && comment[i] != ' ' && comment[i] != '\t') ++i;
    auto field = comment.substr(start, i - start);
    // The size test keeps the index in range, and the colon must follow the name directly, so
    // "versions:2" is no match for "version". A bare "version:" counts as found, with an empty
    // value.
    if (field.size() > name.size() && starts_with(field, name) && field[name.size()] == ':') {
      if (found) return std::nullopt;  // two values: neither can be trusted to be the one meant
      found.emplace(field.substr(name.size() + 1));
    }
  }
  return found;
}

Result<void> check_signed_version(const MinisignSignature& verified, const Version& announced) {
  auto field = trusted_comment_field(verified.trusted_comment, "version");
  if (!field) return fail("Signature does not name one version");
  auto signed_version = parse_version(*field);
  if (!signed_version) return fail("Signature names an invalid version");
  // Equality, not order: a genuine signature of an older release must not pass for the version
  // announced.
  if (signed_version->to_string() != announced.to_string())
    return fail("Signature was made for version " + signed_version->to_string() + ", not " + announced.to_string());
  return {};
}

}  // namespace shell
