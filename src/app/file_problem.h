// What went wrong with one of the program's files, as a word-table message and the path it
// names; the caller shows it.
#pragma once

#include <functional>
#include <string>

#include "messages.h"

namespace belvane {

struct FileProblem {
  Msg message;       // FileCantFind, FileIncorrect, FileBadAttributes, FileDiskWriteError, ...
  std::string path;  // UTF-8; empty for messages that name no file
};

// The full text shown to the player: "Can`t find the file" and "The incorrect file" are
// followed by a blank, the path in double quotes and "!"; the attribute warning puts the
// path between "The file " + '"' and the message that opens with the closing quote; the
// other messages stand alone. `text` is the word-table lookup (usually Text).
std::string FileProblemText(const FileProblem& problem,
                            const std::function<std::string(Msg)>& text);

}  // namespace belvane
