// The stored account: keyring where one answers, the scrambled line otherwise.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/file_io.h"
#include "club_process.h"
#include "online/account_rules.h"
#include "onlineqt/account_file.h"

namespace belvane::onlineqt {
namespace {

using test::WaitFor;

std::optional<StoredAccount> LoadNow(const AccountFile& file) {
  bool done = false;
  std::optional<StoredAccount> out;
  file.Load([&](std::optional<StoredAccount> a) { out = a, done = true; });
  WaitFor([&] { return done; });
  return out;
}

TEST(AccountFile, ScrambledFallbackRoundTripAndRemoval) {
  QTemporaryDir dir;
  AccountFile file(dir.filePath("ZelUser.zel").toStdString(), false);
  EXPECT_FALSE(LoadNow(file));
  std::optional<std::pair<bool, bool>> saved;
  file.Save("Anna", "pw 1#$", [&](bool ok, bool keyring) { saved = {ok, keyring}; });
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->first);
  EXPECT_FALSE(saved->second);
  auto bytes = ReadWholeFile(file.Path());
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->starts_with("Zel User File\r\nAnna\r\n"));
  EXPECT_EQ(bytes->find("pw 1"), std::string::npos);
  auto back = LoadNow(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nick, "Anna");
  EXPECT_EQ(back->password, "pw-1--");  // blank, "#" and "$" sign in as "-"
  EXPECT_TRUE(file.Remove("Anna"));
  EXPECT_FALSE(LoadNow(file));
}

TEST(AccountFile, ForeignOrDamagedFilesAreIgnored) {
  QTemporaryDir dir;
  AccountFile file(dir.filePath("ZelUser.zel").toStdString(), false);
  ASSERT_TRUE(ReplaceFile(file.Path(), "Other File\r\nAnna\r\n" + online::ScramblePassword("pass") + "\r\n"));
  EXPECT_FALSE(LoadNow(file));
  ASSERT_TRUE(ReplaceFile(file.Path(), "Zel User File\r\nAnna\r\nnot scrambled\r\n"));
  EXPECT_FALSE(LoadNow(file));
}

// Without a desktop keyring (as on a build machine) the password falls back to the file; with
// one it stays out of the file. Either way it signs in again.
TEST(AccountFile, KeyringOrFallback) {
  QTemporaryDir dir;
  AccountFile file(dir.filePath("ZelUser.zel").toStdString(), true);
  std::optional<std::pair<bool, bool>> saved;
  file.Save("Bob", "secret1", [&](bool ok, bool keyring) { saved = {ok, keyring}; });
  ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
  ASSERT_TRUE(saved->first);
  auto bytes = ReadWholeFile(file.Path());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->find(kKeyringLine) != std::string::npos, saved->second);
  auto back = LoadNow(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->password, "secret1");
  EXPECT_EQ(back->inKeyring, saved->second);
  file.Remove("Bob");
}

}  // namespace
}  // namespace belvane::onlineqt
