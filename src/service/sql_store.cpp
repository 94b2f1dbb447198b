// Every SQL statement of the club service, for SQLite and PostgreSQL.
#include "service/sql_store.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace belvane::service {
namespace {

// Converts UTF-8 bytes into a QString for binding; the length is passed explicitly, so the view
// needs no terminating zero.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QVariant& v) { return v.toString().toStdString(); }
qlonglong L(const QVariant& v) { return v.toLongLong(); }
// Wraps raw bytes as a QByteArray so BLOB columns receive them unchanged, with no text conversion.
QByteArray B(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
// Wall-clock seconds since the epoch, used for the created, posted and updated stamps and the
// debit window. It is independent of any Caller's `now`.
std::int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// Folds only ASCII A to Z to lower case, so "Ann_K" and "ann_k" both become "ann_k" and collide on
// the UNIQUE nick_key column. Every other byte is left as it is. Each lookup by nick goes through
// this key, so those lookups ignore ASCII case.
std::string NickKey(std::string_view nick) {
  std::string key(nick);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// The schema, one migration per step. {ID}, {REAL} and {BLOB} take each database's type.
const char* const kMigrations[] = {
    R"(CREATE TABLE accounts (
         id {ID}, nick TEXT NOT NULL, nick_key TEXT NOT NULL UNIQUE, pw_hash TEXT NOT NULL,
         city TEXT NOT NULL, country1 TEXT NOT NULL, country2 TEXT NOT NULL, sex TEXT NOT NULL,
         email TEXT NOT NULL, dater TEXT NOT NULL, r01 TEXT NOT NULL, r02 TEXT NOT NULL, r03 TEXT NOT NULL,
         zels BIGINT NOT NULL DEFAULT 0 CHECK (zels >= 0), r05 BIGINT NOT NULL DEFAULT 0,
         r06 BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL);
       CREATE TABLE profiles (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),
         t1 TEXT NOT NULL, t2 TEXT NOT NULL, t3 TEXT NOT NULL, t4 TEXT NOT NULL, t5 TEXT NOT NULL,
         t6 TEXT NOT NULL, t7 TEXT NOT NULL, t8 TEXT NOT NULL, t9 TEXT NOT NULL, t10 TEXT NOT NULL,
         t11 TEXT NOT NULL, t12 TEXT NOT NULL, t13 TEXT NOT NULL, t14 TEXT NOT NULL);
       CREATE TABLE game_stats (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),
         kon BIGINT NOT NULL, score BIGINT NOT NULL, sessions BIGINT NOT NULL, rating {REAL} NOT NULL,
         r1 BIGINT NOT NULL, r2 TEXT NOT NULL, best BIGINT NOT NULL, konl BIGINT NOT NULL,
         charged INTEGER NOT NULL, pre_konl BIGINT NOT NULL, pre_score BIGINT NOT NULL,
         cycle_pending INTEGER NOT NULL, cycle_score BIGINT NOT NULL, version BIGINT NOT NULL);
       CREATE INDEX game_stats_rating ON game_stats (rating DESC, account_id);
       CREATE TABLE treasury (id INTEGER PRIMARY KEY, balance BIGINT NOT NULL);
       INSERT INTO treasury (id, balance) VALUES (1, 0);
       CREATE TABLE transfers (id {ID}, kind TEXT NOT NULL, from_id BIGINT, to_id BIGINT,
         amount BIGINT NOT NULL, acked INTEGER NOT NULL, created BIGINT NOT NULL);
       CREATE INDEX transfers_open ON transfers (from_id, kind, acked, amount);
       CREATE TABLE prizes (id {ID}, account_id BIGINT NOT NULL REFERENCES accounts(id),
         record_id BIGINT NOT NULL, amount BIGINT NOT NULL, claimed INTEGER NOT NULL);
       CREATE INDEX prizes_open ON prizes (account_id, claimed, amount);
       CREATE TABLE sessions (digest TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id),
         expires BIGINT NOT NULL);
       CREATE TABLE records (id {ID}, gid INTEGER NOT NULL, score BIGINT NOT NULL, nick TEXT NOT NULL,
         country TEXT NOT NULL, city TEXT NOT NULL, r07 TEXT NOT NULL, r08 TEXT NOT NULL,
         r09 TEXT NOT NULL, r10 TEXT NOT NULL, created BIGINT NOT NULL);
       CREATE INDEX records_rank ON records (gid, score DESC, id);
       CREATE INDEX records_player ON records (gid, nick, city);
       CREATE TABLE stats (gid INTEGER PRIMARY KEY, stat1 BIGINT NOT NULL DEFAULT 0,
         stat2 BIGINT NOT NULL DEFAULT 0, stat3 BIGINT NOT NULL DEFAULT 0, stat4 TEXT NOT NULL DEFAULT '',
         x1 BIGINT NOT NULL DEFAULT 0, x2 BIGINT NOT NULL DEFAULT 0, x3 BIGINT NOT NULL DEFAULT 0,
         x4 BIGINT NOT NULL DEFAULT 0, x5 BIGINT NOT NULL DEFAULT 0, x6 BIGINT NOT NULL DEFAULT 0,
         x7 BIGINT NOT NULL DEFAULT 0, x8 BIGINT NOT NULL DEFAULT 0, x9 BIGINT NOT NULL DEFAULT 0,
         x10 BIGINT NOT NULL DEFAULT 0, x11 BIGINT NOT NULL DEFAULT 0, x12 BIGINT NOT NULL DEFAULT 0,
         y BIGINT NOT NULL DEFAULT 0, z TEXT NOT NULL DEFAULT '');
       CREATE TABLE news (issue {ID}, title TEXT NOT NULL, body TEXT NOT NULL, posted BIGINT NOT NULL);
       CREATE TABLE files (path TEXT PRIMARY KEY, content_type TEXT NOT NULL, bytes {BLOB} NOT NULL,
         updated BIGINT NOT NULL);
       CREATE TABLE avatars (account_id BIGINT PRIMARY KEY REFERENCES accounts(id), jpeg {BLOB} NOT NULL,
         updated BIGINT NOT NULL);
       CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
       INSERT INTO settings (key, value) VALUES ('chat-lock', '')
    )",
    R"(CREATE TABLE tour_seats (tbl INTEGER NOT NULL, seat INTEGER NOT NULL, nick TEXT NOT NULL,
         nick_key TEXT NOT NULL UNIQUE, score BIGINT NOT NULL, kon BIGINT NOT NULL, rating BIGINT NOT NULL,
         country TEXT NOT NULL, city TEXT NOT NULL, sex TEXT NOT NULL, ip TEXT NOT NULL,
         PRIMARY KEY (tbl, seat));
       CREATE TABLE tour_players (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),
         score BIGINT NOT NULL, kon BIGINT NOT NULL, rating BIGINT NOT NULL);
       CREATE INDEX tour_players_score ON tour_players (score DESC);
       CREATE INDEX tour_players_rating ON tour_players (rating DESC);
       CREATE INDEX tour_players_kon ON tour_players (kon DESC)
    )",
    R"(ALTER TABLE tour_seats ADD COLUMN frozen INTEGER NOT NULL DEFAULT 0;
       CREATE TABLE tour_servers (id TEXT PRIMARY KEY, instance TEXT NOT NULL, first_table INTEGER NOT NULL,
         last_table INTEGER NOT NULL, heartbeat BIGINT NOT NULL)
    )",
};

