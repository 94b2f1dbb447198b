// Word tables: completeness of the data, the binding texts, the lookup and the messages the
// code names.
#include "app/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cp1251.h"

namespace belvane {
namespace words {
// Gives the test direct access to the compiled table. Each row holds ten UTF-8 texts indexed by
// language, and DataFileMatchesTheCompiledTable compares them cell by cell with the data file.
extern const char8_t* const kWordTable[][10];
// Holds one name per table row, in the same order as Msg, so row m of kWordTable belongs to
// kMessageNames[m].
extern const char* const kMessageNames[];
}  // namespace words

namespace {

namespace fs = std::filesystem;

// Messages whose entries may be empty on purpose. None at present; a message added here
// needs a comment saying why it is empty.
const std::set<std::string> kMayBeEmpty = {};

// Captures the language current at construction and restores it in the destructor. A test that
// calls SetLanguage therefore leaves no selection behind for later tests, even when a failed
// ASSERT returns early.
struct LanguageGuard {
  int saved = CurrentLanguage();
  ~LanguageGuard() { SetLanguage(saved); }
};

// Reads the whole file in binary mode, so CR bytes reach the caller unchanged; the data-file
// parser strips them itself. If the file cannot be opened, nothing is read and the result is an
// empty string, which the callers treat as a failure or as a file with no matches.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Visits every message in every language. Each text must be valid UTF-8 and contain no CR or tab.
// It must also be non-empty unless its name is in kMayBeEmpty, and with that set empty, every
// entry must be non-empty.
TEST(WordTable, EveryMessageHasTenWellFormedEntries) {
  ASSERT_GT(kMessageCount, 0);
  // Msg values run densely from 0 to kMessageCount - 1, so casting the loop index reaches each
  // message exactly once.
  for (int m = 0; m < kMessageCount; ++m) {
    const Msg msg = static_cast<Msg>(m);
    const std::string name(MessageName(msg));
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      const std::string text = Text(msg, lang);
      EXPECT_TRUE(IsValidUtf8(text)) << name << " language " << lang;
      if (!kMayBeEmpty.contains(name)) {
        EXPECT_FALSE(text.empty()) << name << " language " << lang;
      }
      EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos) << name << " language " << lang;
    }
  }
}

// Each name must be unique and must map back to its own Msg through FindMessage. An unknown name
// and the empty string both yield no value.
TEST(WordTable, NamesAreUniqueAndFoundAgain) {
  std::set<std::string> seen;
  for (int m = 0; m < kMessageCount; ++m) {
    const std::string name(MessageName(static_cast<Msg>(m)));
    // insert reports false in .second when the name was already seen, so a duplicate fails here
    // and the failure message names it.
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(FindMessage(name), static_cast<Msg>(m)) << name;
  }
  EXPECT_FALSE(FindMessage("NoSuchMessage").has_value());
  EXPECT_FALSE(FindMessage("").has_value());
}

// Callers join messages to values without a separator of their own ("Result: " + score), and
// the club headers are columns: a blank at either end of the English text must survive
// translation. (A translation may add one where its grammar joins differently.)
TEST(WordTable, TranslationsKeepTheEnglishFraming) {
  // The check runs one way only. A blank at either end of the English text requires one at that
  // end of the translation, but a translation may carry a blank the English lacks. Empty texts are
  // skipped so front() and back() are never called on an empty string.
  for (int m = 0; m < kMessageCount; ++m) {
    const Msg msg = static_cast<Msg>(m);
    const std::string english = Text(msg, kEnglish);
    if (english.empty()) continue;
    for (int lang = 1; lang < kLanguageCount; ++lang) {
      const std::string text = Text(msg, lang);
      if (text.empty()) continue;
      if (english.front() == ' ') {
        EXPECT_EQ(text.front(), ' ') << MessageName(msg) << " " << lang;
      }
      if (english.back() == ' ') {
        EXPECT_EQ(text.back(), ' ') << MessageName(msg) << " " << lang;
      }
    }
  }
}

