#!/usr/bin/env python3
"""Starts the app offscreen against a tiny loopback service whose home page is
hostile, and checks that it survives with its resident memory bounded.

  scripts/hostile-home.py [--app build/app/orlavo] [--seconds 12] [--limit-mb 400] [SHAPE...]

SHAPE: storyline (a 300 MB storyline), titles (2,000,000 titles), deep
(100,000 nested arrays and a sibling key), nul (a NUL and garbage after the
value), under-limit (620,000 titles, 31 MB: parsed, then cut to the first
1,000). Default: the first four. Prints one line per shape; exits 1 when the app
died or grew past the limit.
"""
import argparse
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time

MB = 1024 * 1024


def pieces(shape):
    if shape == "storyline":
        yield b'{"homeContent":{"mixedContent":[{"name":"A","storyline":"'
        chunk = b"a" * MB
        for _ in range(300):
            yield chunk
        yield b'"}]},"scrollIndex":2}'
    elif shape in ("titles", "under-limit"):
        yield b'{"homeContent":{"mixedContent":['
        batch = b'{"imdb_id":"tt0000001","name":"A","type":"movie"},' * 10000
        for _ in range(200 if shape == "titles" else 62):
            yield batch
        yield b'{"name":"last"}]},"scrollIndex":2}'
    elif shape == "deep":
        yield b'{"a":' + b"[" * 100000 + b"]" * 100000 + b',"b":1}'
    elif shape == "nul":
        yield b'{"homeContent":{"mixedContent":[]},"scrollIndex":1}\0 garbage ]]]'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    shape = "nul"

    def log_message(self, *args):
        pass

    def do_GET(self):
        if not self.path.startswith("/home"):
            body = b"{}"
            self.send_response(404)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        try:
            for piece in pieces(self.shape):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass  # the app gave up the reply

    do_POST = do_GET


def resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except FileNotFoundError:
        pass
    return 0.0


def run(app, shape, seconds, limit_mb):
    handler = type("ShapeHandler", (Handler,), {"shape": shape})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, ORLAVO_TOKEN_STORE="file",
                   XDG_DATA_HOME=f"{home}/data", XDG_STATE_HOME=f"{home}/state",
                   XDG_CONFIG_HOME=f"{home}/config", XDG_CACHE_HOME=f"{home}/cache")
        env.pop("ORLAVO_CONFIG", None)
        log_path = f"{home}/app.log"
        with open(log_path, "w") as log:
            app_process = subprocess.Popen(
                [app, "--service-url", f"http://127.0.0.1:{server.server_port}/", "--start-route",
                 "/desktop-main"], env=env, stdout=log, stderr=subprocess.STDOUT)
            peak = 0.0
            end = time.monotonic() + seconds
            while time.monotonic() < end and app_process.poll() is None:
                peak = max(peak, resident_mb(app_process.pid))
                time.sleep(0.05)
            alive = app_process.poll() is None
            if alive:
                app_process.terminate()
                try:
                    app_process.wait(10)
                except subprocess.TimeoutExpired:
                    app_process.kill()
                    app_process.wait()
        with open(log_path, errors="replace") as log:
            malformed = [line.strip() for line in log if "malformed reply" in line]
    server.shutdown()
    ok = alive and peak < limit_mb and (bool(malformed) or shape == "under-limit")
    print(f"{shape:10} {'alive' if alive else 'DIED (%s)' % app_process.returncode:10} "
          f"peak {peak:6.0f} MB  {'reported: ' + malformed[0][:110] if malformed else 'NOT REPORTED'}")
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", default="build/app/orlavo")
    parser.add_argument("--seconds", type=float, default=12)
    parser.add_argument("--limit-mb", type=float, default=400)
    parser.add_argument("shapes", nargs="*", default=["storyline", "titles", "deep", "nul"])
    args = parser.parse_args()
    results = [run(args.app, shape, args.seconds, args.limit_mb) for shape in args.shapes]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