// Fills the type placeholders of a migration for one database. For example, {ID} becomes
// "BIGSERIAL PRIMARY KEY" on PostgreSQL and "INTEGER PRIMARY KEY AUTOINCREMENT" on SQLite. Only
// these three placeholders are replaced; any other text passes through untouched.
QString ForDialect(QString sql, bool postgres) {
  sql.replace("{ID}", postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
  sql.replace("{REAL}", postgres ? "DOUBLE PRECISION" : "REAL");
  sql.replace("{BLOB}", postgres ? "BYTEA" : "BLOB");
  return sql;
}

// Qt keys connections by name, and addDatabase with a name already in use replaces that
// connection. The counter gives each SqlStore its own name, so several stores can coexist in one
// process.
std::atomic<int> connectionCounter{0};
// Ten minutes: how long a payer's unmatched "debit" row may wait for its transfer before
// DropExpired removes it and Transfer stops matching it.
constexpr std::int64_t kDebitWaitSeconds = 600;

// Rows of "SELECT id, score, nick, country, city, r07, r08, r09, r10".
void ReadRecordRows(QSqlQuery& q, int gid, std::vector<RecordRow>& out) {
  // The caller has already run the query. The gid is not selected, so it is copied from the
  // argument, and place is left for the caller to fill.
  out.clear();
  while (q.next()) {
    RecordRow row;
    row.id = L(q.value(0));
    row.gid = gid;
    row.score = L(q.value(1));
    std::string* texts[] = {&row.nick, &row.country, &row.city, &row.r07, &row.r08, &row.r09, &row.r10};
    // Columns 2 to 8 map in order onto nick, country, city and r07 to r10, the same order as the
    // SELECT lists of TopTen and TopTenFor.
    for (int i = 0; i < 7; ++i) *texts[i] = S(q.value(i + 2));
    out.push_back(std::move(row));
  }
  // Releases the result set so the cached statement can run again and SQLite drops its read
  // snapshot.
  q.finish();
}

// Hands every SqlStore opened on the same SQLite path in this process the same mutex, so their
// write transactions take turns in InTransaction. The map keeps weak pointers: once every store on
// a path is destroyed, the mutex is freed, and the next Open for that path gets a fresh one.
std::shared_ptr<std::mutex> WriterLock(const std::string& path) {
  static std::mutex guard;
  static std::map<std::string, std::weak_ptr<std::mutex>> locks;
  std::lock_guard lock(guard);
  auto& slot = locks[path];
  auto existing = slot.lock();
  if (existing) return existing;
  auto fresh = std::make_shared<std::mutex>();
  slot = fresh;
  return fresh;
}

}  // namespace

std::unique_ptr<SqlStore> SqlStore::Open(const std::string& url, std::string& error) {
  std::unique_ptr<SqlStore> store(new SqlStore);
  store->name_ = QString("belvane-club-%1").arg(connectionCounter.fetch_add(1));
  QString text = Q(url);
  if (text.startsWith("sqlite:")) {
    store->db_ = QSqlDatabase::addDatabase("QSQLITE", store->name_);
    // Everything after the seven characters of "sqlite:" is the file path, e.g.
    // "sqlite:/var/club.db" gives "/var/club.db".
    store->db_.setDatabaseName(text.mid(7));
    store->writers_ = WriterLock(text.mid(7).toStdString());
    // A writer blocked by another process waits up to 15 seconds before SQLite reports the
    // database busy. Threads of this process queue on the writer mutex instead.
    store->db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=15000");
  } else if (text.startsWith("postgresql://") || text.startsWith("postgres://")) {
    QUrl u(text);
    QUrlQuery query(u);
    store->postgres_ = true;
    store->db_ = QSqlDatabase::addDatabase("QPSQL", store->name_);
    // A "host" query item, when present, takes the place of the URL's host part.
    store->db_.setHostName(query.hasQueryItem("host") ? query.queryItemValue("host") : u.host());
    if (u.port() > 0) store->db_.setPort(u.port());
    store->db_.setUserName(u.userName());
    store->db_.setPassword(u.password());
    // The URL path minus its leading slash is the database name: "/club" gives "club".
    store->db_.setDatabaseName(u.path().mid(1));
    store->db_.setConnectOptions("connect_timeout=10");
  } else {
    error = "unknown database address (use sqlite:PATH or postgresql://...)";
    return nullptr;
  }
  if (!store->db_.isValid()) {
    error = "the Qt Sql driver for this database is not installed";
    return nullptr;
  }
  if (!store->db_.open()) {
    error = "cannot open the database: " + store->db_.lastError().text().toStdString();
    return nullptr;
  }
  // Hides PostgreSQL NOTICE messages, such as the one CREATE TABLE IF NOT EXISTS raises when the
  // table already exists.
  if (store->postgres_ && !store->Exec("SET client_min_messages = warning")) {
    error = store->lastError_;
    return nullptr;
  }
  if (!store->postgres_) {
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
      if (!store->Exec(pragma)) {
        error = store->lastError_;
        return nullptr;
      }
    }
  }
  // Runs on every open. Only migrations past the stored version are applied, so reopening an
  // up-to-date database changes nothing.
  if (!store->Migrate(error)) return nullptr;
  return store;
}

// Qt's removeDatabase expects no QSqlDatabase or QSqlQuery still using the connection. So the
// cached queries go first, then the handle is replaced by an empty one, and only then is the name
// removed.
SqlStore::~SqlStore() {
  queries_.clear();
  if (db_.isValid()) db_.close();
  db_ = QSqlDatabase();
  if (!name_.isEmpty()) QSqlDatabase::removeDatabase(name_);
}

bool SqlStore::Exec(const QString& sql) {
  QSqlQuery query(db_);
  if (query.exec(sql)) return true;
  lastError_ = query.lastError().text().toStdString();
  return false;
}

// Prepares each SQL text once per connection and caches it. Every caller therefore shares one
// QSqlQuery per statement and must bind all of its placeholders, in order, before each Run.
// Callers must also finish() it after reading, or the next use finds a live result set.
QSqlQuery& SqlStore::Prepared(const char* sql) {
  auto it = queries_.find(sql);
  if (it == queries_.end()) {
    QSqlQuery query(db_);
    query.prepare(QString::fromLatin1(sql));
    it = queries_.insert(sql, query);
  }
  return *it;
}

// Runs a prepared query. On failure it records the message and sets transient_, which
// InTransaction reads to decide whether to retry.
bool SqlStore::Run(QSqlQuery& query) {
  if (query.exec()) return true;
  QSqlError e = query.lastError();
  lastError_ = e.text().toStdString();
  QString code = e.nativeErrorCode();
  // "40001" (serialization failure) and "40P01" (deadlock detected) are PostgreSQL's codes. "5"
  // and "6" are SQLite's BUSY and LOCKED. All four can succeed on a second try.
  transient_ = code == "40001" || code == "40P01" || code == "5" || code == "6";
  if (!db_.isOpen() || e.type() == QSqlError::ConnectionError) {
    // Reconnect for the next request; prepared statements belong to the lost connection.
    queries_.clear();
    // A lost connection is reopened in place. It is marked transient so a surrounding transaction
    // retries on the new connection, and queries are prepared again when next used.
    db_.close();
    db_.open();
    transient_ = true;
  }
  return false;
}

// On Ok the query stays positioned on its first row for the caller to read, and the caller must
// finish() it. On NotFound the query is finished here.
StoreStatus SqlStore::FirstRow(QSqlQuery& query) {
  if (!Run(query)) return StoreStatus::Failed;
  if (query.next()) return StoreStatus::Ok;
  query.finish();
  return StoreStatus::NotFound;
}

// Runs `body` between BEGIN and COMMIT, up to eight times. A failed BEGIN or COMMIT waits 2 <<
// attempt ms (2, 4, … 256) and tries again. A body that returns Failed with transient_ set waits 1
// << attempt ms (1 … 128). Any other non-Ok status is rolled back and returned as it is, so
// Refused, Conflict and NotFound are final. Because `body` may run again, it must rebuild every
// output it sets. Bodies must not call InTransaction themselves, since that would issue a nested
// BEGIN.
StoreStatus SqlStore::InTransaction(const std::function<StoreStatus()>& body) {
  // SQLite has one writer at a time: the threads of this process take turns here instead of
  // meeting in SQLite's busy handler, whose sleeps would show as latency spikes.
  std::unique_lock<std::mutex> turn;
  // Only SQLite stores get a writers_ mutex, so PostgreSQL transactions run concurrently and rely
  // on row locks.
  if (writers_) turn = std::unique_lock<std::mutex>(*writers_);
  for (int attempt = 0; attempt < 8; ++attempt) {
    transient_ = false;
    // BEGIN IMMEDIATE takes SQLite's write lock at the start rather than at the first write. Two
    // transactions therefore cannot both read and then fail when upgrading to write.
    if (!Exec(postgres_ ? "BEGIN" : "BEGIN IMMEDIATE")) {
      if (!db_.isOpen()) db_.open();
      std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
      continue;
    }
    StoreStatus status = body();
    if (status == StoreStatus::Ok) {
      if (Exec("COMMIT")) return status;
      Exec("ROLLBACK");
      std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
      continue;
    }
    Exec("ROLLBACK");
    if (status == StoreStatus::Failed && transient_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
      continue;
    }
    return status;
  }
  // All eight attempts used up without a final answer.
  return StoreStatus::Failed;
}

// The number of migrations applied so far. A missing table or an empty table both read as 0.
int SqlStore::SchemaVersion() {
  QSqlQuery query(db_);
  if (!query.exec("SELECT version FROM schema_version") || !query.next()) return 0;
  return query.value(0).toInt();
}

