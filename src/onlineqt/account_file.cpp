/*
 * Keeps the account file and, when enabled, the password in the desktop keyring under the service
 * name and a key of "account:" plus the nick. Save tries the keyring first, then writes the file
 * with kKeyringLine if the keyring took the password, or with the scrambled password if it did
 * not. Load reverses this and reads the keyring only when the file's line is kKeyringLine. Keyring
 * jobs delete themselves and report through their finished signal, so those callbacks run later on
 * the event loop.
 */
#include "onlineqt/account_file.h"

#include <qt6keychain/keychain.h>

#include "app/file_io.h"
#include "online/account_rules.h"

namespace belvane::onlineqt {
namespace {

const QString kService = QStringLiteral("Belvane");
QString KeyOf(const std::string& nick) { return "account:" + QString::fromStdString(nick); }

}  // namespace

bool AccountFile::Write(const std::string& nick, const std::string& line) const {
  return ReplaceFile(path_, online::WriteUserFile({nick, line}));
}

void AccountFile::Save(const std::string& nick, const std::string& password, std::function<void(bool, bool)> done) const {
  // Without the keyring the file is written at once, and `done` runs before Save returns with
  // inKeyring false.
  if (!useKeyring_) return done(Write(nick, online::ScramblePassword(password)), false);
  auto* job = new QKeychain::WritePasswordJob(kService);
  job->setAutoDelete(true);
  job->setKey(KeyOf(nick));
  job->setTextData(QString::fromStdString(password));
  // The lambda holds its own copy of path and flag, so the later write needs nothing from this
  // object.
  AccountFile self = *this;
  QObject::connect(job, &QKeychain::Job::finished, [self, nick, password, done](QKeychain::Job* j) {
    const bool keyring = j->error() == QKeychain::NoError;
    // If the keyring fails, the file gets the scrambled password instead, so the account is still
    // saved.
    done(self.Write(nick, keyring ? std::string(kKeyringLine) : online::ScramblePassword(password)), keyring);
  });
  job->start();
}

void AccountFile::Load(std::function<void(std::optional<StoredAccount>)> done) const {
  auto bytes = ReadWholeFile(path_);
  auto file = bytes ? online::ReadUserFile(*bytes) : std::nullopt;
  if (!file) return done(std::nullopt);
  // Any other line is a scrambled password; a line that cannot be unscrambled counts as no
  // account.
  if (file->pwc != kKeyringLine) {
    auto pw = online::UnscramblePassword(file->pwc);
    if (!pw) return done(std::nullopt);
    return done(StoredAccount{file->nick, online::SignInPassword(*pw), false});
  }
  // The file points to the keyring, but the keyring is disabled, so no password can be had.
  if (!useKeyring_) return done(std::nullopt);
  auto* job = new QKeychain::ReadPasswordJob(kService);
  job->setAutoDelete(true);
  job->setKey(KeyOf(file->nick));
  const std::string nick = file->nick;
  QObject::connect(job, &QKeychain::Job::finished, [nick, done](QKeychain::Job* j) {
    // The cast holds because this job was created as a ReadPasswordJob.
    auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
    if (j->error() != QKeychain::NoError) return done(std::nullopt);
    done(StoredAccount{nick, online::SignInPassword(read->textData().toStdString()), true});
  });
  job->start();
}

bool AccountFile::Remove(const std::string& nick) const {
  if (useKeyring_) {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setKey(KeyOf(nick));
    job->start();
  }
  std::error_code ec;
  // Errors land in ec and are not checked. The result only asks whether a file remains, so a
  // missing file also gives true, and the keyring delete is not awaited.
  std::filesystem::remove(path_, ec);
  return !std::filesystem::exists(path_, ec);
}

}  // namespace belvane::onlineqt
