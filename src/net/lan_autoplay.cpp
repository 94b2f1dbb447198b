// One step of a computer-played copy.
#include "net/lan_autoplay.h"

namespace belvane::lan {

bool AutoStep(TEngine& engine) {
  const TTableState& st = engine.State();
  if (!st.TableActive || st.ResultReady) return false;
  if (engine.Tick()) return true;
  const MainButtonState& b = engine.MainButtonInfo();
  if (!b.visible || !b.enabled) return false;
  // A card of another copy may have opened play before "To Begin" was pressed here.
  if (st.Phase == Phase::Play) return false;
  return engine.Apply(4, engine.MainButtonAction());
}

bool AutoDone(const TEngine& engine) {
  const TTableState& st = engine.State();
  return st.ResultReady || !st.TableActive;
}

}  // namespace belvane::lan
