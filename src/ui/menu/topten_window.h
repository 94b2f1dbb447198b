// The local top ten window of the current club file.
#pragma once

class QWidget;

namespace belvane {

// Modal; reads Belvane.clb, or Belvane.net when `lan` is set, from ProgramDir().
void ShowTopTenWindow(QWidget* parent, bool lan);

}  // namespace belvane
