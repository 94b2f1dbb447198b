// Argon2id password hashes and random session tokens through libsodium.
#include "service/passwords.h"

#include <sodium.h>

#include <cstdlib>

namespace belvane::service {
namespace {

// The function-local static makes sodium_init run once, even when several threads call first.
void InitSodium() {
  static const bool ready = [] { return sodium_init() >= 0; }();
  if (!ready) std::abort();  // no secure random source: nothing safe can be done
}

// Size at which the verified-password cache is emptied completely rather than trimmed.
constexpr std::size_t kMaxRemembered = 200000;

// sodium_bin2hex writes a terminating NUL, so the buffer has 2n+1 bytes and the NUL is popped
// afterwards: 32 bytes give 64 hex characters.
std::string Hex(const unsigned char* data, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}

}  // namespace

// Two passes over 19 MiB of memory for each Argon2id hash or check.
HashCost InteractiveCost() { return {2, 19u * 1024u * 1024u}; }
HashCost CheapCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// The random key is new for each process, so cached digests mean nothing after a restart. dummy_
// is a real Argon2id hash of a random token for VerifyDummy.
PasswordHasher::PasswordHasher(HashCost cost) : cost_(cost) {
  InitSodium();
  randombytes_buf(key_.data(), key_.size());
  dummy_ = Hash(RandomToken()).value_or(std::string());
}

// Returns nullopt when libsodium fails, for example when the memory limit cannot be allocated.
std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost_.operations, cost_.memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(out.data());
}

// Keyed BLAKE2b digest of the password. The cache stores this instead of the password.
PasswordHasher::Digest PasswordHasher::Remember(std::string_view password) const {
  Digest digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(password.data()),
                     password.size(), key_.data(), key_.size());
  return digest;
}

// Fast path: a stored hash already verified with the same password digest returns true without
// Argon2id, compared in constant time. Otherwise it runs the full check and caches a success.
bool PasswordHasher::Verify(const std::string& stored, std::string_view password) {
  const Digest digest = Remember(password);
  {
    std::lock_guard lock(mutex_);
    auto it = verified_.find(stored);
    if (it != verified_.end() && sodium_memcmp(it->second.data(), digest.data(), digest.size()) == 0) return true;
  }
  // A stored string at least STRBYTES long is refused before libsodium sees it.
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  if (crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) != 0) return false;
  std::lock_guard lock(mutex_);
  if (verified_.size() >= kMaxRemembered) verified_.clear();
  verified_[stored] = digest;
  return true;
}

// Like Verify's fast path alone: true only for a pair already verified, never running Argon2id.
bool PasswordHasher::Remembered(const std::string& stored, std::string_view password) {
  const Digest digest = Remember(password);
  std::lock_guard lock(mutex_);
  auto it = verified_.find(stored);
  return it != verified_.end() && sodium_memcmp(it->second.data(), digest.data(), digest.size()) == 0;
}

// Spends one Argon2id check on the random dummy hash, so that path costs about as much as checking
// a real one. Does nothing once dummy_ is empty.
void PasswordHasher::VerifyDummy(std::string_view password) {
  if (dummy_.empty()) return;
  if (crypto_pwhash_str_verify(dummy_.c_str(), password.data(), password.size()) == 0) dummy_.clear();
}

// 32 random bytes as 64 lowercase hex characters.
std::string RandomToken() {
  InitSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

// Unkeyed 32-byte BLAKE2b of the token as 64 hex characters. Handle looks sessions up by this
// digest, not by the token itself.
std::string TokenDigest(std::string_view token) {
  InitSodium();
  std::array<unsigned char, 32> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return Hex(digest.data(), digest.size());
}

}  // namespace belvane::service
