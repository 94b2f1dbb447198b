// belvane-lan --trace: two copies as processes over loopback each write the simulator's trace
// format for their own local seats; after mapping seats the two traces tell the same game.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "engine/engine.h"

namespace belvane::lan {
namespace {

// Every line a JSON object with the keys of its record type; the records in order.
std::vector<QJsonObject> ReadTrace(const QString& path) {
  // Opening failure is only recorded, so a missing file gives an empty text and the newline check
  // below fails as well.
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray text = f.readAll();
  // The trace must end in a newline; split then leaves a trailing empty piece, which the loop
  // skips.
  EXPECT_TRUE(text.endsWith('\n'));
  // Keys each deal record must carry; only their presence is checked, so extra keys pass.
  static const char* kDealKeys[] = {"type", "game", "deal", "seed", "starter", "short", "deck", "trump",
                                    "plays", "marriages", "tricks", "team_points", "winner",
                                    "deal_game_points", "game_points"};
  static const char* kGameKeys[] = {"type", "game", "game_points", "game_score", "deals"};
  std::vector<QJsonObject> records;
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty()) continue;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(doc.isObject()) << line.toStdString();
    const QJsonObject o = doc.object();
    // Any record whose type is not "deal" is checked against the game key list, even after the
    // type expectation has failed.
    const bool deal = o["type"] == "deal";
    EXPECT_TRUE(deal || o["type"] == "game") << line.toStdString();
    // The chosen key table is copied into a temporary vector so that one range-for serves both
    // record types.
    for (const char* k : deal ? std::vector<const char*>(std::begin(kDealKeys), std::end(kDealKeys))
                              : std::vector<const char*>(std::begin(kGameKeys), std::end(kGameKeys)))
      EXPECT_TRUE(o.contains(QLatin1String(k))) << k << " missing in " << line.toStdString();
    if (deal) {
      // A deal record lists the whole 24-card deck.
      EXPECT_EQ(o["deck"].toArray().size(), 24);
      // The hand before each play holds the card at the slot played.
      for (const QJsonValue& p : o["plays"].toArray()) {
        const QJsonObject play = p.toObject();
        const QJsonArray hand = play["hand"].toArray();
        // Slots are one-based; the guard below keeps the index in range after a failed
        // expectation, e.g. slot 3 with a two-card hand records a failure and skips the
        // comparison.
        const int slot = play["slot"].toInt();
        EXPECT_TRUE(slot >= 1 && slot <= hand.size()) << line.toStdString();
        if (slot >= 1 && slot <= hand.size()) {
          EXPECT_EQ(hand[slot - 1], play["card"]);
        }
      }
    }
    // Records stay in file order so the test can pair the host's i-th record with the guest's
    // i-th.
    records.push_back(o);
  }
  return records;
}

// Seats and teams of the host's trace (own absolute seat 1) in the guest's (own seat 2).
struct SeatMap {
  // The host's copy plays at absolute seat 1 and the guest's at absolute seat 2.
  int hostSeat = 1, guestSeat = 2;
  int Seat(int hostLocal) const {
    // A host-local seat becomes an absolute seat from the host's side, then the guest's local
    // number for that absolute seat.
    return LocalSeatOfAbsolute(guestSeat, AbsoluteSeatOfLocal(hostSeat, hostLocal));
  }
  // Team t is mapped through the host's local seat t, so the teams follow the seat mapping.
  int Team(int hostTeam) const { return TeamOf(Seat(hostTeam)); }
  QJsonArray Teams(const QJsonArray& a) const {
    // One value per team, with team t at index t-1.
    QJsonArray out{0, 0};
    // Each host team's value moves to the slot of the team it becomes for the guest; when the
    // mapping swaps teams, the two entries swap.
    for (int t = 1; t <= 2; ++t) out[Team(t) - 1] = a[t - 1];
    return out;
  }
};

QJsonValue MapSeatOf(const SeatMap& m, const QJsonValue& v) { return m.Seat(v.toInt()); }

