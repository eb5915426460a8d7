#!/usr/bin/env python3
"""A local HTTP(S) server for the download tests.

Prints its port on the first line of standard output, then serves until its
standard input closes (the test ends, or dies), so it never outlives the
test. With a certificate and key file it speaks HTTPS.
"""
import io
import ssl
import sys
import threading
import urllib.parse
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def make_zip(entries, method=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, body in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = method if body is not None else zipfile.ZIP_STORED
            archive.writestr(info, body if body is not None else b"")
    return data.getvalue()


FILES = {
    "/files/hello.txt": b"hello, world\n",
    "/files/": b"<html>index</html>",
    "/files/pack.zip": make_zip([("sub/", None), ("sub/inner.txt", b"inner text"), ("top.txt", b"top text")]),
    "/files/climb.zip": make_zip([("ok.txt", b"ok"), ("../escaped.txt", b"bad")]),
    "/files/rooted.zip": make_zip([("/tmp/rooted-entry.txt", b"bad")]),
    # An entry in a compression the unpacker does not read.
    "/files/unreadable.zip": make_zip([("first.txt", b"first")], zipfile.ZIP_LZMA),
    "/files/utf8.txt": "\u3042\u3044".encode("utf-8"),
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, length=True):
        self.send_response(200)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        if not length:
            self.close_connection = True

    def do_GET(self):
        if self.path.startswith("http://"):
            # Asked as a proxy: only the proxied files are served that way.
            if "/proxied/" in self.path:
                self.send_body(b"through the proxy")
            else:
                self.send_error(404)
            return
        path = self.path.split("?")[0]
        query = urllib.parse.unquote(self.path.split("?", 1)[1]) if "?" in self.path else ""
        if path in FILES:
            self.send_body(FILES[path])
        elif path == "/query/echo.txt":
            self.send_body(self.path.split("?", 1)[1].encode() if "?" in self.path else b"")
        elif path == "/unsized/data.txt":
            self.send_body(b"no length given", length=False)
        elif path == "/endless/data.bin":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"x" * 65536)
            except OSError:
                pass
            self.close_connection = True
        elif path == "/overlong/data.bin":
            # Announces less than it sends.
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(b"y" * 100000)
            except OSError:
                pass
            self.close_connection = True
        elif path.startswith("/disk/"):
            # A file the test made, its path on disk after the "?".
            with open(query, "rb") as made:
                self.send_body(made.read())
        elif path.startswith("/redirect/"):
            # To the address after the "?".
            self.send_response(302)
            self.send_header("Location", query)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith("/silent/"):
            # Takes the request and never answers until the client goes away.
            try:
                self.rfile.read(1)
            except OSError:
                pass
            self.close_connection = True
        elif path == "/stalled/data.bin":
            # Some bytes, then nothing until the client goes away.
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                self.wfile.write(b"z" * 1000)
                self.wfile.flush()
                self.rfile.read(1)
            except OSError:
                pass
            self.close_connection = True
        else:
            self.send_error(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        kind = self.headers.get("Content-Type", "")
        self.send_body(b"got " + body + b" as " + kind.encode())


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
