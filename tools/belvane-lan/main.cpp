// belvane-lan: hosts or joins a LAN game and plays this copy's seat by the computer players,
// so that two or four copies can fill a table as processes.
//
//   belvane-lan --host [--port N] [--guests 1|3] [--seed N] [--bind ADDRESS]
//   belvane-lan --join ADDRESS [--port N] [--wait-ms N]
//   common: [--name NAME] [--step-ms N] [--log FILE] [--times FILE] [--trace FILE] [--timeout-ms N]
//
// The host prints "listening <port>" once it listens. At the end one line reads
// "finished deals=<n> points=<team of seats 1,2>:<team of seats 3,4>", "interrupted" or
// "no game: <reason>". --log writes what this copy saw in absolute seats (the hands of every
// deal, every card, the game points), identical on every copy of one game; --times writes
// "<deal> <seat> <card> <steady-clock ns> <own 0|1>" per card for latency figures.
// --trace writes this copy's game in the simulator's trace format (JSON Lines, one record per
// scored deal and one for the game), in this copy's local seats: its own seat is 4, its team 2.
// "seed" is the host's shuffle seed on the host and null on a guest, which never shuffles (the
// seed does not travel with the deck). The trace is written to FILE.tmp as the game goes and
// renamed to FILE at the end, whatever the outcome; it holds the deals scored until then.
// Exit status: 0 finished, 2 interrupted, 3 no game, 4 timed out, 5 the trace could not be
// written, 64 bad arguments.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "engine/cp1251.h"
#include "net/lan_codec.h"
#include "netqt/headless_copy.h"

using belvane::lan::HeadlessLanCopy;

