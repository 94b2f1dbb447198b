// The history window: the intact history files of ProgramDir()/History and their lines.
#pragma once

class QWidget;

namespace belvane {

// Modal; remembers the file and row shown last for the rest of the run.
void ShowHistoryWindow(QWidget* parent);

}  // namespace belvane
