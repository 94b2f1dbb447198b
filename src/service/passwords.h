// Password hashes (Argon2id through libsodium) and session tokens.
//
// A successful check is remembered as a keyed BLAKE2b digest of the password under a key that
// lives only in this process, so that the client's later requests that carry the password
// again (statistics reads and saves) cost microseconds; a wrong password always pays the
// full Argon2id price.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace belvane::service {

struct HashCost {
  unsigned long long operations;
  std::size_t memoryBytes;
};
// The running club's cost, and the least libsodium allows (tests and benchmarks of other paths).
HashCost InteractiveCost();
HashCost CheapCost();

class PasswordHasher {
 public:
  explicit PasswordHasher(HashCost cost);

  // The encoded Argon2id hash ("$argon2id$v=19$..."), or nothing when hashing failed.
  std::optional<std::string> Hash(std::string_view password) const;
  bool Verify(const std::string& stored, std::string_view password);
  // True when `password` was already found right for `stored`: checking it again is cheap.
  bool Remembered(const std::string& stored, std::string_view password);
  // Spends a verification's time on a hash nobody has, so an unknown nick answers as slowly
  // as a wrong password.
  void VerifyDummy(std::string_view password);

 private:
  using Digest = std::array<unsigned char, 32>;
  Digest Remember(std::string_view password) const;

  HashCost cost_;
  std::array<unsigned char, 32> key_{};
  std::string dummy_;
  std::mutex mutex_;
  std::unordered_map<std::string, Digest> verified_;
};

// 32 random bytes as 64 hex digits.
std::string RandomToken();
// The digest under which a session token is stored (the token itself never is).
std::string TokenDigest(std::string_view token);

}  // namespace belvane::service
