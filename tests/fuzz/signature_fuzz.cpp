// Fuzzes the minisign readers and the check with arbitrary signature and key files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/minisign.hpp"

namespace {

// A fixed public key; nothing the fuzzer writes can be signed by it, so no input may verify.
const char* kPublicKeyFile =
    "untrusted comment: minisign public key 3E6457DAAC3E9925\n"
    "RWQlmT6s2ldkPq+h4eQpbkZdz0cZUJjz5YI3gjs2NpuUpHyJiIZYtBuc\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shell::MinisignPublicKey key = *shell::parse_minisign_public_key(kPublicKeyFile);
  static const shell::Version announced = *shell::parse_version("1.0.12");
  std::string_view text(reinterpret_cast<const char*>(data), size);

  for (auto sig : {shell::parse_minisign_signature(text), shell::decode_minisign_signature(text)}) {
    if (!sig) continue;
    if (sig->trusted_comment.size() > shell::kMinisignTrustedCommentMax) __builtin_trap();
    if (shell::verify_minisign(key, *sig, "package")) __builtin_trap();
    (void)shell::check_signed_version(*sig, announced);
  }
  (void)shell::parse_minisign_public_key(text);
  (void)shell::decode_minisign_public_key(text);
  (void)shell::trusted_comment_field(text, "version");
  if (auto bytes = shell::base64_decode(text)) {
    if (shell::base64_encode(*bytes) != text) __builtin_trap();
  }
  return 0;
}
