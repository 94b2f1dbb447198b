// New game and deal: StartDeal's three stages, the packets and the LAN deck message.
#include "engine/engine.h"
#include "engine/shuffle.h"

#include <array>
#include <utility>

namespace belvane {

namespace {
constexpr int kClearedSlots = 36;

// DealStarter before the first deal's advance, from the game number (game n starts at
// seat ((n - 1) mod 4) + 1) or from the host's or table's seat.
constexpr std::uint8_t StarterFromGameNumber(std::int32_t n) {
  switch (n % 4) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
  }
}
constexpr std::uint8_t StarterFromSeat(int seat) {
  switch (seat) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}
// The card set of the first kCount cards of deck block `block` (1..4), written out card by
// card: no loop to steer, no branch on the bytes.
template <int kCount>
std::uint32_t BlockCards(const TTableState& st, int block) {
  const TCardCode* first = &st.Deck[static_cast<std::size_t>((block - 1) * 6 + 1)];
  return [first]<std::size_t... k>(std::index_sequence<k...>) {
    return (CardMaskOf(first[k]) | ...);
  }(std::make_index_sequence<kCount>{});
}
template <int kCount>
std::array<std::uint32_t, 4> BlocksCards(const TTableState& st) {
  return {BlockCards<kCount>(st, 1), BlockCards<kCount>(st, 2), BlockCards<kCount>(st, 3), BlockCards<kCount>(st, 4)};
}

// By the dealing copy's absolute seat 0..4 (0: a game against the computer), and row 5 for a
// seat outside 1..4: the local seats of deck blocks 1..4, as LocalSeatOfAbsolute maps them.
constexpr std::array<std::array<int, 4>, 6> kSeatsOfBlocks = [] {
  std::array<std::array<int, 4>, 6> t{};
  for (int own = 0; own <= 5; ++own)
    for (int block = 1; block <= 4; ++block)
      t[static_cast<std::size_t>(own)][static_cast<std::size_t>(block - 1)] = LocalSeatOfAbsolute(own <= 4 ? own : -1, block);
  return t;
}();

// Position in an online table's deck of absolute seat `absolute`'s card `k` (1..6): the first
// packet fills positions 1..12 and the second 13..24, each in blocks of three, block b for
// absolute seat 5 - b.
int OnlineDeckPosition(int absolute, int k) {
  const int packet = k <= 3 ? 0 : 1;
  return 12 * packet + (4 - absolute) * 3 + (k - 3 * packet);
}
}  // namespace

bool TEngine::ReadRecord(PlayerRecord& record, bool& haveAccountGame) {
  haveAccountGame = false;
  if (IsClubRecord(st_.GameMode)) {
    if (!records_ || !records_->ReadPlayerRecord(ClubSlotOf(st_.GameMode), st_.LanGame, record))
      return Refuse(Refusal::RecordUnavailable);
  } else if (st_.GameMode == GameMode::Account) {
    haveAccountGame = records_ && records_->ReadAccountRecord(record) && record.gamesPlayed > 0;
  } else if (st_.GameMode == GameMode::Tournament) {
    if (!records_ || !records_->ReadTournamentRecord(record)) return Refuse(Refusal::RecordUnavailable);
  }
  return true;
}

void TEngine::ResetGame(const PlayerRecord& record, bool haveAccountGame) {
  st_.GamePoints = {0, 0, 0};
  st_.DealNumber = 0;
  st_.GameScore = 0;
  st_.ScoreAfter = 0;
  st_.OpenHands = false;
  st_.GameTarget = st_.ShortGame ? 8 : 10;
  deckReceived_ = false;
  const GameMode mode = st_.GameMode;
  const bool fresh = mode == GameMode::NewPlayer || (mode == GameMode::Account && !haveAccountGame);
  if (fresh) {
    st_.ScoreBefore = 0;
    st_.GameNumber = 1;
    st_.DealStarter = 0;
    st_.Rating = 0;
  } else if (IsClubRecord(mode) || mode == GameMode::Account) {
    st_.PlayerName = record.name;
    st_.Rating = record.rating;
    st_.GameNumber = record.gamesPlayed + 1;
    st_.ScoreBefore = record.score;
    st_.DealStarter = StarterFromGameNumber(st_.GameNumber);
  } else if (mode == GameMode::Tournament) {
    st_.PlayerName = record.name;
    st_.GameNumber = record.gamesPlayed + 1;
    st_.ScoreBefore = record.score;
    st_.ScoreAfter = record.score;
    st_.Rating = record.rating;
  }
  if (st_.LanGame && !st_.OnlineGame)
    st_.DealStarter = StarterFromSeat(st_.LanSeat);
  else if (st_.OnlineGame)
    st_.DealStarter = StarterFromSeat(st_.OnlineSeat);
}

