#!/usr/bin/env python3
"""A small HTTPS server for the updater's tests.

Usage: https_test_server.py CERT KEY ROOT

Serves GET /<name> from files in ROOT: <name>.body (the answer's body), and optionally
<name>.status (the status code, default 200), <name>.delay (seconds to wait before answering),
<name>.type (the content type) and <name>.location (a Location header, for redirects). Every request's path and Accept header are appended to
ROOT/requests.log. Prints the port it listens on (loopback, chosen by the system), then serves
until its standard input closes.
"""
import http.server
import os
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        root = self.server.root
        name = os.path.basename(self.path.split("?", 1)[0]) or "index"
        with open(os.path.join(root, "requests.log"), "a") as log:
            log.write("%s %s\n" % (self.path, self.headers.get("Accept", "")))

        def read(suffix, default=None):
            try:
                with open(os.path.join(root, name + suffix), "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return default

        delay = read(".delay")
        if delay:
            time.sleep(float(delay))
        body = read(".body")
        status = int(read(".status", b"200" if body is not None else b"404"))
        body = body or b""
        self.send_response(status)
        location = read(".location")
        if location:
            self.send_header("Location", location.decode())
        if status != 204:
            self.send_header("Content-Type", (read(".type") or b"application/json").decode())
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status != 204:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass


def main():
    cert, key, root = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = root
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
