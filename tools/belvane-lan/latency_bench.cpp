// Time from a card played on one copy to its appearance on another, over loopback: whole
// games between belvane-lan processes (next to this program), each writing its card times.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One card line from a --times file; key joins deal, seat and card so the same card can be matched
// across copies.
struct Row {
  std::string key;  // deal, seat, card
  // Steady-clock time in nanoseconds at which this copy saw the card.
  long long ns;
  // True in the file of the copy that played the card.
  bool own;
};

std::vector<Row> ReadTimes(const QString& path) {
  std::vector<Row> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  while (!f.atEnd()) {
    const QList<QByteArray> p = f.readLine().trimmed().split(' ');
    // Lines without exactly five space-separated fields are skipped; a file that cannot be opened
    // yields no rows.
    if (p.size() != 5) continue;
    rows.push_back({(p[0] + ' ' + p[1] + ' ' + p[2]).toStdString(), p[3].toLongLong(), p[4] == "1"});
  }
  return rows;
}

// Plays one game between a host and `guests` guest processes; appends latencies in microseconds.
bool PlayOneGame(int guests, int seed, std::vector<double>& latencies) {
  const QString exe = QCoreApplication::applicationDirPath() + "/belvane-lan";
  QTemporaryDir dir;
  QProcess host;
  // Port 0 lets the host pick a free port, which it prints on its first line; the guests can only
  // start after that line is read.
  host.start(exe, {"--host", "--port", "0", "--guests", QString::number(guests), "--seed",
                   QString::number(seed), "--times", dir.filePath("0.t")});
  if (!host.waitForStarted() || !host.waitForReadyRead(10000)) return false;
  const QByteArray line = host.readLine();
  if (!line.startsWith("listening ")) return false;
  // Skips the ten characters of "listening " to keep the port number.
  const QString port = QString::fromLatin1(line.mid(10).trimmed());
  std::vector<std::unique_ptr<QProcess>> joined;
  for (int i = 1; i <= guests; ++i) {
    joined.push_back(std::make_unique<QProcess>());
    joined.back()->start(exe, {"--join", "127.0.0.1", "--port", port, "--name", QStringLiteral("G%1").arg(i),
                               "--times", dir.filePath(QStringLiteral("%1.t").arg(i))});
  }
  // Waits up to 120 s for the host and then up to 30 s for each guest; any nonzero exit spoils the
  // game.
  bool ok = host.waitForFinished(120000) && host.exitCode() == 0;
  for (auto& g : joined) ok = g->waitForFinished(30000) && g->exitCode() == 0 && ok;
  if (!ok) return false;
  std::map<std::string, long long> decided;
  std::vector<std::vector<Row>> all;
  for (int i = 0; i <= guests; ++i) {
    all.push_back(ReadTimes(dir.filePath(QStringLiteral("%1.t").arg(i))));
    for (const Row& r : all.back())
      if (r.own) decided[r.key] = r.ns;
  }
  for (const auto& rows : all)
    for (const Row& r : rows)
      if (!r.own && decided.count(r.key)) latencies.push_back((r.ns - decided[r.key]) / 1000.0);
  return true;
}

void BM_CardLatencyOverLoopback(benchmark::State& state) {
  const int guests = static_cast<int>(state.range(0));
  std::vector<double> us;
  int seed = 1;
  for (auto _ : state) {
    // Each iteration uses a new seed, so the five games deal differently.
    if (!PlayOneGame(guests, seed++, us)) {
      state.SkipWithError("a game between belvane-lan processes did not finish");
      return;
    }
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["cards"] = static_cast<double>(us.size());
  // Percentiles index the sorted samples; with 200 samples p90 is us[180] and p99 is us[198].
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 9 / 10];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}
// Arg 1 gives a two-copy table and Arg 3 a four-copy table.
BENCHMARK(BM_CardLatencyOverLoopback)->Arg(1)->Arg(3)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // QCoreApplication must exist before the benchmark uses applicationDirPath to find belvane-lan.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