// Applies kMigrations[v] onward, where v is the stored version, in a single transaction. Each
// completed step writes its step + 1 as the new version. For example, a database at version 1 runs
// kMigrations[1] and [2], storing 2 and then 3. A failing statement rolls back the whole run and
// the version with it.
bool SqlStore::Migrate(std::string& error) {
  if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
    error = lastError_;
    return false;
  }
  const int target = static_cast<int>(std::size(kMigrations));
  StoreStatus s = InTransaction([&] {
    // Two servers starting on one fresh PostgreSQL database migrate one after the other.
    if (postgres_ && !Exec("LOCK TABLE schema_version IN EXCLUSIVE MODE")) return StoreStatus::Failed;
    int version = SchemaVersion();
    // A fresh database has no version row yet. It gets one at 0, so the UPDATE after each step has
    // a row to change.
    if (version == 0 && !Exec("INSERT INTO schema_version (version) VALUES (0)")) return StoreStatus::Failed;
    for (int step = version; step < target; ++step) {
      // Statements are split at every ';'. A migration must therefore not contain semicolons
      // inside literals or bodies. Empty pieces, such as text after the last statement, are
      // skipped.
      for (const QString& statement : ForDialect(kMigrations[step], postgres_).split(';', Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty()) continue;
        if (!Exec(statement)) return StoreStatus::Failed;
      }
      if (!Exec(QString("UPDATE schema_version SET version = %1").arg(step + 1))) return StoreStatus::Failed;
    }
    return StoreStatus::Ok;
  });
  if (s != StoreStatus::Ok) {
    error = "migration failed: " + lastError_;
    return false;
  }
  return true;
}

// Writes a compacted copy of the whole SQLite database to `path`. PostgreSQL stores are refused
// with a hint.
bool SqlStore::BackupTo(const std::string& path, std::string& error) {
  if (postgres_) {
    error = "use pg_dump for a PostgreSQL club";
    return false;
  }
  QSqlQuery query(db_);
  // VACUUM INTO accepts the target file name as a bound parameter, so the path needs no quoting.
  query.prepare("VACUUM INTO ?");
  query.addBindValue(Q(path));
  if (!query.exec()) {
    error = query.lastError().text().toStdString();
    return false;
  }
  return true;
}

// Housekeeping: deletes sessions past their expiry and unmatched payer debits older than
// kDebitWaitSeconds. Failures are not reported, and the deletes run outside a transaction.
void SqlStore::DropExpired(std::int64_t now) {
  QSqlQuery& q = Prepared("DELETE FROM sessions WHERE expires < ?");
  q.addBindValue(qlonglong(now));
  Run(q);
  // A payer's "minus" half waits minutes at most for its transfer; older ones confirm nothing.
  QSqlQuery& d = Prepared("DELETE FROM transfers WHERE kind = 'debit' AND acked = 0 AND created < ?");
  d.addBindValue(qlonglong(now - kDebitWaitSeconds));
  Run(d);
}

// Creates the account together with an empty profile row and a zeroed game_stats row, all in one
// transaction. A nick whose NickKey is already taken gives Conflict and leaves nothing behind. On
// Ok, `a.id` holds the new id.
StoreStatus SqlStore::CreateAccount(Account& a) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "INSERT INTO accounts (nick, nick_key, pw_hash, city, country1, country2, sex, email, dater, r01, r02, r03,"
        " zels, r05, r06, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?) ON CONFLICT (nick_key) "
        "DO NOTHING RETURNING id");
    for (const std::string* v : {&a.nick}) q.addBindValue(Q(*v));
    q.addBindValue(Q(NickKey(a.nick)));
    for (const std::string* v : {&a.pwHash, &a.city, &a.country1, &a.country2, &a.sex, &a.email, &a.dater, &a.r01,
                                 &a.r02, &a.r03}) {
      q.addBindValue(Q(*v));
    }
    q.addBindValue(qlonglong(Now()));
    if (!Run(q)) return StoreStatus::Failed;
    // ON CONFLICT DO NOTHING … RETURNING returns no row when the key already exists. An absent row
    // is therefore how a duplicate nick is detected, with no separate lookup.
    if (!q.next()) {
      q.finish();
      return StoreStatus::Conflict;
    }
    a.id = L(q.value(0));
    q.finish();
    // Every account gets its profile and game_stats rows here. SaveProfile and WriteGameStats only
    // UPDATE, and they depend on these rows existing.
    QSqlQuery& p = Prepared(
        "INSERT INTO profiles (account_id, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) "
        "VALUES (?, '', '', '', '', '', '', '', '', '', '', '', '', '', '')");
    p.addBindValue(qlonglong(a.id));
    if (!Run(p)) return StoreStatus::Failed;
    QSqlQuery& g = Prepared(
        "INSERT INTO game_stats (account_id, kon, score, sessions, rating, r1, r2, best, konl, charged, pre_konl,"
        " pre_score, cycle_pending, cycle_score, version) VALUES (?, 0, 0, 0, 0, 0, '#', 0, 0, 0, 0, 0, 0, 0, 0)");
    g.addBindValue(qlonglong(a.id));
    return Run(g) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Looks the nick up case-insensitively through NickKey. NotFound when there is no such account.
StoreStatus SqlStore::FindAccount(std::string_view nick, Account& a) {
  QSqlQuery& q = Prepared(
      "SELECT id, nick, pw_hash, city, country1, country2, sex, email, dater, r01, r02, r03, zels, r05, r06 "
      "FROM accounts WHERE nick_key = ?");
  q.addBindValue(Q(NickKey(nick)));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  a.id = L(q.value(0));
  std::string* texts[] = {&a.nick, &a.pwHash, &a.city, &a.country1, &a.country2, &a.sex,
                          &a.email, &a.dater, &a.r01, &a.r02, &a.r03};
  // Columns 1 to 11 are the texts, in the order nick, pw_hash, city, …, r03. Columns 12 to 14 are
  // the numbers.
  for (int i = 0; i < 11; ++i) *texts[i] = S(q.value(i + 1));
  a.zels = L(q.value(12));
  a.r05 = L(q.value(13));
  a.r06 = L(q.value(14));
  q.finish();
  return StoreStatus::Ok;
}

StoreStatus SqlStore::CountAccounts(std::int64_t& out) {
  QSqlQuery& q = Prepared("SELECT COUNT(*) FROM accounts");
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  out = L(q.value(0));
  q.finish();
  return StoreStatus::Ok;
}

// The best `limit` players by rating. Accounts that have not played a game (kon = 0) are left out.
// Equal ratings are ordered by the older account first.
StoreStatus SqlStore::RatingTop(int limit, std::vector<RatingRow>& out) {
  QSqlQuery& q = Prepared(
      "SELECT a.nick, a.city, a.country1, a.country2, a.sex, g.rating FROM game_stats g JOIN accounts a "
      "ON a.id = g.account_id WHERE g.kon > 0 ORDER BY g.rating DESC, g.account_id LIMIT ?");
  q.addBindValue(limit);
  if (!Run(q)) return StoreStatus::Failed;
  out.clear();
  while (q.next()) {
    out.push_back({S(q.value(0)), S(q.value(1)), S(q.value(2)), S(q.value(3)), S(q.value(4)), q.value(5).toDouble()});
  }
  q.finish();
  return StoreStatus::Ok;
}

// Place of a rating among players with kon > 0: the number with a strictly higher rating, plus
// one. Ties share a place. For ratings 9, 7, 7, both 7s are at place 2.
StoreStatus SqlStore::PlaceOfRating(double rating, std::int64_t& out) {
  QSqlQuery& q = Prepared("SELECT COUNT(*) FROM game_stats WHERE kon > 0 AND rating > ?");
  q.addBindValue(rating);
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  out = L(q.value(0)) + 1;
  q.finish();
  return StoreStatus::Ok;
}

StoreStatus SqlStore::ReadProfile(std::int64_t account, Profile& out) {
  QSqlQuery& q = Prepared(
      "SELECT t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14 FROM profiles WHERE account_id = ?");
  q.addBindValue(qlonglong(account));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  // The profile has fourteen text columns, t1 to t14, read in order into out.texts.
  for (std::size_t i = 0; i < kProfileTexts; ++i) out.texts[i] = S(q.value(static_cast<int>(i)));
  q.finish();
  return StoreStatus::Ok;
}

// Replaces all fourteen texts. NotFound when the account has no profile row.
StoreStatus SqlStore::SaveProfile(std::int64_t account, const Profile& p) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "UPDATE profiles SET t1 = ?, t2 = ?, t3 = ?, t4 = ?, t5 = ?, t6 = ?, t7 = ?, t8 = ?, t9 = ?, t10 = ?, "
        "t11 = ?, t12 = ?, t13 = ?, t14 = ? WHERE account_id = ?");
    for (const std::string& t : p.texts) q.addBindValue(Q(t));
    q.addBindValue(qlonglong(account));
    if (!Run(q)) return StoreStatus::Failed;
    return q.numRowsAffected() == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// Also returns the row's version. The caller passes it back to WriteGameStats to detect writes
