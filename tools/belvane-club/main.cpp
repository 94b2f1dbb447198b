// belvane-club: runs a club of the game's web service and administers its database.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <array>
#include <charconv>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QTcpSocket>
#include <QTimer>

#include "cli/command_line.h"
#include "net/table_player.h"
#include "service/http_server.h"
#include "service/table_server.h"
#include "service/service.h"
#include "service/sql_store.h"
#include "service/tour_link.h"

using namespace belvane::service;

namespace {

constexpr const char* kUsage =
    "usage: belvane-club COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  serve       run the club's web service\n"
    "  init        create or update the club database\n"
    "  backup      copy the database to a file (SQLite) or dump it (PostgreSQL)\n"
    "  post-news   publish a news item (raises the news issue number)\n"
    "  add-song    add an MP3 file to the web music playlist\n"
    "  add-file    serve a file for download (picture packages, the radio station list)\n"
    "  grant       credit (or take back) Zels from the club treasury, e.g. after a payment\n"
    "  pause       pause or resume the chat or the score tables\n"
    "  zels        show the Zels held by members and issued by the treasury\n"
    "  play        take a seat at a tournament table and play it by the computer player\n"
    "\n"
    "Every command takes --db sqlite:PATH (default sqlite:club.db) or\n"
    "--db postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE. Run 'belvane-club COMMAND --help'\n"
    "for the options of one command.\n";

const std::map<std::string, std::string> kHelp = {
    {"serve",
     "usage: belvane-club serve [--db URL] [--listen ADDRESS:PORT] [--threads N] [--public-url URL]\n"
     "                          [--rate PER_SECOND] [--burst N] [--hash-rate PER_SECOND] [--cheap-hashes]\n"
     "                          [--tables BASE_PORT] [--computers SECONDS] [--welcome TEXT]\n"
     "                          [--move-seconds N] [--organiser NICK] [--tour-address ADDRESS]\n"
     "                          [--table-stats] [--table-count N] [--first-table N] [--proxy-protocol]\n"
     "                          [--wait-seconds N] [--table-threads N] [--tour-base-port PORT]\n"
     "                          [--server-id NAME] [--open-tables]\n"
     "  --listen      address and port to listen on (default 127.0.0.1:8080)\n"
     "  --threads     worker threads, each with its own database connection\n"
     "                (default 2 on SQLite, 8 on PostgreSQL)\n"
     "  --public-url  how players reach the server, written into the directory text\n"
     "                (default http://ADDRESS:PORT)\n"
     "  --rate        requests a second allowed per caller address (default 50; 0 = no limit)\n"
     "  --burst       requests a caller may send at once before the rate applies (default 200)\n"
     "  --hash-rate   password hashes and checks a second per caller address, after a burst of\n"
     "                20 (default 2; 0 = no limit)\n"
     "  --cheap-hashes  weakest Argon2id parameters, for load tests only\n"
     "  --tables      run the tournament's ten game tables, table t on BASE_PORT + t, on the\n"
     "                --listen address (default: no tables)\n"
     "  --computers   computer players take a table's empty seats SECONDS after its first player\n"
     "                sat down (default: never, a club of humans only)\n"
     "  --move-seconds  seconds a seat has for each move before the table calls its time and\n"
     "                the game ends (1..3600, default 30: the players' 26-second clock and 4 for\n"
     "                frames under way; less than 26 cuts players before their own clock ends)\n"
     "  --table-count more tables than the tournament's ten, for load tests\n"
     "  --first-table this server's tables are N .. N + table count - 1 (default 1), table t on\n"
     "                BASE_PORT + t, so that several table servers share the numbers\n"
     "  --proxy-protocol  every table connection starts with a PROXY protocol header (v1 or v2)\n"
     "                from a TCP proxy in front; the client address it carries is the player's.\n"
     "                A connection without one is closed\n"
     "  --wait-seconds  a lobby seat nobody connects to, or a seat waiting longer than this for\n"
     "                the game, is freed\n"
     "                (1..86400, default 120)\n"
     "  --table-threads  event loops the tables are shared out over (1..16, default 1)\n"
     "  --tour-base-port  the base port the lobby gives players (default: --tables); with a\n"
     "                proxy in front, the proxy's, table t on that port + t\n"
     "  --server-id   this table server's name in the database (default HOST:BASE_PORT); several\n"
     "                servers share one database, each with its own tables (--first-table,\n"
     "                --table-count); a server for tables that a live one runs refuses to start\n"
     "  --open-tables any connection may take any seat, without the lobby: for load tests only\n"
     "  --welcome     the tournament lobby's welcome line\n"
     "  --organiser   the tournament organiser's nick (may sit twice from one address)\n"
     "  --tour-address  the game server address the lobby gives players (default: the\n"
     "                --listen address)\n"
     "  --table-stats print the tables' own latency figures when the server stops (a frame's\n"
     "                time from its reading to its writing, the storage calls, the loop's lateness)\n"
     "Service paths: POST /account /records /statistics /tournament; GET /directory.txt /get_ip.php\n"
     "/news.html /topup.html /musik/_playlist.html /musik/FILE /downloads/progr/cards/FILE;\n"
     "GET and PUT /avatars/NICK.jpg (PUT needs the player's session cookie).\n"},
    {"init", "usage: belvane-club init [--db URL]\n  creates the tables or applies missing migrations\n"},
    {"backup",
     "usage: belvane-club backup [--db URL] --to FILE\n"
     "  SQLite: a consistent copy taken while the club runs; PostgreSQL: runs pg_dump into FILE\n"},
    {"post-news", "usage: belvane-club post-news [--db URL] --title TEXT --text TEXT\n"},
    {"add-song",
     "usage: belvane-club add-song [--db URL] --artist NAME --title NAME FILE.mp3\n"
     "  the song is served as /musik/ARTIST~TITLE.mp3 (blanks as \"_\") and listed in the playlist\n"},
    {"add-file",
     "usage: belvane-club add-file [--db URL] [--name NAME] FILE\n"
     "  served as /downloads/progr/cards/NAME (default: the file's own name), e.g. ZelCards06A.dll\n"
     "  or ZelRadio.rad\n"},
    {"grant", "usage: belvane-club grant [--db URL] --nick NICK --amount N\n  N may be negative\n"},
    {"pause", "usage: belvane-club pause [--db URL] chat|records on|off\n"},
    {"zels", "usage: belvane-club zels [--db URL]\n"},
    {"play",
     "usage: belvane-club play --seat 1..4 [--host ADDRESS] [--port PORT] [--games N]\n"
     "  connects to a table (PORT = the table server's base port + the table number, default\n"
     "  127.0.0.1:25701), takes the seat and plays by the computer player until the table ends\n"
     "  (the seat must be held in the lobby from this address, or the club serves --open-tables);\n"
     "  with --games N, sits down again for N games. Exit status 0 when every game was finished.\n"},
};

struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
  bool help = false;
  bool cheap = false;
  bool tableStats = false;
  bool openTables = false;
};