bool TEngine::StartDeal(bool continueGame, int stage) {
  if (stage < 1 || stage > 3) return Refuse(Refusal::WrongPhase);
  if (stage == 3) {
    DealSecondPacket();
    return true;
  }

  // The record is read, and a given permutation checked, before anything changes, so a
  // refusal leaves the table as it was.
  PlayerRecord record;
  bool haveAccountGame = false;
  if (!continueGame && !ReadRecord(record, haveAccountGame)) return false;
  const bool deals = AgainstComputer() || IsLanHost() || tableServer_;
  std::array<int, 24> permutation{};
  const bool permuted = deals && !presetDeck_ && permutationSource_;
  if (permuted) {
    permutationSource_(permutation);
    if (!IsDeckPermutation(permutation)) return Refuse(Refusal::BadDeck);
  }

  if (obs_) obs_->MenuItems(true, true, !st_.LanGame && !st_.OnlineGame && st_.GameMode != GameMode::Account);
  SetSecondButton(false, false);
  if (obs_) obs_->TableCleared();
  if (obs_) obs_->DealStarted();

  if (!continueGame) ResetGame(record, haveAccountGame);
  if (stage == 2) {
    ++st_.DealNumber;
    st_.DealStarter = static_cast<std::uint8_t>(st_.DealStarter >= 4 ? 1 : st_.DealStarter + 1);
  }
  if (AgainstComputer()) {
    st_.LanSeat = 0;
    // Names are set only when they differ: most deals keep the last deal's names. The
    // computer seats' name is compared as a constant, without a library call.
    constexpr std::string_view kComputerName = "PC";
    for (int seat = 1; seat <= 3; ++seat)
      if (std::string_view(st_.SeatNames[seat]) != kComputerName) st_.SeatNames[seat] = kComputerName;
    if (st_.SeatNames[4] != st_.PlayerName) st_.SeatNames[4] = st_.PlayerName;
  }

  const bool lanClient = st_.LanGame && !IsLanHost();
  if (deals && presetDeck_) {
    st_.Deck = presetDeck_->Deck;
    st_.DeckStrength = presetDeck_->DeckStrength;
    st_.DeckPoints = presetDeck_->DeckPoints;
  } else if (permuted) {
    DeckFromPermutation(st_, permutation);
  } else if (deals) {
    lastSeed_ = seedSource_ ? seedSource_() : ClockSeed();
    ShuffleDeck(st_, lastSeed_);
  }
  // A client clears too: its hands would otherwise keep the last deal's unplayed cards.
  if (deals || (lanClient && deckReceived_) || st_.OnlineGame) ClearHandsAndPlayed(st_, kClearedSlots);
  if (obs_ && IsLanHost()) obs_->DeckToSend();

  ShowNewDeal();
  if (lanClient && !deckReceived_) {
    if (obs_) obs_->AwaitingDeck(LocalSeatOfAbsolute(st_.LanSeat, 1));
    return true;
  }
  DealFirstPacket();
  st_.Phase = Phase::Trump;
  return true;
}

void TEngine::ShowNewDeal() {
  ClearTrick(st_);
  st_.TrumpSuit = kNoSuit;
  st_.GameFinished = false;
  st_.ResultReady = false;
  if (obs_) obs_->GamePanel();
  st_.TableActive = true;
  if (obs_) obs_->NamePlates();
  // Not live before the trump is settled: AnnounceTrump enables it for whoever goes on.
  SetMainButton(Msg::ButtonOK, true, false);
  SetSecondButton(true, false);
  DrawBoards(TeamOf(st_.DealStarter == 0 ? 4 : st_.DealStarter), true);
  if (obs_ && (st_.LanGame || st_.OnlineGame)) obs_->ChatShown(st_.GameNumber == 1);
}

void TEngine::DealPacket(int cardsEach) {
  const int own = st_.LanGame ? st_.LanSeat : (st_.OnlineGame ? st_.OnlineSeat : 0);
  const auto& seats = kSeatsOfBlocks[static_cast<unsigned>(own) <= 4u ? static_cast<std::size_t>(own) : 5u];
  std::array<std::uint32_t, 4> cards{};
  if (st_.OnlineGame) {
    for (int block = 1; block <= 4; ++block)
      for (int k = 1; k <= cardsEach; ++k)
        cards[static_cast<std::size_t>(block - 1)] |=
            CardMaskOf(st_.Deck[static_cast<std::size_t>(OnlineDeckPosition(block, k))]);
  } else {
    cards = cardsEach == 3 ? BlocksCards<3>(st_) : BlocksCards<6>(st_);
  }
  if (cardsEach == 3)
    SetFirstPacket(st_, seats, cards);
  else
    SetHands(st_, seats, cards);
  if (obs_)
    for (int seat = 1; seat <= 4; ++seat) obs_->HandDrawn(seat, seat == 4 || st_.OpenHands);
}

