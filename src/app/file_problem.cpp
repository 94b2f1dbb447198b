// Composition of the file messages.
#include "app/file_problem.h"

namespace belvane {

std::string FileProblemText(const FileProblem& problem,
                            const std::function<std::string(Msg)>& text) {
  switch (problem.message) {
    case Msg::FileCantFind:
    case Msg::FileIncorrect:
      return text(problem.message) + " \"" + problem.path + "\"!";
    case Msg::FileBadAttributes:
      // No blank follows the first text: the closing quote after the path comes from the start of
      // the FileBadAttributes text.
      return text(Msg::FileTheFile) + "\"" + problem.path + text(Msg::FileBadAttributes);
    default:
      // Messages that name no file ignore the path.
      return text(problem.message);
  }
}

}  // namespace belvane
