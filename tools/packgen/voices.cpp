// Spoken card names of ZelCVoice3.dll: each card's name in the ten languages, spoken by
// espeak-ng into WAV data ("Ch09" + "Voice" + "Eng").
#include <QFile>
#include <QProcess>

#include "app/card_sizes.h"
#include "pack.h"

namespace packgen {
namespace {

// The languages in the order of the Language setting. Ranks in picture order: nine, ten, jack, queen, king, ace; suits hearts, diamonds, clubs,
// spades. "%r" and "%s" place the rank and suit in the phrase.
struct Language {
  const char* code;   // "Ch09" + "Voice" + code
  const char* voice;  // espeak-ng voice
  const char* phrase;
  const char* ranks[6];
  const char* suits[4];
};

const Language kLanguages[] = {
    {"Eng", "en", "%r of %s", {"nine", "ten", "jack", "queen", "king", "ace"}, {"hearts", "diamonds", "clubs", "spades"}},
    {"Rus", "ru", "%r %s", {"девятка", "десятка", "валет", "дама", "король", "туз"}, {"червей", "бубен", "треф", "пик"}},
    {"Deu", "de", "%s %r", {"Neun", "Zehn", "Bube", "Dame", "König", "Ass"}, {"Herz", "Karo", "Kreuz", "Pik"}},
    {"Fra", "fr", "%r de %s", {"neuf", "dix", "valet", "dame", "roi", "as"}, {"cœur", "carreau", "trèfle", "pique"}},
    {"Spa", "es", "%r de %s", {"nueve", "diez", "jota", "reina", "rey", "as"}, {"corazones", "diamantes", "tréboles", "picas"}},
    {"Chi", "cmn", "%s%r", {"九", "十", "杰克", "皇后", "国王", "爱司"}, {"红桃", "方块", "梅花", "黑桃"}},
    {"Ita", "it", "%r di %s", {"nove", "dieci", "fante", "donna", "re", "asso"}, {"cuori", "quadri", "fiori", "picche"}},
    {"Cze", "cs", "%s %r", {"devítka", "desítka", "spodek", "dáma", "král", "eso"}, {"srdcov", "károv", "křížov", "pikov"}},
    {"Jap", "ja", "%sの%r", {"ナイン", "テン", "ジャック", "クイーン", "キング", "エース"}, {"ハート", "ダイヤ", "クラブ", "スペード"}},
    {"Kor", "ko", "%s %r", {"나인", "텐", "잭", "퀸", "킹", "에이스"}, {"하트", "다이아몬드", "클로버", "스페이드"}},
};

// Czech suit adjectives take the rank's gender: devítka, desítka, dáma feminine; spodek,
// král masculine; eso neuter.
QString CzechEnding(int rank) {
  if (rank == 2 || rank == 4) return "ý";
  if (rank == 5) return "é";
  return "á";
}

QString Phrase(int language, int suit, int rank) {
  const Language& l = kLanguages[language];
  QString suitWord = QString::fromUtf8(l.suits[suit]);
  if (QString(l.voice) == "cs") suitWord += CzechEnding(rank);
  return QString::fromUtf8(l.phrase).replace("%r", QString::fromUtf8(l.ranks[rank])).replace("%s", suitWord);
}

}  // namespace

bool MakeVoices(PackageFiles& out, const QString& espeak) {
  std::vector<std::function<void()>> jobs;
  for (int language = 0; language < 10; ++language) {
    for (int suit = 0; suit < 4; ++suit) {
      for (int rank = 0; rank < 6; ++rank) {
        jobs.push_back([&out, &espeak, language, suit, rank] {
          const std::string code = std::string(belvane::kSuitPicturePrefixes[suit]) +
                                   std::string(belvane::kRankPictureParts[rank]);
          const QString name =
              QString::fromStdString(belvane::CardVoiceName(code, kLanguages[language].code));
          const QString file = name + ".wav";
          QProcess speak;
          speak.start(espeak, {"-v", kLanguages[language].voice, "-s", "150", "-w", out.Dir() + "/" + file,
                               Phrase(language, suit, rank)});
          if (!speak.waitForFinished(60000) || speak.exitStatus() != QProcess::NormalExit ||
              speak.exitCode() != 0 || QFile(out.Dir() + "/" + file).size() < 1000) {
            return out.Fail("espeak-ng could not speak " + name);
          }
          out.Adopt(name, file);
        });
      }
    }
  }
  RunParallel(jobs);
  return out.Ok();
}

}  // namespace packgen