// Pins the exact English and, where given, Russian text of representative messages. A null russian
// skips the Russian comparison; the club headers use it because their per-language form is checked
// by width in ClubHeaderFamilyByColumn instead.
TEST(WordTable, TellingEntries) {
  const struct {
    Msg msg;
    const char* english;
    const char* russian;
  } cases[] = {
      {Msg::MenuNewPlayer, "New Player", "Новый Игрок"},
      {Msg::MenuTopTen, "Top Ten", "Чемпионы"},
      {Msg::MenuOptions, "Options", "Опции"},
      {Msg::MenuExit, "Exit", "Выход"},
      {Msg::MenuHistory, "History", "История"},
      {Msg::MenuMode, "Mode", "Режим"},
      {Msg::PopupGeneralScore, "General score", "Общий счёт"},
      {Msg::PopupExitToMenu, "Exit to menu", "Выход в меню"},
      {Msg::PopupChangeName, "To change a name", "Изменить имя"},
      {Msg::PopupSpeed, "Speed", "Скорость"},
      {Msg::PopupConvention, "Convention", "Конвенции"},
      {Msg::PopupHelp, "Help", "Помощь"},
      {Msg::PopupComment, "Comment", "Комментарий"},
      {Msg::PopupAbout, "About", "О Программе"},
      {Msg::PopupRadio, "Radio", "Радио"},
      {Msg::PopupChat, "Chat", "Чат"},
      {Msg::AskLeaveGame, "You want to leave from game?", "Вы хотите выйти из игры?"},
      {Msg::AskLeaveToMenu, "You want to leave in the main menu?",
       "Вы хотите выйти в главное меню?"},
      {Msg::AllDataLost, "All datas for want of it will be lost!",
       "Все данные при этом будут утеряны!"},
      {Msg::FileCantFind, "Can`t find the file", "Не могу найти файл"},
      {Msg::FileCantSaveOptions, "Can`t save options!", "Не могу сохранить опции!"},
      {Msg::FileDiskWriteError, "Error of disk writing!", "Ошибка записи на диск!"},
      {Msg::ErrTournamentUnavailable, "World Top Ten Tournament is temporarily unavailable!",
       "Турнир World Top Ten временно недоступен!"},
      {Msg::ErrChatUnavailable, "Chat is temporarily unavailable!", "Чат временно недоступен!"},
      {Msg::DefaultName, "Mr.X", "Mr.X"},
      {Msg::ClubHeaderScore, " The members of club    Games    Score ", nullptr},
      {Msg::ClubHeaderRating, " The members of club    Games   Rating ", nullptr},
  };
  // Text with an explicit language ignores the current selection, so these comparisons do not
  // depend on what other tests set.
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.msg, kEnglish), c.english) << MessageName(c.msg);
    if (c.russian) {
      EXPECT_EQ(Text(c.msg, kRussian), c.russian) << MessageName(c.msg);
    }
  }
}