// The host's deal record as the guest must have written it, leaving "seed" aside.
QJsonObject AsGuestSees(const SeatMap& m, QJsonObject o) {
  // Only the host writes a seed, and the test checks the seed separately.
  o.remove("seed");
  if (o["type"] == "game") {
    o["game_points"] = m.Teams(o["game_points"].toArray());
    // When the host's team 2 is not the guest's team 2 the teams are swapped, so the signed game
    // score changes sign.
    if (m.Team(2) != 2) o["game_score"] = -o["game_score"].toInt();
    return o;
  }
  // Only seat-valued and team-valued fields are remapped; cards, hands and slots are compared as
  // written.
  o["starter"] = MapSeatOf(m, o["starter"]);
  QJsonArray plays, marriages, tricks;
  for (const QJsonValue& v : o["plays"].toArray()) {
    QJsonObject p = v.toObject();
    p["seat"] = MapSeatOf(m, p["seat"]);
    plays.append(p);
  }
  for (const QJsonValue& v : o["marriages"].toArray()) {
    QJsonObject p = v.toObject();
    p["seat"] = MapSeatOf(m, p["seat"]);
    marriages.append(p);
  }
  for (const QJsonValue& v : o["tricks"].toArray()) {
    QJsonObject t = v.toObject();
    t["leader"] = MapSeatOf(m, t["leader"]);
    t["winner"] = MapSeatOf(m, t["winner"]);
    tricks.append(t);
  }
  // Edits to p and t touched copies, so the rebuilt arrays must replace the originals in o.
  o["plays"] = plays;
  o["marriages"] = marriages;
  o["tricks"] = tricks;
  o["team_points"] = m.Teams(o["team_points"].toArray());
  o["game_points"] = m.Teams(o["game_points"].toArray());
  // The winner is a team number, so it maps through Team, not Seat.
  o["winner"] = m.Team(o["winner"].toInt());
  return o;
}

TEST(LanTraceTest, TwoCopiesWriteTheSameGameInTheirOwnSeats) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess host, guest;
  // Port 0 lets the host take a free port and announce it on standard output; seed 31 fixes the
  // shuffle for the run.
  host.start(BELVANE_LAN_EXE, {"--host", "--port", "0", "--seed", "31", "--trace", dir.filePath("host.jsonl")});
  ASSERT_TRUE(host.waitForStarted());
  QByteArray first;
  while (!first.contains('\n') && host.waitForReadyRead(10000)) first += host.readAllStandardOutput();
  // The host's first output line must be the listening line, because the guest needs the port it
  // names.
  ASSERT_TRUE(first.startsWith("listening ")) << first.toStdString();
  // The port is the text after the 10-character "listening " prefix, trimmed of its newline.
  guest.start(BELVANE_LAN_EXE, {"--join", "127.0.0.1", "--port", QString::fromLatin1(first.mid(10).trimmed()),
                                "--trace", dir.filePath("guest.jsonl")});
  ASSERT_TRUE(guest.waitForStarted());
  // The host gets up to two minutes for the whole game; the guest is waited on afterwards.
  ASSERT_TRUE(host.waitForFinished(120000));
  ASSERT_TRUE(guest.waitForFinished(30000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  EXPECT_EQ(guest.exitCode(), 0) << guest.readAllStandardError().toStdString();
  // After a clean exit, no host.jsonl.tmp may be left beside the trace.
  EXPECT_FALSE(QFile::exists(dir.filePath("host.jsonl.tmp")));

  const std::vector<QJsonObject> h = ReadTrace(dir.filePath("host.jsonl"));
  const std::vector<QJsonObject> g = ReadTrace(dir.filePath("guest.jsonl"));
  // At least two deal records plus the closing game record.
  ASSERT_GE(h.size(), 3u) << "at least two deals and the game";
  ASSERT_EQ(h.size(), g.size());
  EXPECT_EQ(h.back()["type"], "game");
  // The game record's deal count equals the number of deal lines before it.
  EXPECT_EQ(h.back()["deals"].toInt(), static_cast<int>(h.size()) - 1);
  // Default map: host at seat 1, guest at seat 2.
  const SeatMap map;
  for (std::size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    if (h[i]["type"] == "deal") {
      // The host shuffles and writes its seed; the guest never shuffles.
      EXPECT_TRUE(h[i]["seed"].isDouble());
      EXPECT_TRUE(g[i]["seed"].isNull());
      // Four plays a trick, and a lead that reached 66 by a marriage is no trick.
      const qsizetype extra = h[i]["plays"].toArray().size() - h[i]["tricks"].toArray().size() * 4;
      EXPECT_TRUE(extra == 0 || extra == 1) << extra;
    }
    QJsonObject guestSide = g[i];
    // The guest's seed is dropped to match AsGuestSees, which removes the host's.
    guestSide.remove("seed");
    EXPECT_EQ(AsGuestSees(map, h[i]), guestSide)
        << QJsonDocument(h[i]).toJson(QJsonDocument::Compact).toStdString() << "\n"
        << QJsonDocument(g[i]).toJson(QJsonDocument::Compact).toStdString();
  }
}

TEST(LanTraceTest, AnUnwritableTraceIsRefusedBeforeTheGame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess host;
  // The trace path lies under folders that do not exist, so the host must exit with code 5 and
  // "cannot write" before it prints the listening line.
  host.start(BELVANE_LAN_EXE, {"--host", "--port", "0", "--trace", dir.filePath("no/such/folder/t.jsonl")});
  ASSERT_TRUE(host.waitForFinished(10000));
  EXPECT_EQ(host.exitCode(), 5);
  EXPECT_TRUE(host.readAllStandardError().contains("cannot write"));
  EXPECT_FALSE(host.readAllStandardOutput().contains("listening"));
}

}  // namespace
}  // namespace belvane::lan
