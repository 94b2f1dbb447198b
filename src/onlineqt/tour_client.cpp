// The tournament service's operations over the web client (see tour_client.h).
#include "onlineqt/tour_client.h"

#include <QString>

namespace belvane::onlineqt {

using namespace online;
using Body = const Exchange&;

// `tables` starts default-constructed and reaches `done` even when the exchange or the reading
// fails.
void TourClient::ReadTables(Then<bool, TourTables> done) {
  web_.Send(ReadTablesRequest(), [done](Body e) {
    TourTables tables;
    const bool ok = e.ok && ReadTablesReply(e.body, tables);
    done(ok, tables);
  });
}

void TourClient::ReadServerInfo(Then<std::optional<ServerInfo>> done) {
  web_.Send(ReadServerInfoRequest(), [done](Body e) { done(e.ok ? ReadServerInfoReply(e.body) : std::nullopt); });
}

// A failed exchange gives kJoinFailed without reading the body.
void TourClient::JoinTable(int table, int seat, SeatAction action, const TZelClient& who, Then<JoinResult> done) {
  web_.Send(JoinTableRequest(table, seat, action, who),
            [done](Body e) { done(e.ok ? ReadJoinTableReply(e.body) : kJoinFailed); });
}

void TourClient::ReadClient(int table, int seat, Then<std::optional<TZelClient>> done) {
  web_.Send(ReadClientRequest(table, seat), [done](Body e) { done(e.ok ? ReadClientReply(e.body) : std::nullopt); });
}

void TourClient::ReadTourRating(const std::string& nick, Then<std::optional<TZelClient>> done) {
  web_.Send(ReadTourRatingRequest(nick),
            [done](Body e) { done(e.ok ? ReadTourRatingReply(e.body) : std::nullopt); });
}

void TourClient::ReadTourTop(TourKey key, Then<bool, std::array<TourTopRow, 10>> done) {
  web_.Send(ReadTourTopRequest(key), [done](Body e) {
    // The rows are value-initialised, so a failed read still yields ten empty rows.
    std::array<TourTopRow, 10> rows{};
    const bool ok = e.ok && ReadTourTopReply(e.body, rows);
    done(ok, rows);
  });
}

void TourClient::ReadTourPlace(TourKey key, long long value, Then<std::optional<long long>> done) {
  web_.Send(ReadTourPlaceRequest(key, value),
            [done](Body e) { done(e.ok ? ReadNumberReply(e.body) : std::nullopt); });
}

void TourClient::ReadExternalAddress(Then<std::optional<std::string>> done) {
  // This uses a plain Get to the getIp address rather than a role-based post.
  web_.Get(web_.Addresses().getIp, [done](Body e) {
    if (!e.ok) return done(std::nullopt);
    // The body is decoded as UTF-8 and trimmed of surrounding whitespace before it is checked.
    const QString text = QString::fromUtf8(e.body.data(), static_cast<qsizetype>(e.body.size())).trimmed();
    // Empty text, or text longer than 64 characters such as an HTML error page, is not taken as an
    // address.
    if (text.isEmpty() || text.size() > 64) return done(std::nullopt);
    done(text.toStdString());
  });
}

}  // namespace belvane::onlineqt
