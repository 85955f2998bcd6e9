#!/usr/bin/env python3
"""Serves the browser build's site on loopback as a real host would: the precompressed copy the browser
accepts (brotli, then gzip), the right types (application/wasm), content-named files kept for a year,
the page and the service worker checked again on every visit (ETag, 304). GET /__bytes answers the body
bytes sent since it started, for the figures of a first and a second load (tests/web/figures.mjs).

    python3 tools/web/serve.py build-web/site --port 8080
"""
import argparse
import email.utils
import hashlib
import http.server
import json
import os
import re
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".mp3": "audio/mpeg",
}
# app.<hash>.js, quorvandell.<hash>.wasm, resources.<hash>.data: a new build brings new names.
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    sent = 0
    lock = threading.Lock()
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("serve: " + (fmt % args) + "\n")

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def respond(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path == "/__bytes":  # what this server has sent since it started (the benchmark page reads it)
            return self.send_json({"bytes": Handler.sent})
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        if rel.startswith("..") or os.path.isabs(rel):
            return self.send_error(404)
        full = os.path.join(self.root, rel)
        if not os.path.isfile(full):
            return self.send_error(404)
        ext = os.path.splitext(full)[1]
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, served = None, full
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if re.search(r"\b%s\b" % name, accepted) and os.path.isfile(full + suffix):
                encoding, served = name, full + suffix
                break
        st = os.stat(served)
        etag = '"%s"' % hashlib.sha1(("%s:%d:%d" % (served, st.st_size, st.st_mtime_ns)).encode()).hexdigest()[:16]
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        if CONTENT_NAMED.search(full):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        if os.path.basename(full) == "bench.html":
            # A cross-origin isolated page gets the fine timer (microseconds, not a tenth of a millisecond).
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        if os.path.basename(full) == "sw.js":
            self.send_header("Service-Worker-Allowed", "/")
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                data = f.read()
            self.wfile.write(data)
            with Handler.lock:
                Handler.sent += len(data)

    def send_json(self, value):
        data = json.dumps(value).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080, help="0 picks a free port (printed)")
    ap.add_argument("--host", default="127.0.0.1", help="a loopback address")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args(argv)
    if not (args.host.startswith("127.") or args.host in ("::1", "localhost")):
        print("serve: only loopback addresses are served", file=sys.stderr)
        return 2
    Handler.root = os.path.abspath(args.site)
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.verbose = args.verbose
    server.daemon_threads = True
    print("serving %s on http://%s:%d/" % (Handler.root, args.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