// Texts that the game's documents quote in English and Russian beyond the table above; a
// sample from every window family guards the shared data file against accidental edits.
TEST(WordTable, QuotedEnglishAndRussianTexts) {
  // Has the same layout as TellingEntries: English is always compared, and Russian only where the
  // pointer is not null.
  const struct {
    Msg msg;
    const char* english;
    const char* russian;
  } cases[] = {
      {Msg::ButtonToBegin, "To Begin", "Начало Кона"},
      {Msg::ButtonNextRound, "Next Round", "Следующий Раунд"},
      {Msg::ButtonSumUp, "To sum up of game", "Подвести итог кона"},
      {Msg::ExpectationOfServer, "Expectation of the server...", "Ожидание сервера..."},
      {Msg::SayICloseGame, "I close game", "Закрываю игру"},
      {Msg::ChooseTrumpCaption, "Choice trump", "Выбор козыря"},
      {Msg::SelectTrump, "Select trump:", "Выберите козыря:"},
      {Msg::CountRoundInCycle, "Number of round in a current cycle:", "Номер кона в текущем цикле:"},
      {Msg::EndKeepsToWish, "Your result keeps to wish best", "Ваш результат оставляет желать лучшего"},
      {Msg::EndNotInTopTen, "You have not hitted in ten best players...",
       "Вы не попали в десятку лучших игроков..."},
      {Msg::ErrWriteResult, "Unable to write the result of the game!",
       "Не удалось записать результат игры!"},
      {Msg::WelcomeAgainForCheck, "And once again for check...", "И ещё раз для проверки..."},
      {Msg::WelcomeEnterServerPort, "Enter Port of server:", "Введите Port сервера:"},
      {Msg::WaitFourthConnected, "The fourth player was connected...", "Подключился четвертый игрок..."},
      {Msg::LanPressOkForMenu, "Press OK for exit to the main menu...",
       "Нажмите OK для выхода в главное меню..."},
      {Msg::OnlinePlayerOfTime, "Player", "У игрока"},
      {Msg::OnlineTimeIsUp, "time is up!", "закончилось время!"},
      {Msg::LostConnection, "Lost connection with the server!", "Пропала связь с сервером!"},
      {Msg::OptMultiplayer, "Multiplayer", "Сетевая игра"},
      {Msg::OptShortGame, "Game to 8 numbers", "Кон до 8 баллов"},
      {Msg::SpeedSelect, "Select a flight speed of cards:", "Выберете скорость полёта карт:"},
      {Msg::AccPageMyAccount, "My account", "Мой аккаунт"},
      {Msg::StartReleaseDate, "October 18, 2022", "18 Октября, 2022"},
      {Msg::CalMonth05, "May", "Мая"},
      {Msg::CalZodiacCapricorn, "Capricorn", "Козерог"},
      {Msg::CalYearRooster, "Year Of The Rooster", "Год Петуха"},
      {Msg::CalAnniversary, "-th anniversary", "-я годовщина"},
      {Msg::CalRegionOrthodox, "The Orthodox holiday", "Православный праздник"},
      {Msg::Colour2, "Orang", nullptr},
      {Msg::FileBadAttributes,
       "\" has incorrect attributes!\nThe work of the program will be incorrect!", nullptr},
  };
  // Each row compares English first, then Russian when given, labelling any failure with the
  // message name.
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.msg, kEnglish), c.english) << MessageName(c.msg);
    if (c.russian) {
      EXPECT_EQ(Text(c.msg, kRussian), c.russian) << MessageName(c.msg);
    }
  }
}

// The default name is written into the club file, which holds Windows-1251 text.
TEST(WordTable, DefaultNameFitsTheClubFileInEveryLanguage) {
  // Checks every language, not only English, because the default name is the same message whatever
  // language is selected when the club file is written.
  for (int lang = 0; lang < kLanguageCount; ++lang)
    EXPECT_TRUE(FitsCp1251(Text(Msg::DefaultName, lang))) << lang;
}