// made in between.
StoreStatus SqlStore::ReadGameStats(std::int64_t account, GameStats& g, std::int64_t& version) {
  QSqlQuery& q = Prepared(
      "SELECT kon, score, sessions, rating, r1, r2, best, konl, charged, pre_konl, pre_score, version "
      "FROM game_stats WHERE account_id = ?");
  q.addBindValue(qlonglong(account));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  g.kon = L(q.value(0));
  g.score = L(q.value(1));
  g.sessions = L(q.value(2));
  g.rating = q.value(3).toDouble();
  g.r1 = L(q.value(4));
  g.r2 = S(q.value(5));
  g.best = L(q.value(6));
  g.konl = L(q.value(7));
  g.charged = q.value(8).toInt() != 0;
  g.preKonl = L(q.value(9));
  g.preScore = L(q.value(10));
  version = L(q.value(11));
  q.finish();
  return StoreStatus::Ok;
}

// Optimistic write: it only succeeds if the row still carries `version`, and then bumps it. For
// example, two requests both read version 4; the first writes and makes it 5, so the second
// matches no row and gets Conflict. InTransaction does not retry Conflict. With `cycleScore` set,
// the row also becomes cycle_pending with that score, for AddCycleRecord to consume. Without it,
// both cycle columns keep their values.
StoreStatus SqlStore::WriteGameStats(std::int64_t account, const GameStats& g, std::int64_t version,
                                     std::optional<std::int64_t> cycleScore) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "UPDATE game_stats SET kon = ?, score = ?, sessions = ?, rating = ?, r1 = ?, r2 = ?, best = ?, konl = ?, "
        "charged = ?, pre_konl = ?, pre_score = ?, cycle_pending = CASE WHEN ? = 1 THEN 1 ELSE cycle_pending END, "
        "cycle_score = CASE WHEN ? = 1 THEN ? ELSE cycle_score END, version = version + 1 "
        "WHERE account_id = ? AND version = ?");
    q.addBindValue(qlonglong(g.kon));
    q.addBindValue(qlonglong(g.score));
    q.addBindValue(qlonglong(g.sessions));
    q.addBindValue(g.rating);
    q.addBindValue(qlonglong(g.r1));
    q.addBindValue(Q(g.r2));
    q.addBindValue(qlonglong(g.best));
    q.addBindValue(qlonglong(g.konl));
    q.addBindValue(g.charged ? 1 : 0);
    q.addBindValue(qlonglong(g.preKonl));
    q.addBindValue(qlonglong(g.preScore));
    // The flag is bound twice because both CASE expressions need their own placeholder.
    q.addBindValue(cycleScore ? 1 : 0);
    q.addBindValue(cycleScore ? 1 : 0);
    q.addBindValue(qlonglong(cycleScore.value_or(0)));
    q.addBindValue(qlonglong(account));
    q.addBindValue(qlonglong(version));
    if (!Run(q)) return StoreStatus::Failed;
    return q.numRowsAffected() == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
  });
}

// Reads the zels balance. NotFound for an unknown id.
StoreStatus SqlStore::Balance(std::int64_t account, std::int64_t& out) {
  QSqlQuery& q = Prepared("SELECT zels FROM accounts WHERE id = ?");
  q.addBindValue(qlonglong(account));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  out = L(q.value(0));
  q.finish();
  return StoreStatus::Ok;
}

