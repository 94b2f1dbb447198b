// Test harness: two or four LAN copies in one process, each playing its own seat by the
// computer players, with a record of what every copy saw in absolute seats.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "net/in_process_transport.h"
#include "net/lan_autoplay.h"
#include "net/lan_session.h"

namespace belvane::lan::testing {

// What one copy saw, in absolute seats, so that copies can be compared.
struct SeenLog {
  std::vector<std::string> lines;
};

class Recorder final : public LanEvents, public TableObserver {
 public:
  explicit Recorder(const TTableState& st) : st_(st) {}
  // LanEvents
  void GuestsChanged(int guests, bool) override { lastGuests = guests; }
  void Seated(int seat) override { seated = seat; }
  void ConnectFailed() override { ++connectFailed; }
  void ChatLine(int seat, const std::string& text, bool received) override {
    chat.push_back(std::to_string(seat) + (received ? "<" : ">") + text);
  }
  void GameInterrupted() override { ++interrupted; }
  void ConnectionClosed() override { ++closed; }
  void Refused(const std::string& why) override { refusals.push_back(why); }
  // Game events
  void CardPlayed(int seat, int, int, TCardCode card) override {
    seen.lines.push_back("card " + std::to_string(Abs(seat)) + " " + CardPictureName(card));
  }
  void PacketDealt(int packet) override {
    if (packet != 2) return;
    std::string hands = "deal " + std::to_string(st_.DealNumber) + " trump " +
                        std::to_string(SuitIndex(st_.TrumpSuit)) + ":";
    for (int a = 1; a <= 4; ++a) {
      const int local = LocalSeatOfAbsolute(st_.LanSeat, a);
      hands += " |";
      for (int k = 1; k <= st_.HandCount[local]; ++k) hands += CardPictureName(st_.HandCards[local][k]);
    }
    seen.lines.push_back(hands);
  }
  void DealScored() override { SeePoints(); }
  void GameOver() override { SeePoints(); }
  // Game points of the absolute teams (seats 1, 2) and (3, 4).
  void SeePoints() {
    const bool ownTeamIsA = st_.LanSeat <= 2;
    seen.lines.push_back("points " + std::to_string(st_.GamePoints[ownTeamIsA ? 2 : 1]) + ":" +
                         std::to_string(st_.GamePoints[ownTeamIsA ? 1 : 2]));
  }

  int lastGuests = 0;
  int seated = 0;
  int connectFailed = 0;
  int interrupted = 0;
  int closed = 0;
  std::vector<std::string> chat;
  std::vector<std::string> refusals;
  SeenLog seen;

 private:
  int Abs(int local) const { return AbsoluteSeatOfLocal(st_.LanSeat, local); }
  const TTableState& st_;
};

struct Copy {
  explicit Copy(const std::string& name) {
    engine.SetPlayerName(name);
    engine.SetChooser(&ai);
    engine.SetSeat4Computer(true);
  }
  TTableState st;
  TEngine engine{st};
  ComputerPlayer ai;
  Recorder rec{st};
  std::unique_ptr<LanSession> session;
};

// A host and `guests` guests on an in-process network, joined and ready to start.
class LanTable {
 public:
  LanTable(int guests, InProcessNetwork::Chunking chunking, std::uint32_t seed = 1)
      : net(chunking) {
    static const char* kNames[] = {"Host", "Al", "Bea", "Cyrano"};
    for (int i = 0; i <= guests; ++i) copies.push_back(std::make_unique<Copy>(kNames[i]));
    auto host = std::make_unique<LanHost>(copies[0]->engine, copies[0]->st, net.HostTransport(),
                                          copies[0]->rec);
    hostSession = host.get();
    Wire(*copies[0], std::move(host));
    std::uint32_t s = seed;
    copies[0]->engine.SetSeedSource([s]() mutable { return s = s * 1103515245u + 12345u; });
    net.SetHost(hostSession);
    hostSession->StartHosting();
    for (int i = 0; i < guests; ++i) {
      Copy& c = *copies[static_cast<std::size_t>(i) + 1];
      auto g = std::make_unique<LanGuest>(c.engine, c.st, net.GuestTransport(i), c.rec);
      guestSessions.push_back(g.get());
      net.SetGuest(i, g.get());
      g->StartJoining();
      Wire(c, std::move(g));
      net.Connect(i);
      net.DeliverAll();
    }
  }

  Copy& host() { return *copies[0]; }
  Copy& guest(int i) { return *copies[static_cast<std::size_t>(i) + 1]; }

  // Runs every copy until nothing moves; returns the number of steps taken.
  int Run(int maxSteps = 100000) {
    int steps = 0;
    for (bool moved = true; moved && steps < maxSteps;) {
      moved = net.DeliverAll() > 0;
      for (auto& c : copies) {
        if (AutoStep(c->engine)) {
          moved = true;
          ++steps;
          break;  // deliver what this step sent before anyone else acts
        }
      }
    }
    return steps;
  }
  // Runs until `cards` cards have been played on the host.
  void RunCards(int cards) {
    auto played = [&] {
      int n = 0;
      for (const auto& l : host().rec.seen.lines) n += l.rfind("card", 0) == 0;
      return n;
    };
    while (played() < cards) {
      net.DeliverAll();
      bool moved = false;
      for (auto& c : copies)
        if (AutoStep(c->engine)) {
          moved = true;
          break;
        }
      if (!moved && net.Idle()) return;
    }
    net.DeliverAll();
  }

  InProcessNetwork net;
  std::vector<std::unique_ptr<Copy>> copies;
  LanHost* hostSession = nullptr;
  std::vector<LanGuest*> guestSessions;

 private:
  static void Wire(Copy& c, std::unique_ptr<LanSession> s) {
    s->SetDisplay(&c.rec);
    c.engine.SetObserver(&s->EngineObserver());
    c.session = std::move(s);
  }
};

}  // namespace belvane::lan::testing
