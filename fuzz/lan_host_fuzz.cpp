// The LAN host's state machine under any sequence of connections, bytes, closes, time-outs,
// chat waits and game starts from up to four peers.
#include "session_fuzz.h"

using namespace belvane::lan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Copy c("Host");
  LanHost host(c.engine, c.st, c.transport, c.events);
  c.engine.SetObserver(&host.EngineObserver());
  host.StartHosting();
  fuzz::Script script(data, size);
  while (!script.Done()) {
    const std::uint8_t op = script.Op();
    const ConnId conn = (op >> 3) % 4;
    switch (op % 8) {
      case 0: case 1: case 2: host.OnBytes(conn, script.Bytes()); break;
      case 3: host.OnConnected(conn); break;
      case 4: host.OnClosed(conn); break;
      case 5: host.EndOpenChat(conn); break;
      case 6: host.HandshakeDue(conn); break;
      case 7: (op & 0x40) ? (void)host.StartGame() : host.SendChat("hi"); break;
    }
    // The host's own decisions as a player would make them.
    if (op & 0x80) AutoStep(c.engine);
  }
  host.Leave();
  return 0;
}
