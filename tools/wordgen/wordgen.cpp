// Build-time generator: turns the word table (UTF-8, one message a row: name, then the
// ten texts separated by tabs) into the message-name enum and the compiled-in table.
// Escapes in texts: \n line break, \t tab, \\ backslash. Lines starting with '#' and
// blank lines are comments.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguages = 10;

struct Row {
  std::string name;
  std::vector<std::string> texts;
  int line = 0;
};

bool ValidName(const std::string& n) {
  if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string CppLiteral(const std::string& text) {
  std::string out = "u8\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      if (e == 'n') out += "\\n";
      else if (e == 't') out += "\\t";
      else if (e == '\\') out += "\\\\";
      else { out += "\\\\"; out += e; }
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '?') {
      out += "\\?";  // no trigraphs
    } else {
      out += static_cast<char>(c);
    }
  }
  out += "\"";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: wordgen WORDS.tsv OUT_HEADER OUT_SOURCE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "wordgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<Row> rows;
  std::string line;
  int lineNo = 0;
  bool failed = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (cells.size() != kLanguages + 1 || !ValidName(cells[0])) {
      std::cerr << argv[1] << ":" << lineNo << ": expected a name and " << kLanguages
                << " texts separated by tabs, found " << cells.size() << " cells\n";
      failed = true;
      continue;
    }
    for (const Row& r : rows)
      if (r.name == cells[0]) {
        std::cerr << argv[1] << ":" << lineNo << ": message " << cells[0]
                  << " already defined on line " << r.line << "\n";
        failed = true;
      }
    rows.push_back(Row{cells[0], {cells.begin() + 1, cells.end()}, lineNo});
  }
  if (failed) return 1;

  std::ostringstream h;
  h << "// Generated from the word table; do not edit.\n#pragma once\n\n#include <cstdint>\n\n"
       "namespace belvane {\n\nenum class Msg : std::uint16_t {\n";
  for (const Row& r : rows) h << "  " << r.name << ",\n";
  h << "};\n\ninline constexpr int kMessageCount = " << rows.size() << ";\n"
    << "inline constexpr int kLanguageCount = " << kLanguages << ";\n\n}  // namespace belvane\n";

  std::ostringstream s;
  s << "// Generated from the word table; do not edit.\n#include \"messages.h\"\n\n"
       "namespace belvane::words {\n\nextern const char8_t* const kWordTable[][10];\n"
       "const char8_t* const kWordTable[][10] = {\n";
  for (const Row& r : rows) {
    s << "  {";
    for (int i = 0; i < kLanguages; ++i) s << (i ? ", " : "") << CppLiteral(r.texts[i]);
    s << "},\n";
  }
  s << "};\n\nextern const char* const kMessageNames[];\nconst char* const kMessageNames[] = {\n";
  for (const Row& r : rows) s << "  \"" << r.name << "\",\n";
  s << "};\n\n}  // namespace belvane::words\n";

  auto writeIfChanged = [](const char* path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    std::stringstream buf;
    buf << old.rdbuf();
    if (old && buf.str() == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
  };
  if (!writeIfChanged(argv[2], h.str()) || !writeIfChanged(argv[3], s.str())) {
    std::cerr << "wordgen: cannot write the output\n";
    return 1;
  }
  return 0;
}