// Moves `amount` zels from one account to another, or refuses without changing anything.
// Non-positive amounts, self-transfers, a payer short of funds, and a missing payer or payee all
// give Refused. In the last two cases the rollback undoes the debit already made. The transfer is
// logged, and if the payer's matching "debit" acknowledgement arrived first, it is consumed and
// the log entry is marked acked.
StoreStatus SqlStore::Transfer(std::int64_t from, std::int64_t to, std::int64_t amount) {
  if (amount <= 0 || from == to) return StoreStatus::Refused;
  return InTransaction([&] {
    if (postgres_) {
      // Both rows locked in one order, so crossing transfers wait instead of deadlocking.
      QSqlQuery& lock = Prepared("SELECT id FROM accounts WHERE id IN (?, ?) ORDER BY id FOR UPDATE");
      lock.addBindValue(qlonglong(from));
      lock.addBindValue(qlonglong(to));
      if (!Run(lock)) return StoreStatus::Failed;
      lock.finish();
    }
    // The zels >= amount condition makes the debit and the funds check one statement. Balances
    // cannot go negative, and a concurrent transfer cannot spend the same zels twice.
    QSqlQuery& debit = Prepared("UPDATE accounts SET zels = zels - ? WHERE id = ? AND zels >= ?");
    debit.addBindValue(qlonglong(amount));
    debit.addBindValue(qlonglong(from));
    debit.addBindValue(qlonglong(amount));
    if (!Run(debit)) return StoreStatus::Failed;
    if (debit.numRowsAffected() != 1) return StoreStatus::Refused;
    QSqlQuery& credit = Prepared("UPDATE accounts SET zels = zels + ? WHERE id = ?");
    credit.addBindValue(qlonglong(amount));
    credit.addBindValue(qlonglong(to));
    if (!Run(credit)) return StoreStatus::Failed;
    if (credit.numRowsAffected() != 1) return StoreStatus::Refused;
    // A payer's "minus" half that arrived first confirms this transfer at once.
    QSqlQuery& early = Prepared(
        "SELECT id FROM transfers WHERE from_id = ? AND kind = 'debit' AND acked = 0 AND amount = ? "
        "AND created >= ? ORDER BY id LIMIT 1");
    early.addBindValue(qlonglong(from));
    early.addBindValue(qlonglong(amount));
    early.addBindValue(qlonglong(Now() - kDebitWaitSeconds));
    if (!Run(early)) return StoreStatus::Failed;
    int acked = 0;
    if (early.next()) {
      qlonglong id = L(early.value(0));
      early.finish();
      QSqlQuery& use = Prepared("UPDATE transfers SET acked = 1 WHERE id = ?");
      use.addBindValue(id);
      if (!Run(use)) return StoreStatus::Failed;
      acked = 1;
    } else {
      early.finish();
    }
    QSqlQuery& log = Prepared(
        "INSERT INTO transfers (kind, from_id, to_id, amount, acked, created) VALUES ('transfer', ?, ?, ?, ?, ?)");
    log.addBindValue(qlonglong(from));
    log.addBindValue(qlonglong(to));
    log.addBindValue(qlonglong(amount));
    log.addBindValue(acked);
    log.addBindValue(qlonglong(Now()));
    return Run(log) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// The payer's side of a transfer. It marks the oldest unacknowledged transfer from `from` of
// exactly `amount` as acked. If there is none yet, it stores a waiting "debit" row for a later
// Transfer to match within kDebitWaitSeconds. Both cases return Ok.
StoreStatus SqlStore::AcknowledgeDebit(std::int64_t from, std::int64_t amount) {
  if (amount <= 0) return StoreStatus::Refused;
  return InTransaction([&] {
    QSqlQuery& open = Prepared(
        "SELECT id FROM transfers WHERE from_id = ? AND kind = 'transfer' AND acked = 0 AND amount = ? "
        "ORDER BY id LIMIT 1");
    open.addBindValue(qlonglong(from));
    open.addBindValue(qlonglong(amount));
    if (!Run(open)) return StoreStatus::Failed;
    if (open.next()) {
      qlonglong id = L(open.value(0));
      open.finish();
      QSqlQuery& ack = Prepared("UPDATE transfers SET acked = 1 WHERE id = ? AND acked = 0");
      ack.addBindValue(id);
      if (!Run(ack)) return StoreStatus::Failed;
      if (ack.numRowsAffected() == 1) return StoreStatus::Ok;
      // The UPDATE found the row already acked, so another request took it between the SELECT and
      // here. Failed with transient_ makes InTransaction rerun the body, which then looks for
      // another open transfer or stores a debit.
      transient_ = true;  // another request confirmed that transfer first: look again
      return StoreStatus::Failed;
    }
    open.finish();
    QSqlQuery& wait = Prepared(
        "INSERT INTO transfers (kind, from_id, to_id, amount, acked, created) VALUES ('debit', ?, NULL, ?, 0, ?)");
    wait.addBindValue(qlonglong(from));
    wait.addBindValue(qlonglong(amount));
    wait.addBindValue(qlonglong(Now()));
    return Run(wait) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Pays out the oldest unclaimed prize of exactly `amount` for the account. The claimed flag and
// the grant change in one transaction, so a prize is paid at most once. Refused when there is no
// such prize or another claim got there first.
StoreStatus SqlStore::ClaimPrize(std::int64_t account, std::int64_t amount) {
  return InTransaction([&] {
    QSqlQuery& find = Prepared(
        "SELECT id FROM prizes WHERE account_id = ? AND claimed = 0 AND amount = ? ORDER BY id LIMIT 1");
    find.addBindValue(qlonglong(account));
    find.addBindValue(qlonglong(amount));
    if (!Run(find)) return StoreStatus::Failed;
    if (!find.next()) {
      find.finish();
      return StoreStatus::Refused;
    }
    qlonglong id = L(find.value(0));
    find.finish();
    QSqlQuery& claim = Prepared("UPDATE prizes SET claimed = 1 WHERE id = ? AND claimed = 0");
    claim.addBindValue(id);
    if (!Run(claim)) return StoreStatus::Failed;
    if (claim.numRowsAffected() != 1) return StoreStatus::Refused;
    // GrantInside, not Grant, because this already runs inside InTransaction and Grant would start
    // a second BEGIN.
    return GrantInside(account, amount);
  });
}

// Issues zels to an account from the treasury in its own transaction. See GrantInside.
StoreStatus SqlStore::Grant(std::int64_t account, std::int64_t amount) {
  return InTransaction([&] { return GrantInside(account, amount); });
}

// Credits the account and debits the treasury by the same amount, then logs a 'grant'. A negative
// amount is allowed only while the balance stays at or above zero, and otherwise gives Refused.
// Each balance change in this file is a transfer between members or such a grant, so the sum of
// the members' zels plus the treasury balance does not change.
StoreStatus SqlStore::GrantInside(std::int64_t account, std::int64_t amount) {
  QSqlQuery& credit = Prepared("UPDATE accounts SET zels = zels + ? WHERE id = ? AND zels + ? >= 0");
  credit.addBindValue(qlonglong(amount));
  credit.addBindValue(qlonglong(account));
  credit.addBindValue(qlonglong(amount));
  if (!Run(credit)) return StoreStatus::Failed;
  if (credit.numRowsAffected() != 1) return StoreStatus::Refused;
  QSqlQuery& issue = Prepared("UPDATE treasury SET balance = balance - ? WHERE id = 1");
  issue.addBindValue(qlonglong(amount));
  if (!Run(issue)) return StoreStatus::Failed;
  QSqlQuery& log = Prepared(
      "INSERT INTO transfers (kind, from_id, to_id, amount, acked, created) VALUES ('grant', NULL, ?, ?, 1, ?)");
  log.addBindValue(qlonglong(account));
  log.addBindValue(qlonglong(amount));
  log.addBindValue(qlonglong(Now()));
  return Run(log) ? StoreStatus::Ok : StoreStatus::Failed;
}

// Reads the sum of the members' zels (0 when there are no accounts) and the treasury balance in
// one query, so both come from the same snapshot.
StoreStatus SqlStore::TotalZels(std::int64_t& members, std::int64_t& treasury) {
  QSqlQuery& q = Prepared("SELECT (SELECT COALESCE(SUM(zels), 0) FROM accounts), (SELECT balance FROM treasury)");
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  members = L(q.value(0));
  treasury = L(q.value(1));
  q.finish();
  return StoreStatus::Ok;
}

// Stores a session under its digest. The digest is the primary key, so one already stored makes
// the insert fail and the call report Failed.
StoreStatus SqlStore::CreateSession(std::int64_t account, const std::string& digest, std::int64_t expires) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared("INSERT INTO sessions (digest, account_id, expires) VALUES (?, ?, ?)");
    q.addBindValue(Q(digest));
    q.addBindValue(qlonglong(account));
    q.addBindValue(qlonglong(expires));
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// The account of a session, counting only sessions with expires >= now. A session stays valid
// through its expiry second, and expired rows count as missing even before DropExpired deletes
// them.
StoreStatus SqlStore::SessionAccount(const std::string& digest, std::int64_t now, std::int64_t& account) {
  QSqlQuery& q = Prepared("SELECT account_id FROM sessions WHERE digest = ? AND expires >= ?");
  q.addBindValue(Q(digest));
  q.addBindValue(qlonglong(now));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  account = L(q.value(0));
  q.finish();
  return StoreStatus::Ok;
}

// Place of one record in its table: records with a higher score, plus records with an equal score
// and a smaller id, plus one. This matches TopTen's "score DESC, id" order. For scores 500 (id 3),
// 400 (id 1) and 400 (id 7), id 7 is at place 1 + 1 + 1 = 3.
StoreStatus SqlStore::PlaceOf(int gid, std::int64_t score, std::int64_t id, std::int64_t& place) {
  QSqlQuery& q = Prepared(
      "SELECT COUNT(*) FROM records WHERE gid = ? AND (score > ? OR (score = ? AND id < ?))");
  q.addBindValue(gid);
  q.addBindValue(qlonglong(score));
  q.addBindValue(qlonglong(score));
  q.addBindValue(qlonglong(id));
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  place = L(q.value(0)) + 1;
  q.finish();
  return StoreStatus::Ok;
}

// Inserts the row and fills its new id and its place. Callers run it inside a transaction, so the
// place counts the row just added and no concurrent insert from another writer.
StoreStatus SqlStore::InsertRecord(RecordRow& row) {
  QSqlQuery& q = Prepared(
      "INSERT INTO records (gid, score, nick, country, city, r07, r08, r09, r10, created) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
  q.addBindValue(row.gid);
  q.addBindValue(qlonglong(row.score));
  for (const std::string* v : {&row.nick, &row.country, &row.city, &row.r07, &row.r08, &row.r09, &row.r10}) {
    q.addBindValue(Q(*v));
  }
  q.addBindValue(qlonglong(Now()));
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  row.id = L(q.value(0));
  q.finish();
  return PlaceOf(row.gid, row.score, row.id, row.place);
}

// Adds a score record in its own transaction and returns it with id and place filled.
StoreStatus SqlStore::AddRecord(RecordRow& row) {
  return InTransaction([&] { return InsertRecord(row); });
}

// Chat lines are stored as records whose score is a sequence number: the table's highest plus one.
// If the latest is 41, the new line gets 42; an empty table gives 1. The caller's score is
// overwritten.
StoreStatus SqlStore::AddChatMessage(RecordRow& row) {
  return InTransaction([&] {
    if (postgres_) {
      // Locking the 'chat-lock' row serialises chat posts on PostgreSQL, so two posts cannot read
      // the same maximum. On SQLite, BEGIN IMMEDIATE already does this.
      QSqlQuery& lock = Prepared("SELECT value FROM settings WHERE key = 'chat-lock' FOR UPDATE");
      if (!Run(lock)) return StoreStatus::Failed;
      lock.finish();
    }
    QSqlQuery& newest = Prepared("SELECT COALESCE(MAX(score), 0) FROM records WHERE gid = ?");
    newest.addBindValue(row.gid);
    if (!Run(newest) || !newest.next()) return StoreStatus::Failed;
    row.score = L(newest.value(0)) + 1;
    newest.finish();
    return InsertRecord(row);
  });
}

// Stores the record of a finished cycle only if the account has a pending cycle whose stored score
// equals row.score, and clears that pending flag in the same step. A second submission, or a
// different score, gives Refused. The version bump makes any WriteGameStats based on an earlier
// read return Conflict.
StoreStatus SqlStore::AddCycleRecord(std::int64_t account, RecordRow& row) {
  return InTransaction([&] {
    QSqlQuery& take = Prepared(
        "UPDATE game_stats SET cycle_pending = 0, version = version + 1 "
        "WHERE account_id = ? AND cycle_pending = 1 AND cycle_score = ?");
    take.addBindValue(qlonglong(account));
    take.addBindValue(qlonglong(row.score));
    if (!Run(take)) return StoreStatus::Failed;
    if (take.numRowsAffected() != 1) return StoreStatus::Refused;
    if (InsertRecord(row) != StoreStatus::Ok) return StoreStatus::Failed;
    // Places beyond 1000 are passed as 1000. A prize of 0 means no prize row.
    int prize = PrizeForPlace(static_cast<int>(std::min<std::int64_t>(row.place, 1000)));
    if (prize == 0) return StoreStatus::Ok;
    QSqlQuery& award = Prepared(
        "INSERT INTO prizes (account_id, record_id, amount, claimed) VALUES (?, ?, ?, 0)");
    award.addBindValue(qlonglong(account));
    award.addBindValue(qlonglong(row.id));
    award.addBindValue(prize);
    return Run(award) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// The ten best records of a table, in "score DESC, id" order. Their places are just 1 to 10 by
// position, which agrees with PlaceOf because both use the same order.
StoreStatus SqlStore::TopTen(int gid, std::vector<RecordRow>& out) {
  QSqlQuery& q = Prepared(
      "SELECT id, score, nick, country, city, r07, r08, r09, r10 FROM records WHERE gid = ? "
      "ORDER BY score DESC, id LIMIT 10");
  q.addBindValue(gid);
  if (!Run(q)) return StoreStatus::Failed;
  ReadRecordRows(q, gid, out);
  for (std::size_t i = 0; i < out.size(); ++i) out[i].place = static_cast<std::int64_t>(i) + 1;
  return StoreStatus::Ok;
}

// The best ten records of one player, matched on the exact nick and city text. This is
// case-sensitive, unlike the nick_key lookups. Each place is computed over the whole table, so
// places can have gaps, such as 2, 17, 40.
StoreStatus SqlStore::TopTenFor(int gid, std::string_view nick, std::string_view city, std::vector<RecordRow>& out) {
  QSqlQuery& q = Prepared(
      "SELECT id, score, nick, country, city, r07, r08, r09, r10 FROM records WHERE gid = ? AND nick = ? "
      "AND city = ? ORDER BY score DESC, id LIMIT 10");
  q.addBindValue(gid);
  q.addBindValue(Q(nick));
  q.addBindValue(Q(city));
  if (!Run(q)) return StoreStatus::Failed;
  ReadRecordRows(q, gid, out);
  for (RecordRow& row : out) {
    if (PlaceOf(gid, row.score, row.id, row.place) != StoreStatus::Ok) return StoreStatus::Failed;
  }
  return StoreStatus::Ok;
}

StoreStatus SqlStore::RecordCount(int gid, std::int64_t& out) {
  QSqlQuery& q = Prepared("SELECT COUNT(*) FROM records WHERE gid = ?");
  q.addBindValue(gid);
  if (!Run(q) || !q.next()) return StoreStatus::Failed;
  out = L(q.value(0));
  q.finish();
  return StoreStatus::Ok;
}

// Adds counts to a table's statistics, creating a zeroed row first if needed. The twelve `games`
// values go to x1 to x12 in order.
StoreStatus SqlStore::AddStats(int gid, std::int64_t starts, std::int64_t uniqueStarts,
                               const std::array<std::int64_t, 12>& games) {
  return InTransaction([&] {
    QSqlQuery& make = Prepared("INSERT INTO stats (gid) VALUES (?) ON CONFLICT (gid) DO NOTHING");
    make.addBindValue(gid);
    if (!Run(make)) return StoreStatus::Failed;
    QSqlQuery& add = Prepared(
        "UPDATE stats SET stat1 = stat1 + ?, stat2 = stat2 + ?, x1 = x1 + ?, x2 = x2 + ?, x3 = x3 + ?, "
        "x4 = x4 + ?, x5 = x5 + ?, x6 = x6 + ?, x7 = x7 + ?, x8 = x8 + ?, x9 = x9 + ?, x10 = x10 + ?, "
        "x11 = x11 + ?, x12 = x12 + ? WHERE gid = ?");
    add.addBindValue(qlonglong(starts));
    add.addBindValue(qlonglong(uniqueStarts));
    for (std::int64_t g : games) add.addBindValue(qlonglong(g));
    add.addBindValue(gid);
    return Run(add) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Counts one like (stat3) and remembers the nick of the latest liker (stat4), creating the row if
// needed.
StoreStatus SqlStore::AddLike(int gid, std::string_view nick) {
  return InTransaction([&] {
    QSqlQuery& make = Prepared("INSERT INTO stats (gid) VALUES (?) ON CONFLICT (gid) DO NOTHING");
    make.addBindValue(gid);
    if (!Run(make)) return StoreStatus::Failed;
    QSqlQuery& like = Prepared("UPDATE stats SET stat3 = stat3 + 1, stat4 = ? WHERE gid = ?");
    like.addBindValue(Q(nick));
    like.addBindValue(gid);
    return Run(like) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// A table with no statistics row yet reads as all zeros with Ok, not as NotFound.
StoreStatus SqlStore::ReadStats(int gid, StatsRow& out) {
  QSqlQuery& q = Prepared(
      "SELECT stat1, stat2, stat3, stat4, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, y, z "
      "FROM stats WHERE gid = ?");
  q.addBindValue(gid);
  if (!Run(q)) return StoreStatus::Failed;
  if (!q.next()) {
    q.finish();
    out = StatsRow{};
    return StoreStatus::Ok;
  }
  out.stat1 = L(q.value(0));
  out.stat2 = L(q.value(1));
  out.stat3 = L(q.value(2));
  out.stat4 = S(q.value(3));
  for (int i = 0; i < 12; ++i) out.x[static_cast<std::size_t>(i)] = L(q.value(4 + i));
  out.y = L(q.value(16));
  out.z = S(q.value(17));
  q.finish();
  return StoreStatus::Ok;
}

// Posts a news item and returns its issue number, which the database assigns in increasing order.
StoreStatus SqlStore::PostNews(const std::string& title, const std::string& body, std::int64_t& issue) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared("INSERT INTO news (title, body, posted) VALUES (?, ?, ?) RETURNING issue");
    q.addBindValue(Q(title));
    q.addBindValue(Q(body));
    q.addBindValue(qlonglong(Now()));
    if (!Run(q) || !q.next()) return StoreStatus::Failed;
    issue = L(q.value(0));
    q.finish();
    return StoreStatus::Ok;
  });
}

// The newest `limit` items, newest first. Each posting time is formatted as a UTC "yyyy-MM-dd"
// date.
StoreStatus SqlStore::LatestNews(int limit, std::vector<NewsItem>& out) {
  QSqlQuery& q = Prepared("SELECT issue, title, body, posted FROM news ORDER BY issue DESC LIMIT ?");
  q.addBindValue(limit);
  if (!Run(q)) return StoreStatus::Failed;
  out.clear();
  while (q.next()) {
    out.push_back({L(q.value(0)), S(q.value(1)), S(q.value(2)),
                   QDateTime::fromSecsSinceEpoch(L(q.value(3))).toUTC().toString("yyyy-MM-dd").toStdString()});
  }
  q.finish();
  return StoreStatus::Ok;
}

// Stores or replaces the file at `path`. The bytes are bound as a BLOB, unchanged.
StoreStatus SqlStore::PutFile(const std::string& path, const std::string& contentType, const std::string& bytes) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "INSERT INTO files (path, content_type, bytes, updated) VALUES (?, ?, ?, ?) ON CONFLICT (path) DO UPDATE "
        "SET content_type = excluded.content_type, bytes = excluded.bytes, updated = excluded.updated");
    q.addBindValue(Q(path));
    q.addBindValue(Q(contentType));
    q.addBindValue(B(bytes));
    q.addBindValue(qlonglong(Now()));
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

StoreStatus SqlStore::GetFile(const std::string& path, StoredFile& out) {
  QSqlQuery& q = Prepared("SELECT content_type, bytes FROM files WHERE path = ?");
  q.addBindValue(Q(path));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  out.contentType = S(q.value(0));
  QByteArray bytes = q.value(1).toByteArray();
  out.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  q.finish();
  return StoreStatus::Ok;
}

// Paths starting with `prefix`, sorted. substr is used rather than LIKE, so '%' and '_' in the
// prefix are matched literally. An empty prefix compares '' with '' and lists every file.
StoreStatus SqlStore::ListFiles(const std::string& prefix, std::vector<std::string>& out) {
  QSqlQuery& q = Prepared("SELECT path FROM files WHERE substr(path, 1, ?) = ? ORDER BY path");
  q.addBindValue(static_cast<int>(Q(prefix).size()));
  q.addBindValue(Q(prefix));
  if (!Run(q)) return StoreStatus::Failed;
  out.clear();
  while (q.next()) out.push_back(S(q.value(0)));
  q.finish();
  return StoreStatus::Ok;
}

StoreStatus SqlStore::PutAvatar(std::int64_t account, const std::string& jpeg) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "INSERT INTO avatars (account_id, jpeg, updated) VALUES (?, ?, ?) ON CONFLICT (account_id) DO UPDATE "
        "SET jpeg = excluded.jpeg, updated = excluded.updated");
    q.addBindValue(qlonglong(account));
    q.addBindValue(B(jpeg));
    q.addBindValue(qlonglong(Now()));
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Looks the owner up by NickKey, so the nick's ASCII case does not matter. NotFound when the
// account or its avatar is missing.
StoreStatus SqlStore::GetAvatar(std::string_view nick, std::string& out) {
  QSqlQuery& q = Prepared(
      "SELECT v.jpeg FROM avatars v JOIN accounts a ON a.id = v.account_id WHERE a.nick_key = ?");
  q.addBindValue(Q(NickKey(nick)));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  QByteArray bytes = q.value(0).toByteArray();
  out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  q.finish();
  return StoreStatus::Ok;
}

// Inserts or overwrites a setting.
StoreStatus SqlStore::SetSetting(const std::string& key, const std::string& value) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    q.addBindValue(Q(key));
    q.addBindValue(Q(value));
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// NotFound when the key has never been set.
StoreStatus SqlStore::GetSetting(const std::string& key, std::string& out) {
  QSqlQuery& q = Prepared("SELECT value FROM settings WHERE key = ?");
  q.addBindValue(Q(key));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  out = S(q.value(0));
  q.finish();
  return StoreStatus::Ok;
}

namespace {

// A row of "SELECT a.nick, t.score, t.kon, t.rating, a.country2, a.city, a.sex".
TourClient TourClientRow(const QSqlQuery& q) {
  // The tournament client's country comes from the account's country2 column.
  TourClient c;
  c.nick = S(q.value(0));
  c.score = L(q.value(1));
  c.kon = L(q.value(2));
  c.rating = L(q.value(3));
  c.country = S(q.value(4));
  c.city = S(q.value(5));
  c.sex = S(q.value(6));
  return c;
}

// The values of a tour_seats row, in the column order tbl, seat, nick, nick_key, score, kon,
// rating, country, city, sex, ip.
void BindSeat(QSqlQuery& q, int table, int seat, const TourClient& who) {
  // Binds the first eleven tour_seats columns. TakeSeat and FreezeTable both rely on this order,
  // and FreezeTable's twelfth column, frozen, is a literal.
  q.addBindValue(table);
  q.addBindValue(seat);
  q.addBindValue(Q(who.nick));
  q.addBindValue(Q(NickKey(who.nick)));
  q.addBindValue(qlonglong(who.score));
  q.addBindValue(qlonglong(who.kon));
  q.addBindValue(qlonglong(who.rating));
  q.addBindValue(Q(who.country));
  q.addBindValue(Q(who.city));
  q.addBindValue(Q(who.sex));
  q.addBindValue(Q(who.ip));
}

// The tournament rating: the mean game score, rounded half away from zero.
std::int64_t TourRating(std::int64_t score, std::int64_t kon) {
  // The mean score per game, rounded half away from zero: 7 over 2 games gives 4, -7 over 2 gives
  // -4. No games give 0 rather than a division by zero.
  return kon <= 0 ? 0 : std::llround(static_cast<double>(score) / static_cast<double>(kon));
}

}  // namespace

// Every seat of every table, ordered by table and then seat.
StoreStatus SqlStore::TourSeats(std::vector<TourSeat>& out) {
  out.clear();
  QSqlQuery& q = Prepared(
      "SELECT tbl, seat, nick, score, kon, rating, country, city, sex, ip, frozen FROM tour_seats "
      "ORDER BY tbl, seat");
  if (!Run(q)) return StoreStatus::Failed;
  while (q.next()) {
    TourSeat t;
    t.table = q.value(0).toInt();
    t.seat = q.value(1).toInt();
    t.who.nick = S(q.value(2));
    t.who.score = L(q.value(3));
    t.who.kon = L(q.value(4));
    t.who.rating = L(q.value(5));
    t.who.country = S(q.value(6));
    t.who.city = S(q.value(7));
    t.who.sex = S(q.value(8));
    t.who.ip = S(q.value(9));
    t.frozen = q.value(10).toInt() != 0;
    out.push_back(std::move(t));
  }
  q.finish();
  return StoreStatus::Ok;
}

// ON CONFLICT DO NOTHING without a target covers both the (tbl, seat) key and the unique nick_key.
// Conflict therefore means either the seat is taken or the player already sits somewhere.
StoreStatus SqlStore::TakeSeat(int table, int seat, const TourClient& who) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared(
        "INSERT INTO tour_seats (tbl, seat, nick, nick_key, score, kon, rating, country, city, sex, ip) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    BindSeat(q, table, seat, who);
    if (!Run(q)) return StoreStatus::Failed;
    return q.numRowsAffected() == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
  });
}

// Frees a seat. An empty seat counts as freed. With a nick given, only its holder may leave: the
// keys are compared through NickKey, and another holder gives Refused. An empty nick frees the
// seat whoever holds it.
StoreStatus SqlStore::FreeSeat(int table, int seat, std::string_view nick) {
  return InTransaction([&] {
    QSqlQuery& who = Prepared("SELECT nick_key FROM tour_seats WHERE tbl = ? AND seat = ?");
    who.addBindValue(table);
    who.addBindValue(seat);
    StoreStatus found = FirstRow(who);
    if (found == StoreStatus::NotFound) return StoreStatus::Ok;
    if (found != StoreStatus::Ok) return found;
    const std::string holder = S(who.value(0));
    who.finish();
    if (!nick.empty() && holder != NickKey(nick)) return StoreStatus::Refused;
    QSqlQuery& q = Prepared("DELETE FROM tour_seats WHERE tbl = ? AND seat = ?");
    q.addBindValue(table);
    q.addBindValue(seat);
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

StoreStatus SqlStore::FreeTable(int table) {
  return InTransaction([&] {
    // Table 0 makes "? = 0" true for every row, so FreeTable(0) empties all tables.
    QSqlQuery& q = Prepared("DELETE FROM tour_seats WHERE tbl = ? OR ? = 0");
    q.addBindValue(table);
    q.addBindValue(table);
    return Run(q) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Replaces the table's seating with the given players, marked frozen, at seats 1 to 4 by array
// position. An empty nick leaves its seat empty. The rest of the table is cleared first.
StoreStatus SqlStore::FreezeTable(int table, const std::array<TourClient, 4>& players) {
  return InTransaction([&] {
    QSqlQuery& clear = Prepared("DELETE FROM tour_seats WHERE tbl = ?");
    clear.addBindValue(table);
    if (!Run(clear)) return StoreStatus::Failed;
    for (std::size_t k = 0; k < 4; ++k) {
      const TourClient& who = players[k];
      if (who.nick.empty()) continue;
      // nick_key is unique across all tables, so a player must lose any seat held elsewhere before
      // this insert can succeed.
      QSqlQuery& elsewhere = Prepared("DELETE FROM tour_seats WHERE nick_key = ?");
      elsewhere.addBindValue(Q(NickKey(who.nick)));
      if (!Run(elsewhere)) return StoreStatus::Failed;
      QSqlQuery& q = Prepared(
          "INSERT INTO tour_seats (tbl, seat, nick, nick_key, score, kon, rating, country, city, sex, ip, frozen) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
      BindSeat(q, table, static_cast<int>(k + 1), who);
      if (!Run(q)) return StoreStatus::Failed;
    }
    return StoreStatus::Ok;
  });
}

// Adds one game to each named player's tournament totals and recomputes the rating. For example,
// 30 points over 4 games plus a new 9 gives 39 over 5, rating 8. Empty nicks and nicks without an
// account are skipped. A player's first game creates their row.
StoreStatus SqlStore::RecordTourGame(const std::array<std::string, 4>& nicks,
                                     const std::array<std::int64_t, 4>& scores) {
  return InTransaction([&] {
    for (std::size_t k = 0; k < 4; ++k) {
      if (nicks[k].empty()) continue;
      QSqlQuery& who = Prepared("SELECT id FROM accounts WHERE nick_key = ?");
      who.addBindValue(Q(NickKey(nicks[k])));
      StoreStatus known = FirstRow(who);
      if (known == StoreStatus::Failed) return known;
      if (known == StoreStatus::NotFound) continue;
      const qlonglong account = L(who.value(0));
      who.finish();
      QSqlQuery& read = Prepared("SELECT score, kon FROM tour_players WHERE account_id = ?");
      read.addBindValue(account);
      StoreStatus found = FirstRow(read);
      if (found == StoreStatus::Failed) return found;
      std::int64_t score = 0, kon = 0;
      if (found == StoreStatus::Ok) {
        score = L(read.value(0));
        kon = L(read.value(1));
        read.finish();
      }
      score += scores[k];
      kon += 1;
      QSqlQuery& write = Prepared(
          "INSERT INTO tour_players (account_id, score, kon, rating) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (account_id) DO UPDATE SET score = excluded.score, kon = excluded.kon, "
          "rating = excluded.rating");
      write.addBindValue(account);
      write.addBindValue(qlonglong(score));
      write.addBindValue(qlonglong(kon));
      write.addBindValue(qlonglong(TourRating(score, kon)));
      if (!Run(write)) return StoreStatus::Failed;
    }
    return StoreStatus::Ok;
  });
}

namespace {

// A row of "SELECT id, instance, first_table, last_table, heartbeat FROM tour_servers".
TourServer TourServerRow(const QSqlQuery& q) {
  // Fields in column order: id, instance, first and last table, heartbeat.
  return {S(q.value(0)), S(q.value(1)), q.value(2).toInt(), q.value(3).toInt(), L(q.value(4))};
}

// Inclusive table ranges: 1–10 and 10–20 overlap, while 1–9 and 10–20 do not.
bool Overlap(const TourServer& a, int first, int last) { return !(a.lastTable < first || a.firstTable > last); }

}  // namespace

// Claims a table range for a table server. Conflict, with `holder` set, when a live row of another
// instance has the same id or an overlapping range. Otherwise it deletes every row with that id or
// an overlapping range, whether stale or from this instance, and inserts this server with
// heartbeat `now`. It also clears the seats in its range, so the tables start empty.
StoreStatus SqlStore::RegisterTourServer(const TourServer& server, std::int64_t now, std::int64_t staleSeconds,
                                         TourServer& holder) {
  return InTransaction([&] {
    // Two servers registering at once on PostgreSQL take turns; SQLite's writer lock does it there.
    if (postgres_ && !Exec("LOCK TABLE tour_servers IN EXCLUSIVE MODE")) return StoreStatus::Failed;
    std::vector<TourServer> rows;
    QSqlQuery& q = Prepared("SELECT id, instance, first_table, last_table, heartbeat FROM tour_servers");
    if (!Run(q)) return StoreStatus::Failed;
    while (q.next()) rows.push_back(TourServerRow(q));
    q.finish();
    for (const TourServer& row : rows) {
      // Live means the heartbeat is at most staleSeconds old. For example, with now 120 and
      // staleSeconds 15, a heartbeat of 105 is live and one of 104 is stale.
      const bool live = row.heartbeat >= now - staleSeconds;
      const bool mine = row.instance == server.instance;
      if (live && !mine && (row.id == server.id || Overlap(row, server.firstTable, server.lastTable))) {
        holder = row;
        return StoreStatus::Conflict;
      }
    }
    for (const TourServer& row : rows) {
      if (row.id != server.id && !Overlap(row, server.firstTable, server.lastTable)) continue;
      QSqlQuery& drop = Prepared("DELETE FROM tour_servers WHERE id = ?");
      drop.addBindValue(Q(row.id));
      if (!Run(drop)) return StoreStatus::Failed;
    }
    QSqlQuery& add = Prepared(
        "INSERT INTO tour_servers (id, instance, first_table, last_table, heartbeat) VALUES (?, ?, ?, ?, ?)");
    add.addBindValue(Q(server.id));
    add.addBindValue(Q(server.instance));
    add.addBindValue(server.firstTable);
    add.addBindValue(server.lastTable);
    add.addBindValue(qlonglong(now));
    if (!Run(add)) return StoreStatus::Failed;
    QSqlQuery& seats = Prepared("DELETE FROM tour_seats WHERE tbl >= ? AND tbl <= ?");
    seats.addBindValue(server.firstTable);
    seats.addBindValue(server.lastTable);
    return Run(seats) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Refreshes the heartbeat. NotFound when the id no longer belongs to this instance, for instance
// after another instance took the range over from a stale row. The caller thus learns it no longer
// holds the tables.
StoreStatus SqlStore::TourServerBeat(const TourServer& server, std::int64_t now) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared("UPDATE tour_servers SET heartbeat = ? WHERE id = ? AND instance = ?");
    q.addBindValue(qlonglong(now));
    q.addBindValue(Q(server.id));
    q.addBindValue(Q(server.instance));
    if (!Run(q)) return StoreStatus::Failed;
    return q.numRowsAffected() == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// Removes this server's row and clears its tables' seats. If the row already belongs to another
// instance, nothing is touched and Ok is returned.
StoreStatus SqlStore::UnregisterTourServer(const TourServer& server) {
  return InTransaction([&] {
    QSqlQuery& q = Prepared("DELETE FROM tour_servers WHERE id = ? AND instance = ?");
    q.addBindValue(Q(server.id));
    q.addBindValue(Q(server.instance));
    if (!Run(q)) return StoreStatus::Failed;
    if (q.numRowsAffected() != 1) return StoreStatus::Ok;  // another run holds the tables now
    QSqlQuery& seats = Prepared("DELETE FROM tour_seats WHERE tbl >= ? AND tbl <= ?");
    seats.addBindValue(server.firstTable);
    seats.addBindValue(server.lastTable);
    return Run(seats) ? StoreStatus::Ok : StoreStatus::Failed;
  });
}

// Servers with a heartbeat no older than staleSeconds, ordered by their first table.
StoreStatus SqlStore::LiveTourServers(std::int64_t now, std::int64_t staleSeconds, std::vector<TourServer>& out) {
  out.clear();
  QSqlQuery& q = Prepared(
      "SELECT id, instance, first_table, last_table, heartbeat FROM tour_servers WHERE heartbeat >= ? "
      "ORDER BY first_table");
  q.addBindValue(qlonglong(now - staleSeconds));
  if (!Run(q)) return StoreStatus::Failed;
  while (q.next()) out.push_back(TourServerRow(q));
  q.finish();
  return StoreStatus::Ok;
}

// One player's tournament totals. NotFound when the nick has no account or has not played a
// tournament game.
StoreStatus SqlStore::TourPlayer(std::string_view nick, TourClient& out) {
  QSqlQuery& q = Prepared(
      "SELECT a.nick, t.score, t.kon, t.rating, a.country2, a.city, a.sex FROM tour_players t "
      "JOIN accounts a ON a.id = t.account_id WHERE a.nick_key = ?");
  q.addBindValue(Q(NickKey(nick)));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  out = TourClientRow(q);
  q.finish();
  return StoreStatus::Ok;
}

StoreStatus SqlStore::TourTop(TourKey key, int limit, std::vector<TourClient>& out) {
  out.clear();
  // One fixed SQL text per key. The static map keeps each pointer the same across calls, so
  // Prepared finds its cached statement. Ties are ordered by the older account. std::map::at
  // throws for a key not listed.
  static const std::map<TourKey, const char*> kQueries = {
      {TourKey::Score,
       "SELECT a.nick, t.score, t.kon, t.rating, a.country2, a.city, a.sex FROM tour_players t "
       "JOIN accounts a ON a.id = t.account_id ORDER BY t.score DESC, t.account_id LIMIT ?"},
      {TourKey::Rating,
       "SELECT a.nick, t.score, t.kon, t.rating, a.country2, a.city, a.sex FROM tour_players t "
       "JOIN accounts a ON a.id = t.account_id ORDER BY t.rating DESC, t.account_id LIMIT ?"},
      {TourKey::Games,
       "SELECT a.nick, t.score, t.kon, t.rating, a.country2, a.city, a.sex FROM tour_players t "
       "JOIN accounts a ON a.id = t.account_id ORDER BY t.kon DESC, t.account_id LIMIT ?"}};
  QSqlQuery& q = Prepared(kQueries.at(key));
  q.addBindValue(limit);
  if (!Run(q)) return StoreStatus::Failed;
  while (q.next()) out.push_back(TourClientRow(q));
  q.finish();
  return StoreStatus::Ok;
}

// Place by the chosen total: players strictly ahead, plus one, so equal values share a place.
// Unlike the top lists, this does not join accounts.
StoreStatus SqlStore::TourPlace(TourKey key, std::int64_t value, std::int64_t& out) {
  static const std::map<TourKey, const char*> kQueries = {
      {TourKey::Score, "SELECT COUNT(*) FROM tour_players WHERE score > ?"},
      {TourKey::Rating, "SELECT COUNT(*) FROM tour_players WHERE rating > ?"},
      {TourKey::Games, "SELECT COUNT(*) FROM tour_players WHERE kon > ?"}};
  QSqlQuery& q = Prepared(kQueries.at(key));
  q.addBindValue(qlonglong(value));
  if (StoreStatus found = FirstRow(q); found != StoreStatus::Ok) return found;
  out = L(q.value(0)) + 1;
  q.finish();
  return StoreStatus::Ok;
}

}  // namespace belvane::service