// ClubHeader picks the rating header only for column 2. Column 1 and out-of-range values such as 0
// and 7 all give the score header.
TEST(WordTable, ClubHeaderFamilyByColumn) {
  EXPECT_EQ(ClubHeader(1), Msg::ClubHeaderScore);
  EXPECT_EQ(ClubHeader(2), Msg::ClubHeaderRating);
  EXPECT_EQ(ClubHeader(0), Msg::ClubHeaderScore);
  EXPECT_EQ(ClubHeader(7), Msg::ClubHeaderScore);
  // Both headers are drawn in a fixed-pitch font over the same columns: they differ only in
  // the last word and have the same width (East Asian ideographs, kana and Hangul take two
  // cells).
  const auto cells = [](const std::string& s) {
    // Counts display cells by decoding UTF-8 from each lead byte: below 0x80 is one byte, below
    // 0xE0 two, below 0xF0 three, otherwise four. For example, "한" is ED 95 9C: the lead ED masked
    // with 0x7F >> 3 = 0x0F gives 0xD, and adding the two continuation bytes' low six bits gives
    // 0xD55C. That falls in the two-cell range, so it counts as 2.
    int width = 0;
    for (std::size_t i = 0; i < s.size();) {
      const auto lead = static_cast<unsigned char>(s[i]);
      const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
      // The i + k < s.size() bound stops a sequence cut short at the end of the string from
      // reading past it.
      for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      // Code points from 0x2E80 to 0xFFDC count as two cells; every other code point counts as
      // one.
      width += cp >= 0x2E80 && cp <= 0xFFDC ? 2 : 1;
      i += len;
    }
    return width;
  };
  // Strips trailing blanks, finds the blank before the last word, then drops the blanks before
  // that word. For example, " The members of club    Games    Score " becomes " The members of
  // club    Games", which is also what the rating header gives.
  const auto withoutLastWord = [](const std::string& s) {
    std::size_t end = s.find_last_not_of(' ');
    end = s.find_last_of(' ', end);
    return s.substr(0, s.find_last_not_of(' ', end) + 1);
  };
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    const std::string score = Text(Msg::ClubHeaderScore, lang);
    const std::string rating = Text(Msg::ClubHeaderRating, lang);
    EXPECT_EQ(cells(score), cells(rating)) << lang;
    // The English score header has 39 cells: 20 for " The members of club", 9 for "    Games", 9
    // for "    Score" and 1 trailing blank. The rating header reaches 39 with "   Rating ".
    EXPECT_EQ(cells(score), 39) << lang;
    EXPECT_EQ(withoutLastWord(score), withoutLastWord(rating)) << lang;
  }
}

// Text without a language argument follows the current selection. Korean's Options text must
// differ from English, which shows that lookup does not fall back to English.
TEST(Language, LookupFollowsTheCurrentLanguageWithoutFallback) {
  LanguageGuard guard;
  SetLanguage(kRussian);
  EXPECT_EQ(CurrentLanguage(), kRussian);
  EXPECT_EQ(Text(Msg::MenuOptions), "Опции");
  SetLanguage(kKorean);
  EXPECT_EQ(Text(Msg::MenuOptions), Text(Msg::MenuOptions, kKorean));
  EXPECT_NE(Text(Msg::MenuOptions), Text(Msg::MenuOptions, kEnglish));
}

TEST(Language, BadValuesSelectEnglish) {
  LanguageGuard guard;
  // Tries four bad values: -1, 10 (one past the ten languages), 255, and the int minimum, written
  // as -2147483647 - 1 because 2147483648 does not fit in an int. Setting German first shows that
  // the bad value actually resets the selection to English rather than leaving it unchanged.
  for (int bad : {-1, 10, 255, -2147483647 - 1}) {
    SetLanguage(kGerman);
    SetLanguage(bad);
    EXPECT_EQ(CurrentLanguage(), kEnglish) << bad;
    EXPECT_EQ(Text(Msg::MenuExit), "Exit") << bad;
    EXPECT_EQ(Text(Msg::MenuExit, bad), "Exit") << bad;
    EXPECT_EQ(LanguageCode(bad), "Eng") << bad;
  }
  // A Msg one past the last row gives an empty text and an empty name rather than reading outside
  // the table.
  EXPECT_EQ(Text(static_cast<Msg>(kMessageCount)), "");
  EXPECT_EQ(MessageName(static_cast<Msg>(kMessageCount)), "");
}

