#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the update tests, with certificates it makes itself.

Usage: feed_server.py WORKDIR

Makes a test CA, a foreign CA that signs nothing, and two server certificates in WORKDIR (one for 127.0.0.1 and localhost,
one for other.example), then listens on four ports and writes them to WORKDIR/ports.json:
  https       TLS with the 127.0.0.1 certificate
  wrong_name  TLS with the other.example certificate
  http        plain HTTP
  mute        a socket whose connections the kernel accepts and nobody ever reads
Every request is appended to WORKDIR/requests.log as one JSON line.

Routes:
  /reply?code=N&body=TEXT   status N with TEXT as the body (none for 204 and 304)
  /sized?n=N                200 with a good feed object of exactly N bytes
  /redirect?hops=K&to=URL   302 to /redirect?hops=K-1 ..., the last hop to URL
  /file?name=NAME           200 with WORKDIR/NAME, 404 while it does not exist
  /silent                   reads the request and never answers
The server ends when its parent ends, when a file WORKDIR/stop appears (it then writes
WORKDIR/stopped), or after ten minutes.
"""
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

WORK = sys.argv[1]
LOG_LOCK = threading.Lock()


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, cwd=WORK,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def der_item(data, at):
    """The DER item at `at`: its tag, its contents and where the next item begins."""
    tag, length, at = data[at], data[at + 1], at + 2
    if length & 0x80:
        count = length & 0x7F
        length, at = int.from_bytes(data[at:at + count], "big"), at + count
    return tag, data[at:at + length], at + length


def signature_is_full_length(pem):
    """Whether both numbers of the certificate's ECDSA signature take all 32 bytes.

    Wine's certificate-chain check refuses a P-256 signature whose r or s is shorter (about one
    signature in 128), and every request to such a server then fails under Wine before any byte
    of HTTP; Windows and OpenSSL accept it. So the server keeps no such certificate."""
    der = subprocess.run(["openssl", "x509", "-in", os.path.join(WORK, pem), "-outform", "DER"],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    _, certificate, _ = der_item(der, 0)
    _, _, at = der_item(certificate, 0)  # the signed part
    _, _, at = der_item(certificate, at)  # the signature algorithm
    _, bits, _ = der_item(certificate, at)
    _, numbers, _ = der_item(bits[1:], 0)
    _, r, at = der_item(numbers, 0)
    _, s, _ = der_item(numbers, at)
    # A DER integer drops leading zero bytes and adds one before a high bit.
    return len(r.lstrip(b"\0")) == 32 and len(s.lstrip(b"\0")) == 32


def until_full_length(pem, make):
    make()
    while not signature_is_full_length(pem):
        make()


def make_certificates():
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    until_full_length("ca.pem", lambda: openssl(
        "req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Zib test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign"))
    # A second CA that signed nothing here: a client trusting it alone must refuse the server.
    until_full_length("foreign_ca.pem", lambda: openssl(
        "req", "-x509", *ec, "-keyout", "foreign_ca.key", "-out", "foreign_ca.pem", "-days", "2",
        "-subj", "/CN=Zib foreign test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign"))
    for name, san in (("local", "IP:127.0.0.1,DNS:localhost"), ("other", "DNS:other.example")):
        with open(os.path.join(WORK, name + ".ext"), "w") as ext:
            ext.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n"
                      "extendedKeyUsage=serverAuth\n" % san)
        openssl("req", *ec, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + san.split(",")[0].split(":", 1)[1])
        until_full_length(name + ".pem", lambda name=name: openssl(
            "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "2",
            "-extfile", name + ".ext"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        entry = {"listener": self.server.listener, "path": self.path,
                 "user_agent": self.headers.get("User-Agent"),
                 "accept_encoding": self.headers.get("Accept-Encoding")}
        with LOG_LOCK, open(os.path.join(WORK, "requests.log"), "a") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for key, value in headers:
            self.send_header(key, value)
        if code in (204, 304):
            self.end_headers()
            return
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        # Latin-1 both ways keeps every byte of a body exactly as the test escaped it.
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True,
                                            encoding="latin-1"))
        if url.path == "/reply":
            self.answer(int(query.get("code", "200")), query.get("body", "").encode("latin-1"))
        elif url.path == "/sized":
            n = int(query["n"])
            head, tail = b'{"version":"1.2.0","pad":"', b'"}'
            self.answer(200, head + b"x" * (n - len(head) - len(tail)) + tail)
        elif url.path == "/redirect":
            hops, to = int(query["hops"]), query["to"]
            target = to if hops <= 1 else "/redirect?" + urllib.parse.urlencode(
                {"hops": hops - 1, "to": to})
            self.answer(302, b"", [("Location", target)])
        elif url.path == "/file":
            try:
                with open(os.path.join(WORK, os.path.basename(query["name"])), "rb") as f:
                    body = f.read()
            except OSError:
                self.answer(404)
                return
            self.answer(200, body)
        elif url.path == "/silent":
            # Hold the connection until the client goes away.
            self.connection.settimeout(1.0)
            while True:
                try:
                    if not self.connection.recv(1):
                        return
                except socket.timeout:
                    continue
                except OSError:
                    return
        else:
            self.answer(404)


def serve(listener, context):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.listener = listener
    if context is not None:
        # The handshake runs in the handler thread, so a stalled client holds up no one else.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def tls(name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(WORK, name + ".pem"), os.path.join(WORK, name + ".key"))
    return context


def main():
    make_certificates()
    mute = socket.socket()
    mute.bind(("127.0.0.1", 0))
    mute.listen(16)
    ports = {"https": serve("https", tls("local")),
             "wrong_name": serve("wrong_name", tls("other")),
             "http": serve("http", None),
             "mute": mute.getsockname()[1]}
    with open(os.path.join(WORK, "ports.json.tmp"), "w") as f:
        json.dump(ports, f)
    os.rename(os.path.join(WORK, "ports.json.tmp"), os.path.join(WORK, "ports.json"))
    parent, started = os.getppid(), time.monotonic()
    stop = os.path.join(WORK, "stop")
    while (os.getppid() == parent and not os.path.exists(stop)
           and time.monotonic() - started < 600):
        time.sleep(0.05)
    with open(os.path.join(WORK, "stopped"), "w") as f:
        f.write("stopped")


main()