// The options after the command; an exit status when the program ends here (--version, or an
// option unknown or without its value, with the message printed).
std::optional<int> ParseArgs(int argc, char** argv, Args& args) {
  belvane::cli::CommandLine cl("belvane-club", kUsage);
  cl.Flags({"cheap-hashes", "table-stats", "open-tables", "proxy-protocol"})
      .Values({"db", "listen", "threads", "public-url", "rate", "burst", "hash-rate", "tables", "computers",
               "welcome", "move-seconds", "organiser", "tour-address", "table-count", "first-table",
               "wait-seconds", "table-threads", "tour-base-port", "server-id", "to", "title", "text", "artist",
               "name", "nick", "amount", "seat", "host", "port", "games", "timeout"});
  const auto outcome = cl.Parse(argc, argv, 2);
  if (outcome == belvane::cli::CommandLine::Outcome::kHelp) {
    args.help = true;
    return std::nullopt;
  }
  if (const auto status = cl.Report(outcome)) return status;
  args.options = cl.GivenValues();
  if (cl.Has("proxy-protocol")) args.options["proxy-protocol"] = "1";
  args.cheap = cl.Has("cheap-hashes");
  args.tableStats = cl.Has("table-stats");
  args.openTables = cl.Has("open-tables");
  args.positional = cl.Positional();
  return std::nullopt;
}

