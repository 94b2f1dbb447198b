// The club store on SQLite (WAL, the embedded default) or PostgreSQL through Qt Sql. Every
// statement of the service is in sql_store.cpp, every value bound as a parameter. One store
// object is one database connection and belongs to the thread that opened it.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "service/store.h"

namespace belvane::service {

class SqlStore final : public ClubStore {
 public:
  // `url`: "sqlite:PATH" or "postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE" (a "host" query
  // item may name a Unix socket folder). Applies the migrations the database lacks.
  static std::unique_ptr<SqlStore> Open(const std::string& url, std::string& error);
  ~SqlStore() override;

  bool IsPostgres() const { return postgres_; }
  int SchemaVersion();
  // SQLite: a consistent copy of the database in one file.
  bool BackupTo(const std::string& path, std::string& error);
  // Removes sessions that expired before `now` and payers' halves that no transfer claimed.
  void DropExpired(std::int64_t now);
  std::string LastError() const { return lastError_; }

  StoreStatus CreateAccount(Account& account) override;
  StoreStatus FindAccount(std::string_view nick, Account& out) override;
  StoreStatus CountAccounts(std::int64_t& out) override;
  StoreStatus RatingTop(int limit, std::vector<RatingRow>& out) override;
  StoreStatus PlaceOfRating(double rating, std::int64_t& out) override;
  StoreStatus ReadProfile(std::int64_t account, Profile& out) override;
  StoreStatus SaveProfile(std::int64_t account, const Profile& profile) override;
  StoreStatus ReadGameStats(std::int64_t account, GameStats& out, std::int64_t& version) override;
  StoreStatus WriteGameStats(std::int64_t account, const GameStats& stats, std::int64_t version,
                             std::optional<std::int64_t> cycleScore) override;
  StoreStatus Balance(std::int64_t account, std::int64_t& out) override;
  StoreStatus Transfer(std::int64_t from, std::int64_t to, std::int64_t amount) override;
  StoreStatus AcknowledgeDebit(std::int64_t from, std::int64_t amount) override;
  StoreStatus ClaimPrize(std::int64_t account, std::int64_t amount) override;
  StoreStatus Grant(std::int64_t account, std::int64_t amount) override;
  StoreStatus TotalZels(std::int64_t& members, std::int64_t& treasury) override;
  StoreStatus CreateSession(std::int64_t account, const std::string& digest, std::int64_t expires) override;
  StoreStatus SessionAccount(const std::string& digest, std::int64_t now, std::int64_t& account) override;
  StoreStatus AddRecord(RecordRow& row) override;
  StoreStatus AddChatMessage(RecordRow& row) override;
  StoreStatus AddCycleRecord(std::int64_t account, RecordRow& row) override;
  StoreStatus TopTen(int gid, std::vector<RecordRow>& out) override;
  StoreStatus TopTenFor(int gid, std::string_view nick, std::string_view city, std::vector<RecordRow>& out) override;
  StoreStatus RecordCount(int gid, std::int64_t& out) override;
  StoreStatus AddStats(int gid, std::int64_t starts, std::int64_t uniqueStarts,
                       const std::array<std::int64_t, 12>& games) override;
  StoreStatus AddLike(int gid, std::string_view nick) override;
  StoreStatus ReadStats(int gid, StatsRow& out) override;
  StoreStatus TourSeats(std::vector<TourSeat>& out) override;
  StoreStatus TakeSeat(int table, int seat, const TourClient& who) override;
  StoreStatus FreeSeat(int table, int seat, std::string_view nick) override;
  StoreStatus FreeTable(int table) override;
  StoreStatus FreezeTable(int table, const std::array<TourClient, 4>& players) override;
  StoreStatus RecordTourGame(const std::array<std::string, 4>& nicks, const std::array<std::int64_t, 4>& scores) override;
  StoreStatus RegisterTourServer(const TourServer& server, std::int64_t now, std::int64_t staleSeconds,
                                 TourServer& holder) override;
  StoreStatus TourServerBeat(const TourServer& server, std::int64_t now) override;
  StoreStatus UnregisterTourServer(const TourServer& server) override;
  StoreStatus LiveTourServers(std::int64_t now, std::int64_t staleSeconds, std::vector<TourServer>& out) override;
  StoreStatus TourPlayer(std::string_view nick, TourClient& out) override;
  StoreStatus TourTop(TourKey key, int limit, std::vector<TourClient>& out) override;
  StoreStatus TourPlace(TourKey key, std::int64_t value, std::int64_t& out) override;
  StoreStatus PostNews(const std::string& title, const std::string& body, std::int64_t& issue) override;
  StoreStatus LatestNews(int limit, std::vector<NewsItem>& out) override;
  StoreStatus PutFile(const std::string& path, const std::string& contentType, const std::string& bytes) override;
  StoreStatus GetFile(const std::string& path, StoredFile& out) override;
  StoreStatus ListFiles(const std::string& prefix, std::vector<std::string>& out) override;
  StoreStatus PutAvatar(std::int64_t account, const std::string& jpeg) override;
  StoreStatus GetAvatar(std::string_view nick, std::string& out) override;
  StoreStatus SetSetting(const std::string& key, const std::string& value) override;
  StoreStatus GetSetting(const std::string& key, std::string& out) override;

 private:
  SqlStore() = default;
  bool Migrate(std::string& error);
  QSqlQuery& Prepared(const char* sql);
  bool Run(QSqlQuery& query);
  bool Exec(const QString& sql);
  // Runs a query and positions it on its first row: Ok, NotFound (finished) or Failed.
  StoreStatus FirstRow(QSqlQuery& query);
  // Runs `body` in one write transaction, again when the database reports a transient
  // conflict; commits on Ok and rolls back otherwise.
  StoreStatus InTransaction(const std::function<StoreStatus()>& body);
  StoreStatus PlaceOf(int gid, std::int64_t score, std::int64_t id, std::int64_t& place);
  StoreStatus InsertRecord(RecordRow& row);
  // Treasury to account, inside the caller's transaction.
  StoreStatus GrantInside(std::int64_t account, std::int64_t amount);

  QString name_;
  QSqlDatabase db_;
  bool postgres_ = false;
  bool transient_ = false;
  std::shared_ptr<std::mutex> writers_;  // SQLite: one writer per database file in this process
  std::string lastError_;
  QHash<const char*, QSqlQuery> queries_;
};

}  // namespace belvane::service