// The rows differ for Japanese and Korean: their LanguageCode is "Eng" while VoiceCode keeps "Jap"
// and "Kor". Every other language uses the same code for both.
TEST(Language, CodesListItemsAndFlags) {
  const struct {
    int language;
    const char* code;
    const char* voice;
    const char* item;
    const char* flag;
  } cases[] = {
      {kEnglish, "Eng", "Eng", "English", "FlagOEng"},
      {kRussian, "Rus", "Rus", "Русский", "FlagORus"},
      {kGerman, "Deu", "Deu", "Deutsche", "FlagODeu"},
      {kFrench, "Fra", "Fra", "Français", "FlagOFra"},
      {kSpanish, "Spa", "Spa", "Español", "FlagOSpa"},
      {kChinese, "Chi", "Chi", "中文", "FlagOChi"},
      {kItalian, "Ita", "Ita", "Italiano", "FlagOIta"},
      {kCzech, "Cze", "Cze", "Čeština", "FlagOCze"},
      {kJapanese, "Eng", "Jap", "日本", "FlagOJap"},
      {kKorean, "Eng", "Kor", "한국인", "FlagOKor"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageCode(c.language), c.code);
    EXPECT_EQ(VoiceCode(c.language), c.voice);
    EXPECT_EQ(LanguageListItem(c.language), c.item);
    EXPECT_EQ(FlagPictureName(c.language), c.flag);
  }
}

// Parses data/words.tsv independently of the generator and checks that the compiled table
// is exactly what the file says, with only the escapes the file format allows.
TEST(WordTable, DataFileMatchesTheCompiledTable) {
  // BELVANE_SOURCE_DIR comes from the build, so the file is read from the source tree rather than
  // the working directory.
  const std::string data = ReadFile(fs::path(BELVANE_SOURCE_DIR) / "data" / "words.tsv");
  ASSERT_FALSE(data.empty());
  std::istringstream in(data);
  std::string line;
  int row = 0, lineNo = 0;
  // Every line except blank lines and lines starting with # is one row with eleven tab-separated
  // cells: the name, then one text per language. A trailing CR is dropped so files with CRLF line
  // endings parse the same way.
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Each tab ends a cell; the text after the last tab is pushed after the loop. So "a\tb" gives
    // two cells, and a trailing tab gives an empty final cell.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    ASSERT_EQ(cells.size(), 11u) << "line " << lineNo;
    // Stops before kWordTable or kMessageNames would be indexed past the last message when the
    // file has extra rows.
    ASSERT_LT(row, kMessageCount) << "line " << lineNo;
    // Rows must appear in the file in exactly the order of the compiled names.
    EXPECT_EQ(cells[0], words::kMessageNames[row]) << "line " << lineNo;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      std::string text;
      const std::string& cell = cells[lang + 1];
      for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
          text += cell[i];
          continue;
        }
        ASSERT_LT(i + 1, cell.size()) << "line " << lineNo << ": lone backslash";
        const char e = cell[++i];
        ASSERT_TRUE(e == 'n' || e == 't' || e == '\\') << "line " << lineNo << ": \\" << e;
        text += e == 'n' ? '\n' : e == 't' ? '\t' : '\\';
      }
      // The table stores char8_t strings, so the pointer is reinterpreted to compare them with
      // std::string.
      EXPECT_EQ(text, reinterpret_cast<const char*>(words::kWordTable[row][lang]))
          << "line " << lineNo << " language " << lang;
    }
    ++row;
  }
  // Equal counts show the file has no row missing at the end.
  EXPECT_EQ(row, kMessageCount);
}

// Every message the code names must be a row of the table. The compiler checks this for
// the code it builds; the scan also covers layers not built in this configuration (Qt).
TEST(WordTable, MessagesNamedInTheCodeExist) {
  // Captures the identifier after Msg::. The \b requires Msg to start a word, so a longer name
  // ending in Msg:: is not matched.
  const std::regex use(R"(\bMsg::([A-Za-z_][A-Za-z0-9_]*))");
  int uses = 0;
  // Scans every regular .h and .cpp file under src, including layers not built in this
  // configuration, and looks each named message up by its text.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(BELVANE_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string source = ReadFile(entry.path());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), use);
         it != std::sregex_iterator(); ++it) {
      ++uses;
      EXPECT_TRUE(FindMessage((*it)[1].str()).has_value())
          << entry.path().string() << " names Msg::" << (*it)[1].str();
    }
  }
  // A scan that found no uses would pass without checking anything, for example when the source
  // directory is wrong, so at least one use is required.
  EXPECT_GT(uses, 0);
}

}  // namespace
}  // namespace belvane
