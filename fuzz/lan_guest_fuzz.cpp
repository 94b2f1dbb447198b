// The LAN guest's state machine under any bytes from its host, closes and chat waits.
#include "session_fuzz.h"

using namespace belvane::lan;

// Each run plays one guest joining a host named in the copy against a script of host events read
// from the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Copy c("Al");
  LanGuest guest(c.engine, c.st, c.transport, c.events);
  c.engine.SetObserver(&guest.EngineObserver());
  // Joining and then connecting comes before any script event, so every event meets a guest
  // already joined.
  guest.StartJoining();
  guest.OnConnected();
  fuzz::Script script(data, size);
  while (!script.Done()) {
    const std::uint8_t op = script.Op();
    // Five of the eight op values feed host bytes; bit 0x40 chooses a close over a failed connect,
    // and bit 0x80 adds an engine step.
    switch (op % 8) {
      case 0: case 1: case 2: case 3: case 4: guest.OnBytes(LanGuest::kHostConn, script.Bytes()); break;
      case 5: guest.EndOpenChat(LanGuest::kHostConn); break;
      case 6: guest.SendChat("hi"); break;
      case 7: (op & 0x40) ? guest.OnClosed(LanGuest::kHostConn) : guest.OnConnectFailed(); break;
    }
    if (op & 0x80) AutoStep(c.engine);
  }
  guest.Leave();
  return 0;
}