namespace {

constexpr const char* kUsage =
    "usage: belvane-lan --host [--port N] [--guests 1|3] [--seed N] [--bind ADDRESS]\n"
    "       belvane-lan --join ADDRESS [--port N] [--wait-ms N]\n"
    "       common: [--name NAME] [--step-ms N] [--log FILE] [--times FILE] "
    "[--trace FILE] [--timeout-ms N]\n"
    "--trace FILE: this copy's deals and game in the simulator's trace format, in its\n"
    "  local seats (own seat 4, own team 2); \"seed\" is the shuffle seed on the host\n"
    "  and null on a guest, which never shuffles\n";

// Bad arguments end with 64: 2 already means an interrupted game.
constexpr int kBadArguments = 64;

int Usage(const char* why) {
  std::fprintf(stderr, "belvane-lan: %s\n%s", why, kUsage);
  return kBadArguments;
}

bool ToInt(const QString& s, long lo, long hi, long& out) {
  bool ok = false;
  const long v = s.toLong(&ok);
  if (!ok || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool WriteLines(const QString& path, const QByteArray& text) {
  // A new file, then renamed over the old one: a failed write leaves the old file.
  const QString tmp = path + ".tmp";
  QFile f(tmp);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) return false;
  f.close();
  QFile::remove(path);
  return QFile::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool host = false;
  QString joinAddress;
  QString bind = QStringLiteral("127.0.0.1");
  long port = belvane::lan::kDefaultPort, guests = 1, seed = 0, stepMs = 0, waitMs = 10000,
       timeoutMs = 120000;
  QString name = QStringLiteral("Bot");
  QString logPath, timesPath, tracePath;
  belvane::cli::CommandLine cl("belvane-lan", kUsage);
  cl.Flags({"host"}).Values({"join", "port", "guests", "seed", "bind", "name", "step-ms", "wait-ms", "timeout-ms",
                             "log", "times", "trace"});
  const auto outcome = cl.Parse(argc, argv);
  if (outcome == belvane::cli::CommandLine::Outcome::kError) return Usage(cl.Error().c_str());
  if (const auto status = cl.Report(outcome)) return *status;
  if (!cl.Positional().empty()) return Usage(("unknown argument " + cl.Positional().front()).c_str());
  const auto text = [&cl](const char* name) { return QString::fromStdString(cl.Value(name)); };
  host = cl.Has("host");
  joinAddress = text("join");
  if (cl.Has("join") && joinAddress.isEmpty()) return Usage("--join needs an address");
  if (cl.Has("port") && !ToInt(text("port"), 0, 65535, port)) return Usage("--port needs 0..65535");
  if (cl.Has("guests") && (!ToInt(text("guests"), 1, 3, guests) || guests == 2)) return Usage("--guests is 1 or 3");
  if (cl.Has("seed") && !ToInt(text("seed"), 0, 4294967295L, seed)) return Usage("--seed needs a number");
  if (cl.Has("bind")) bind = text("bind");
  if (cl.Has("name")) name = text("name");
  if (cl.Has("step-ms") && !ToInt(text("step-ms"), 0, 10000, stepMs)) return Usage("--step-ms needs 0..10000");
  if (cl.Has("wait-ms") && !ToInt(text("wait-ms"), 0, 600000, waitMs)) return Usage("--wait-ms needs 0..600000");
  if (cl.Has("timeout-ms") && !ToInt(text("timeout-ms"), 1, 3600000, timeoutMs))
    return Usage("--timeout-ms needs a number");
  logPath = text("log");
  timesPath = text("times");
  tracePath = text("trace");
  if (cl.Has("trace") && tracePath.isEmpty()) return Usage("--trace needs a file");
  if (host == !joinAddress.isEmpty()) return Usage("give either --host or --join");

  const QHostAddress address(bind);
  if (host && address.isNull()) return Usage("--bind needs an IP address");

  HeadlessLanCopy copy(name.toStdString());
  copy.SetStepMs(static_cast<int>(stepMs));
  // The trace goes to a new file that replaces FILE at the end.
  const std::string traceFile = QFile::encodeName(tracePath).toStdString();
  const std::string traceTemp = traceFile + ".tmp";
  std::FILE* trace = nullptr;
  if (!tracePath.isEmpty()) {
    trace = std::fopen(traceTemp.c_str(), "wb");
    if (!trace) {
      std::fprintf(stderr, "belvane-lan: cannot write \"%s\": %s\n", traceTemp.c_str(), std::strerror(errno));
      return 5;
    }
    copy.SetTrace(trace);
  }
  if (host) {
    copy.SetSeed(static_cast<std::uint32_t>(seed));
    if (!copy.Host(static_cast<quint16>(port), static_cast<int>(guests), address)) {
      std::printf("no game: %s\n", qPrintable(copy.ErrorText()));
      if (trace) {
        std::fclose(trace);
        std::remove(traceTemp.c_str());
      }
      return 3;
    }
    std::printf("listening %u\n", copy.Port());
    std::fflush(stdout);
  } else {
    copy.Join(joinAddress, static_cast<quint16>(port), 100, static_cast<int>(waitMs));
  }

  int status = 4;
  QObject::connect(&copy, &HeadlessLanCopy::Finished, &app, [&](int) {
    // Let the last bytes and the close go out before the process ends.
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
  });
  QTimer::singleShot(static_cast<int>(timeoutMs), &app, &QCoreApplication::quit);
  app.exec();

  const auto& st = copy.State();
  switch (copy.Result()) {
    case HeadlessLanCopy::Outcome::kFinished: {
      const bool ownTeamIsA = st.LanSeat <= 2;
      std::printf("finished deals=%d points=%d:%d\n", st.DealNumber, st.GamePoints[ownTeamIsA ? 2 : 1],
                  st.GamePoints[ownTeamIsA ? 1 : 2]);
      status = 0;
      break;
    }
    case HeadlessLanCopy::Outcome::kInterrupted: std::printf("interrupted\n"); status = 2; break;
    case HeadlessLanCopy::Outcome::kNoGame:
      std::printf("no game: %s\n", qPrintable(copy.ErrorText()));
      status = 3;
      break;
    case HeadlessLanCopy::Outcome::kRunning: std::printf("timed out\n"); status = 4; break;
  }
  for (const std::string& r : copy.Refusals()) std::fprintf(stderr, "refused: %s\n", r.c_str());
  if (trace) {
    const bool written = copy.TraceWritesOk() && std::fflush(trace) == 0 && !std::ferror(trace);
    const bool closed = std::fclose(trace) == 0;
    if (!written || !closed || std::rename(traceTemp.c_str(), traceFile.c_str()) != 0) {
      std::fprintf(stderr, "belvane-lan: writing the trace \"%s\" failed: %s\n", traceFile.c_str(),
                   std::strerror(errno));
      std::remove(traceTemp.c_str());
      if (status == 0) status = 5;
    }
  }
  if (!logPath.isEmpty()) {
    QByteArray text;
    for (const std::string& l : copy.Seen()) text += QByteArray::fromStdString(l) + '\n';
    if (!WriteLines(logPath, text)) std::fprintf(stderr, "cannot write %s\n", qPrintable(logPath));
  }
  if (!timesPath.isEmpty()) {
    QByteArray text;
    for (const auto& t : copy.CardTimes())
      text += QByteArray::number(t.deal) + ' ' + QByteArray::number(t.absoluteSeat) + ' ' +
              QByteArray::fromStdString(t.card) + ' ' + QByteArray::number(static_cast<qlonglong>(t.ns)) +
              ' ' + (t.own ? '1' : '0') + '\n';
    if (!WriteLines(timesPath, text)) std::fprintf(stderr, "cannot write %s\n", qPrintable(timesPath));
  }
  std::fflush(stdout);
  return status;
}
