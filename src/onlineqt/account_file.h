// The stored account "ZelUser.zel": signature, nick and the password's line. The password goes
// to the desktop keyring where one answers (the line then reads kKeyringLine); otherwise the
// line holds the scrambled password. Keyring calls are asynchronous.
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace belvane::onlineqt {

inline constexpr char kKeyringLine[] = "~keyring";

struct StoredAccount {
  std::string nick, password;
  bool inKeyring = false;
};

class AccountFile {
 public:
  // `useKeyring` false skips the keyring (tests, or a user who declined it).
  explicit AccountFile(std::filesystem::path path, bool useKeyring = true)
      : path_(std::move(path)), useKeyring_(useKeyring) {}
  const std::filesystem::path& Path() const { return path_; }

  // Writes the file so that a failure leaves the old one; `done(saved, inKeyring)`.
  void Save(const std::string& nick, const std::string& password, std::function<void(bool, bool)> done) const;
  // Nothing when the file is missing, lacks the signature or its password cannot be had.
  void Load(std::function<void(std::optional<StoredAccount>)> done) const;
  // Removes the file and the keyring entry; true when no file is left.
  bool Remove(const std::string& nick) const;

 private:
  bool Write(const std::string& nick, const std::string& line) const;
  std::filesystem::path path_;
  bool useKeyring_;
};

}  // namespace belvane::onlineqt
