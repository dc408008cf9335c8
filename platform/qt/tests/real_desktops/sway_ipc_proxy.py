#!/usr/bin/python3
"""sway's command socket as one client sees it, with its placing of a window held or failed.

  sway_ipc_proxy.py LISTEN SWAYSOCK CONTROL

Passes every request on LISTEN to sway's socket SWAYSOCK and the answer back. A command that
centres a window on the pointer ("move position cursor") goes as the file CONTROL says, read
at each such command: "hold MS" passes it MS milliseconds late, "drop" closes the connection
without passing it, anything else passes it at once. Other requests always pass at once.
"""

import os
import socket
import struct
import sys
import threading
import time

HEADER = struct.Struct("=6sII")


def read_exactly(connection, size):
    data = b""
    while len(data) < size:
        part = connection.recv(size - len(data))
        if not part:
            raise EOFError
        data += part
    return data


def read_message(connection):
    magic, length, kind = HEADER.unpack(read_exactly(connection, HEADER.size))
    return HEADER.pack(magic, length, kind) + read_exactly(connection, length)


def control(path):
    try:
        with open(path) as file:
            return file.read().split()
    except OSError:
        return []


def serve(client, sway_path, control_path):
    with client:
        try:
            while True:
                request = read_message(client)
                if b"move position cursor" in request:
                    words = control(control_path)
                    if words[:1] == ["drop"]:
                        return
                    if words[:1] == ["hold"]:
                        time.sleep(int(words[1]) / 1000)
                with socket.socket(socket.AF_UNIX) as sway:
                    sway.connect(sway_path)
                    sway.sendall(request)
                    client.sendall(read_message(sway))
        except (EOFError, OSError):
            return


def main():
    listen_path, sway_path, control_path = sys.argv[1:4]
    if os.path.exists(listen_path):
        os.unlink(listen_path)
    with socket.socket(socket.AF_UNIX) as listener:
        listener.bind(listen_path)
        listener.listen(16)
        while True:
            client, _ = listener.accept()
            threading.Thread(
                target=serve, args=(client, sway_path, control_path), daemon=True
            ).start()


if __name__ == "__main__":
    main()
