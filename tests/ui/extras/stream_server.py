#!/usr/bin/env python3
"""A local HTTP server for the streaming tests. Usage: stream_server.py SOUND.ogg SECONDS

Prints the port it listens on (127.0.0.1 only), then serves until killed:
  /live.ogg      the sound again and again, paced at twice its bit rate, until the client leaves
  /drop.ogg      about six seconds of the sound, then the connection is closed
  /musik/_playlist.html   five song lines; /musik/<any>.mp3 the sound once
  anything else  404
"""
import http.server
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    sound = b""
    seconds = 1.0

    def log_message(self, *args):
        pass

    def _head(self, kind, length=None):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()

    def do_GET(self):
        rate = max(4096, int(2 * len(self.sound) / self.seconds))
        try:
            if self.path == "/live.ogg":
                self._head("audio/ogg")
                while True:
                    for i in range(0, len(self.sound), rate // 10):
                        self.wfile.write(self.sound[i:i + rate // 10])
                        self.wfile.flush()
                        time.sleep(0.1)
            elif self.path == "/drop.ogg":
                self._head("audio/ogg")
                part = self.sound[: int(len(self.sound) * 6.0 / self.seconds)]
                self.wfile.write(part)
                self.wfile.flush()
                self.close_connection = True
            elif self.path == "/musik/_playlist.html":
                body = "".join(f"Test_Band~Song_{i}.mp3\n" for i in range(1, 6)).encode("utf-8")
                self._head("text/html; charset=utf-8", len(body))
                self.wfile.write(body)
            elif self.path.startswith("/musik/") and self.path.endswith(".mp3"):
                self._head("audio/ogg", len(self.sound))
                self.wfile.write(self.sound)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    with open(sys.argv[1], "rb") as f:
        Handler.sound = f.read()
    Handler.seconds = float(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
