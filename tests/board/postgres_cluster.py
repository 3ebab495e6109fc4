# SPDX-License-Identifier: GPL-2.0-or-later
"""A PostgreSQL cluster of its own in a temporary folder, listening on a free loopback port, run as
nobody when this runs as root; for the board's test and its load benchmark."""

import os
import pwd
import shutil
import socket
import subprocess
import tempfile


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PostgresCluster:
    """initdb and pg_ctl from bin_dir; settings are added to postgresql.conf as `key = value`."""

    def __init__(self, bin_dir, folder_prefix, settings):
        self.bin = bin_dir
        self.folder = tempfile.mkdtemp(prefix=folder_prefix)
        self.port = free_port()
        self.prefix = []
        if os.getuid() == 0:
            user = pwd.getpwnam("nobody")
            os.chown(self.folder, user.pw_uid, user.pw_gid)
            self.prefix = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
                           "--clear-groups", "--"]
        self.data = os.path.join(self.folder, "data")
        self.run("initdb", "-D", self.data, "-U", "vorka", "--auth=trust", "-E", "UTF8")
        with open(os.path.join(self.data, "postgresql.conf"), "a") as f:
            f.write("listen_addresses = '127.0.0.1'\nport = %d\nunix_socket_directories = '%s'\n"
                    % (self.port, self.folder))
            f.write("".join("%s = %s\n" % setting for setting in settings.items()))
        self.start()

    def run(self, tool, *args):
        return subprocess.run(self.prefix + [os.path.join(self.bin, tool)] + list(args), check=True,
                              capture_output=True, text=True, cwd=self.folder, timeout=120)

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w", "start")

    def restart(self):
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-m", "fast", "-w",
                 "restart")

    def stop(self):
        self.run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        shutil.rmtree(self.folder, ignore_errors=True)
