#!/usr/bin/env python3
"""A WebSocket server on 127.0.0.1 that answers each binary message in upper case.

usage: websocket_echo.py PORT_FILE [DELAY_SECONDS]

Listens on a free port of 127.0.0.1, writes the port to PORT_FILE, and serves
one connection at a time until killed. It waits DELAY_SECONDS before it
answers the handshake, so a client's connect has to wait for it. Only what
the page test needs: unfragmented frames of up to 64 KB from the client.
"""
import base64
import hashlib
import socket
import sys
import time

GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def read_exact(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def handshake(connection, delay):
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = connection.recv(4096)
        if not chunk or len(request) > 16384:
            raise EOFError
        request += chunk
    headers = {}
    for line in request.decode("latin-1").split("\r\n")[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers[name.strip().lower()] = value.strip()
    accept = base64.b64encode(hashlib.sha1((headers["sec-websocket-key"] + GUID).encode()).digest()).decode()
    time.sleep(delay)
    reply = ("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Accept: %s\r\n" % accept)
    if "binary" in headers.get("sec-websocket-protocol", ""):
        reply += "Sec-WebSocket-Protocol: binary\r\n"
    connection.sendall((reply + "\r\n").encode())


def serve(connection, delay):
    handshake(connection, delay)
    while True:
        first, second = read_exact(connection, 2)
        opcode, length = first & 0x0F, second & 0x7F
        if length == 126:
            length = int.from_bytes(read_exact(connection, 2), "big")
        elif length == 127:
            return
        mask = read_exact(connection, 4) if second & 0x80 else b"\0\0\0\0"
        payload = bytes(b ^ mask[i % 4] for i, b in enumerate(read_exact(connection, length)))
        if opcode == 8:
            return
        if opcode in (1, 2):
            answer = payload.upper()
            header = bytes([0x82, len(answer)]) if len(answer) < 126 else bytes([0x82, 126]) + len(answer).to_bytes(2, "big")
            connection.sendall(header + answer)


def main():
    port_file = sys.argv[1]
    delay = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    with open(port_file, "w") as out:
        out.write("%d\n" % listener.getsockname()[1])
    while True:
        connection, _ = listener.accept()
        try:
            serve(connection, delay)
        except (EOFError, OSError, KeyError):
            pass
        finally:
            connection.close()


if __name__ == "__main__":
    main()