std::string Option(const Args& args, const std::string& name, const std::string& fallback = {}) {
  auto it = args.options.find(name);
  return it == args.options.end() ? fallback : it->second;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "belvane-club: %s\n", message.c_str());
  return 1;
}

std::unique_ptr<SqlStore> OpenStore(const Args& args, std::string& error) {
  return SqlStore::Open(Option(args, "db", "sqlite:club.db"), error);
}

std::string Underscored(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  return text;
}

int Serve(const Args& args) {
  ServerConfig config;
  config.database = Option(args, "db", "sqlite:club.db");
  std::string listen = Option(args, "listen", "127.0.0.1:8080");
  auto colon = listen.rfind(':');
  if (colon == std::string::npos) return Fail("--listen needs ADDRESS:PORT");
  std::string host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (!config.address.setAddress(QString::fromStdString(host))) return Fail("not an address: " + host);
  try {
    config.port = static_cast<quint16>(std::stoi(listen.substr(colon + 1)));
    // Commits wait for the disk on PostgreSQL: more connections let them share a flush.
    const bool postgres = config.database.starts_with("postgres");
    config.threads = std::stoi(Option(args, "threads", postgres ? "8" : "2"));
    config.ratePerSecond = std::stod(Option(args, "rate", "50"));
    config.rateBurst = std::stod(Option(args, "burst", "200"));
    config.hashRatePerSecond = std::stod(Option(args, "hash-rate", "2"));
  } catch (...) {
    return Fail("a number option is not a number");
  }
  config.publicUrl = Option(args, "public-url");
  if (args.cheap) config.hashCost = CheapCost();

  // SIGINT and SIGTERM end the event loop through a watcher thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  ClubServer server(config);
  std::string error;
  if (!server.Start(error)) return Fail(error);
  std::unique_ptr<TableServer> tables;
  std::unique_ptr<TourLink> link;
  if (!Option(args, "tables").empty()) {
    TableServerConfig tc;
    tc.address = config.address;
    try {
      tc.basePort = static_cast<quint16>(std::stoi(Option(args, "tables")));
      tc.computerAfterSeconds = std::stoi(Option(args, "computers", "-1"));
      tc.tables = std::stoi(Option(args, "table-count", "10"));
      tc.watchLoop = args.tableStats;
      if (tc.tables < 1 || tc.tables > 1000) return Fail("--table-count needs 1..1000");
      tc.firstTable = std::stoi(Option(args, "first-table", "1"));
      if (tc.firstTable < 1 || tc.basePort + tc.firstTable + tc.tables - 1 > 65535)
        return Fail("--first-table needs 1.., with the last table's port at most 65535");
      tc.proxyProtocol = !Option(args, "proxy-protocol").empty();
      tc.waitSeconds = std::stoi(Option(args, "wait-seconds", "120"));
      if (tc.waitSeconds < 1 || tc.waitSeconds > 86400) return Fail("--wait-seconds needs 1..86400");
      tc.loopThreads = std::stoi(Option(args, "table-threads", "1"));
      if (tc.loopThreads < 1 || tc.loopThreads > 16) return Fail("--table-threads needs 1..16");
      const std::string move = Option(args, "move-seconds", std::to_string(tc.moveSeconds));
      const auto [end, ec] = std::from_chars(move.data(), move.data() + move.size(), tc.moveSeconds);
      if (ec != std::errc{} || end != move.data() + move.size() || tc.moveSeconds < 1 || tc.moveSeconds > 3600)
        return Fail("--move-seconds needs a whole number of seconds, 1..3600, not '" + move + "'");
    } catch (...) {
      return Fail("a number option is not a number");
    }
    std::string address = Option(args, "tour-address", host);
    if (address == "0.0.0.0" || address == "::") address = "127.0.0.1";
    TourLinkConfig lc;
    lc.database = config.database;
    lc.firstTable = tc.firstTable;
    lc.lastTable = tc.firstTable + tc.tables - 1;
    lc.waitSeconds = tc.waitSeconds;
    lc.address = address;
    lc.welcome = Option(args, "welcome", "Welcome to the World Online Tournament!");
    lc.organiser = Option(args, "organiser");
    try {
      lc.basePort = std::stoi(Option(args, "tour-base-port", std::to_string(tc.basePort)));
    } catch (...) {
      return Fail("a number option is not a number");
    }
    if (lc.basePort < 0 || lc.basePort + lc.lastTable > 65535) return Fail("--tour-base-port needs a port");
    lc.serverId = Option(args, "server-id", QSysInfo::machineHostName().toStdString() + ":" + std::to_string(tc.basePort));
    // Listening first: a second server on the same ports stops here, before it touches the lobby.
    tables = std::make_unique<TableServer>(tc);
    link = std::make_unique<TourLink>();
    TourLink* lobby = link.get();
    lobby->OnLog([](const std::string& line) {
      std::printf("belvane-club: %s\n", line.c_str());
      std::fflush(stdout);
    });
    tables->OnResult([lobby](int table, const belvane::table::GameOutcome& o) { lobby->GameFinished(table, o); });
    tables->OnSeatsFreed([lobby](int table, int seat) { lobby->SeatsFreed(table, seat); });
    tables->OnGameStarted([lobby](int table) { lobby->GameStarted(table); });
    // A table connection is a seat only while the lobby holds it for the connection's address.
    if (!args.openTables) {
      tables->OnAdmit([lobby](int table, int seat, const std::string& from, TableServer::AdmitAnswer answer) {
        lobby->Admit(table, seat, from, std::move(answer));
      });
    }
    TableServer* server = tables.get();
    lobby->OnSeatGone([server](int table, int seat) { server->DropSeat(table, seat); });
    if (!tables->Start(error)) return Fail(error);
    if (!lobby->Start(lc, error)) {
      tables->Stop();
      return Fail(error);
    }
    std::printf("belvane-club: tables %d..%d on ports %u..%u%s\n", tc.firstTable, tc.firstTable + tc.tables - 1,
                static_cast<unsigned>(tc.basePort + tc.firstTable),
                static_cast<unsigned>(tc.basePort + tc.firstTable + tc.tables - 1),
                tc.proxyProtocol ? " (behind a proxy: PROXY protocol)" : "");
  }
  std::printf("belvane-club: serving %s on %s (port %u)\n", config.database.c_str(), server.BaseUrl().c_str(),
              server.Port());
  std::fflush(stdout);
  std::thread watcher([&stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
  });
  watcher.detach();
  int rc = QCoreApplication::exec();
  if (tables) {
    if (args.tableStats) {
      std::printf("belvane-club: %s\nbelvane-club: table stats: storage work on its own thread %s\n",
                  tables->Stats().Report().c_str(), link->Work().Summary().c_str());
      std::fflush(stdout);
    }
    tables->Stop();
    link->Stop();
  }
  server.Stop();
  std::printf("belvane-club: stopped\n");
  return rc;
}

