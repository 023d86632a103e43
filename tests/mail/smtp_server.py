#!/usr/bin/python3
"""A mail server on 127.0.0.1 for the tests, on a port the system picks.

It prints "PORT <n>" on standard output once it listens, then serves until
it is killed.

  smtp_server.py store OUT [--starttls CERT KEY] [--require-starttls]
                           [--implicit-tls CERT KEY] [--auth USER:PASSWORD]
      a real SMTP server (aiosmtpd); each message goes to OUT/NNN.eml with
      its envelope in OUT/NNN.json ({"from": ..., "to": [...]})
  smtp_server.py silent OUT   accepts connections and never answers
  smtp_server.py drop OUT     answers until DATA, reads a little of the
                              message and closes the connection
  smtp_server.py sink OUT     a fast SMTP sink: counts the message's bytes
                              into OUT/sink.json, keeps nothing
"""
import asyncio
import json
import os
import socket
import ssl
import sys
import threading
import time


def announce(port):
    print("PORT %d" % port, flush=True)


def listener():
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(64)
    return sock


def run_store(out, args):
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

    tls = implicit = None
    require_starttls = False
    credentials = None
    i = 0
    while i < len(args):
        if args[i] == "--starttls":
            tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            tls.load_cert_chain(args[i + 1], args[i + 2])
            i += 3
        elif args[i] == "--implicit-tls":
            implicit = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            implicit.load_cert_chain(args[i + 1], args[i + 2])
            i += 3
        elif args[i] == "--require-starttls":
            require_starttls = True
            i += 1
        elif args[i] == "--auth":
            user, _, password = args[i + 1].partition(":")
            credentials = (user.encode(), password.encode())
            i += 2
        else:
            raise SystemExit("unknown option " + args[i])

    count = [0]

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            count[0] += 1
            base = os.path.join(out, "%03d" % count[0])
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "tls": server.transport.get_extra_info("ssl_object") is not None,
                           "auth": session.authenticated}, f)
            os.rename(base + ".eml.part", base + ".eml")
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, data):
        if credentials is None or not isinstance(data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = (data.login, data.password) == credentials
        return AuthResult(success=ok, handled=False)

    def factory():
        return SMTP(Handler(), data_size_limit=None, tls_context=tls,
                    require_starttls=require_starttls,
                    auth_required=credentials is not None,
                    auth_require_tls=True,
                    authenticator=authenticator if credentials else None,
                    hostname="test.invalid")

    loop = asyncio.new_event_loop()
    sock = listener()
    server = loop.run_until_complete(loop.create_server(factory, sock=sock, ssl=implicit))
    announce(sock.getsockname()[1])
    loop.run_forever()


def serve_threads(handle):
    sock = listener()
    announce(sock.getsockname()[1])
    while True:
        conn, _ = sock.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


def run_silent(out, args):
    held = []

    def handle(conn):
        held.append(conn)
        time.sleep(3600)

    serve_threads(handle)


def read_line(conn, buffered):
    while b"\r\n" not in buffered[0]:
        data = conn.recv(65536)
        if not data:
            return None
        buffered[0] += data
    line, _, rest = buffered[0].partition(b"\r\n")
    buffered[0] = rest
    return line


def smtp_until_data(conn, buffered):
    conn.sendall(b"220 test.invalid ESMTP\r\n")
    while True:
        line = read_line(conn, buffered)
        if line is None:
            return False
        verb = line[:4].upper()
        if verb == b"EHLO":
            conn.sendall(b"250-test.invalid\r\n250-8BITMIME\r\n250 SIZE 0\r\n")
        elif verb == b"DATA":
            conn.sendall(b"354 go ahead\r\n")
            return True
        elif verb == b"QUIT":
            conn.sendall(b"221 bye\r\n")
            return False
        else:
            conn.sendall(b"250 OK\r\n")


def run_drop(out, args):
    def handle(conn):
        buffered = [b""]
        if smtp_until_data(conn, buffered):
            received = len(buffered[0])
            while received < 4096:
                data = conn.recv(4096)
                if not data:
                    break
                received += len(data)
        conn.close()

    serve_threads(handle)


def run_sink(out, args):
    def handle(conn):
        buffered = [b""]
        while smtp_until_data(conn, buffered):
            size = 0
            tail = buffered[0]
            while b"\r\n.\r\n" not in tail:
                data = conn.recv(1 << 20)
                if not data:
                    conn.close()
                    return
                size += len(data)
                tail = tail[-4:] + data
            with open(os.path.join(out, "sink.json.part"), "w") as f:
                json.dump({"bytes": size}, f)
            os.rename(os.path.join(out, "sink.json.part"), os.path.join(out, "sink.json"))
            conn.sendall(b"250 OK\r\n")
            buffered[0] = b""
        conn.close()

    serve_threads(handle)


def main():
    mode, out, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    {"store": run_store, "silent": run_silent, "drop": run_drop, "sink": run_sink}[mode](out, args)


if __name__ == "__main__":
    main()