void TEngine::DealFirstPacket() {
  st_.TrumpSuit = kNoSuit;
  DealPacket(3);
  if (obs_) obs_->PacketDealt(1);
  if (obs_) obs_->PlaySound(Sound::WTasoKo, true);
  ChooseTrump(st_.DealStarter);
  AnnounceTrump(st_.DealStarter);
}

void TEngine::DealSecondPacket() {
  ClearTrick(st_);
  st_.TeamPoints = {0, 0, 0};
  st_.PlayedNext = 1;
  st_.ResultReady = false;
  if (obs_) obs_->GamePanel();
  DealPacket(6);
  st_.PendingMarriage = {0, 0, 0};
  st_.Phase = Phase::ToBegin;
  st_.TrickPos = 1;
  st_.SeatToPlay = st_.TrickLeader = st_.TableLeader = st_.DealStarter;
  if (obs_) obs_->NamePlates();
  if (obs_) obs_->PacketDealt(2);
  SetMainButton(Msg::ButtonToBegin, true, true);
  if (obs_) obs_->PlaySound(Sound::WTasoKo, true);
  if (obs_) obs_->PlayTimer(200, false);
}

bool TEngine::StartDealWithDeck(const TTableState& src, bool continueGame) {
  if (!AgainstComputer() && !IsLanHost() && !tableServer_) return Refuse(Refusal::WrongPhase);
  if (!DeckIsSound(src.Deck, src.DeckStrength, src.DeckPoints)) return Refuse(Refusal::BadDeck);
  presetDeck_ = &src;
  const bool dealt = StartDeal(continueGame, 2);
  presetDeck_ = nullptr;
  return dealt;
}

void TEngine::SeatOnline(int onlineSeat) {
  st_.OnlineGame = true;
  st_.OnlineSeat = onlineSeat;
  st_.LanGame = false;
  st_.LanSeat = 0;
  st_.LanExtraHumans = 0;
  st_.ShortGame = true;
  st_.GameMode = GameMode::Tournament;
  tableServer_ = false;
}

void TEngine::SeatTableServer() {
  SeatOnline(1);
  // Nobody's record: the table's game starts from nothing.
  st_.GameMode = GameMode::NewPlayer;
  tableServer_ = true;
}

bool TEngine::ReceiveTableDeck(const TTableState& src, bool continueGame) {
  if (!st_.OnlineGame || tableServer_) return Refuse(Refusal::WrongPhase);
  if (continueGame ? !st_.TableActive || st_.Phase != Phase::NextDeal : st_.TableActive)
    return Refuse(Refusal::WrongPhase);
  if (!DeckIsSound(src.Deck, src.DeckStrength, src.DeckPoints)) return Refuse(Refusal::BadDeck);
  const auto deck = st_.Deck;
  const auto strengths = st_.DeckStrength;
  const auto points = st_.DeckPoints;
  st_.Deck = src.Deck;
  st_.DeckStrength = src.DeckStrength;
  st_.DeckPoints = src.DeckPoints;
  st_.ShortGame = true;
  st_.GameTarget = 8;
  if (StartDeal(continueGame, 2)) return true;
  st_.Deck = deck;  // no record to play for: nothing changed
  st_.DeckStrength = strengths;
  st_.DeckPoints = points;
  return false;
}

bool TEngine::ReceiveDeck(const TTableState& src, bool shortGame) {
  if (!st_.LanGame || IsLanHost()) return Refuse(Refusal::WrongPhase);
  // A deck is accepted while waiting for the first one, or between deals.
  const bool between = st_.Phase == Phase::NextDeal;
  if (deckReceived_ && !between) return Refuse(Refusal::WrongPhase);
  if (!DeckIsSound(src.Deck, src.DeckStrength, src.DeckPoints)) return Refuse(Refusal::BadDeck);
  st_.Deck = src.Deck;
  st_.DeckStrength = src.DeckStrength;
  st_.DeckPoints = src.DeckPoints;
  st_.ShortGame = shortGame;
  st_.GameTarget = shortGame ? 8 : 10;
  const int stage = deckReceived_ ? 2 : 1;
  deckReceived_ = true;
  return StartDeal(true, stage);
}

}  // namespace belvane