// One headless copy at a table: plays one game; true when the table finished it.
bool PlayOneGame(const QString& host, quint16 port, int seat, int timeoutSeconds) {
  QTcpSocket socket;
  belvane::table::TablePlayer player(seat);
  bool done = false;
  QObject::connect(&socket, &QTcpSocket::connected, [&] {
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const std::string hello = player.Introduction();
    socket.write(hello.data(), static_cast<qint64>(hello.size()));
  });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    const QByteArray data = socket.readAll();
    const std::string answer = player.OnBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    if (!answer.empty()) socket.write(answer.data(), static_cast<qint64>(answer.size()));
    if (player.Over()) QCoreApplication::exit(0);
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] { QCoreApplication::exit(0); });
  QObject::connect(&socket, &QAbstractSocket::errorOccurred, [&](QAbstractSocket::SocketError) {
    if (socket.state() != QAbstractSocket::ConnectedState) QCoreApplication::exit(0);
  });
  QTimer::singleShot(timeoutSeconds * 1000, [] { QCoreApplication::exit(0); });
  socket.connectToHost(host, port);
  QCoreApplication::exec();
  socket.waitForReadyRead(0);
  const QByteArray rest = socket.readAll();
  player.OnBytes(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
  done = player.End() == belvane::table::TableEnd::kFinished;
  if (player.Broken()) std::fprintf(stderr, "belvane-club: seat %d: %s\n", seat, player.Error().c_str());
  std::printf("belvane-club: seat %d: %s after %d deals\n", seat,
              done ? "game finished"
                   : player.End() == belvane::table::TableEnd::kLeft       ? "a player left"
                   : player.End() == belvane::table::TableEnd::kTimedOut ? "a player's time ran out"
                                                                          : "the connection ended",
              player.Deals());
  std::fflush(stdout);
  socket.abort();
  return done;
}

int Play(const Args& args) {
  int seat = 0, port = 0, games = 1, timeout = 0;
  try {
    seat = std::stoi(Option(args, "seat", "0"));
    port = std::stoi(Option(args, "port", "25701"));
    games = std::stoi(Option(args, "games", "1"));
    timeout = std::stoi(Option(args, "timeout", "600"));
  } catch (...) {
    return Fail("a number option is not a number");
  }
  if (seat < 1 || seat > 4) return Fail("play needs --seat 1..4");
  if (port < 1 || port > 65535) return Fail("not a port");
  const QString host = QString::fromStdString(Option(args, "host", "127.0.0.1"));
  bool all = true;
  for (int g = 0; g < games; ++g) all = PlayOneGame(host, static_cast<quint16>(port), seat, timeout) && all;
  return all ? 0 : 1;
}

int Run(const std::string& command, const Args& args) {
  if (command == "serve") return Serve(args);
  if (command == "play") return Play(args);
  std::string error;
  if (command == "backup" && Option(args, "db", "sqlite:club.db").starts_with("postgres")) {
    std::string to = Option(args, "to");
    if (to.empty()) return Fail("backup needs --to FILE");
    int rc = QProcess::execute("pg_dump", {"--dbname", QString::fromStdString(Option(args, "db")), "--file",
                                           QString::fromStdString(to)});
    return rc == 0 ? 0 : Fail("pg_dump failed");
  }
  auto store = OpenStore(args, error);
  if (!store) return Fail(error);
  if (command == "init") {
    std::printf("belvane-club: database ready (schema version %d)\n", store->SchemaVersion());
    return 0;
  }
  if (command == "backup") {
    std::string to = Option(args, "to");
    if (to.empty()) return Fail("backup needs --to FILE");
    if (!store->BackupTo(to, error)) return Fail("backup failed: " + error);
    std::printf("belvane-club: copied to %s\n", to.c_str());
    return 0;
  }
  if (command == "post-news") {
    std::string title = Option(args, "title"), text = Option(args, "text");
    if (title.empty() || text.empty()) return Fail("post-news needs --title and --text");
    std::int64_t issue = 0;
    if (store->PostNews(title, text, issue) != StoreStatus::Ok) return Fail(store->LastError());
    std::printf("belvane-club: news issue %05lld published\n", static_cast<long long>(issue));
    return 0;
  }
  if (command == "add-song" || command == "add-file") {
    if (args.positional.size() != 1) return Fail(command + " needs one FILE");
    QFile file(QString::fromStdString(args.positional[0]));
    if (!file.open(QIODevice::ReadOnly)) return Fail("cannot read " + args.positional[0]);
    QByteArray bytes = file.readAll();
    std::string path, type;
    if (command == "add-song") {
      std::string artist = Option(args, "artist"), title = Option(args, "title");
      if (artist.empty() || title.empty() || artist.find('~') != std::string::npos ||
          artist.find('/') != std::string::npos || title.find('/') != std::string::npos) {
        return Fail("add-song needs --artist and --title (without \"~\" or \"/\")");
      }
      path = "musik/" + Underscored(artist) + "~" + Underscored(title) + ".mp3";
      type = "audio/mpeg";
    } else {
      std::string name = Option(args, "name", QFileInfo(file).fileName().toStdString());
      if (name.empty() || name.find('/') != std::string::npos) return Fail("--name must be a plain file name");
      path = "downloads/progr/cards/" + name;
      type = "application/octet-stream";
    }
    if (store->PutFile(path, type, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))) !=
        StoreStatus::Ok) {
      return Fail(store->LastError());
    }
    std::printf("belvane-club: serving /%s (%lld bytes)\n", path.c_str(), static_cast<long long>(bytes.size()));
    return 0;
  }
  if (command == "grant") {
    Account account;
    std::int64_t amount = 0;
    try {
      amount = std::stoll(Option(args, "amount", "x"));
    } catch (...) {
      return Fail("grant needs --amount N");
    }
    if (store->FindAccount(Option(args, "nick"), account) != StoreStatus::Ok) return Fail("no member with that nick");
    StoreStatus s = store->Grant(account.id, amount);
    if (s == StoreStatus::Refused) return Fail("the balance cannot go below zero");
    if (s != StoreStatus::Ok) return Fail(store->LastError());
    std::int64_t balance = 0;
    store->Balance(account.id, balance);
    std::printf("belvane-club: %s now holds %lld Zels\n", account.nick.c_str(), static_cast<long long>(balance));
    return 0;
  }
  if (command == "pause") {
    if (args.positional.size() != 2 || (args.positional[0] != "chat" && args.positional[0] != "records") ||
        (args.positional[1] != "on" && args.positional[1] != "off")) {
      return Fail("pause needs chat|records on|off");
    }
    if (store->SetSetting(args.positional[0] + "-paused", args.positional[1] == "on" ? "1" : "0") != StoreStatus::Ok) {
      return Fail(store->LastError());
    }
    std::printf("belvane-club: %s %s\n", args.positional[0].c_str(), args.positional[1] == "on" ? "paused" : "open");
    return 0;
  }
  if (command == "zels") {
    std::int64_t members = 0, treasury = 0;
    if (store->TotalZels(members, treasury) != StoreStatus::Ok) return Fail(store->LastError());
    std::printf("members hold %lld Zels; the treasury issued %lld; sum %lld\n", static_cast<long long>(members),
                static_cast<long long>(-treasury), static_cast<long long>(members + treasury));
    return 0;
  }
  return Fail("unknown command " + command + "\n" + kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's own poll() dispatcher rather than GLib's for the web service's connections (the tables
  // have event loops of their own).
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::string command = argv[1];
  if (command == "--version" || command == "-v") {
    std::printf("belvane-club %s\n", std::string(belvane::cli::ProgramVersion()).c_str());
    return 0;
  }
  if (command.starts_with("-")) {
    std::fprintf(stderr, "belvane-club: unknown option %s\nTry 'belvane-club --help'.\n", command.c_str());
    return belvane::cli::kUsageStatus;
  }
  Args args;
  if (const auto status = ParseArgs(argc, argv, args)) return *status;
  if (args.help) {
    auto it = kHelp.find(command);
    if (it == kHelp.end()) return Fail("unknown command " + command);
    std::fputs(it->second.c_str(), stdout);
    return 0;
  }
  return Run(command, args);
}
