#!/usr/bin/env python3
"""A blind player's desktop session for the tests, on a given X display.

It starts, in this order and all private to one folder:
  - a session bus (dbus-daemon), so nothing of the machine's own is used;
  - the accessibility bus (at-spi-bus-launcher, which owns org.a11y.Bus on
    the session bus, starts the AT-SPI bus and sets AT_SPI_BUS on the
    display's root window);
  - speech-dispatcher, whose one output module appends every text it is
    given to `spoken.txt`, a line each (no audio);
  - Orca, with a settings folder of its own, started before any
    application as a player's reader is.

Orca's launcher (/usr/bin/orca) renames its process "orca" and refuses to
start when another process of the user has that name, which another test or
a player's own reader on the same machine may well have. The session runs
Orca's module in a process that keeps its python3 name, so it neither
trips on nor trips up another Orca.

Every process carries the session's token in its environment (so does
whatever the test starts with `session.env`); stop() ends them all (the
process group first, then any that left it, found by the token) and says
which, if any, would not end.

Used from Python:

    with reader_session(display=":5", folder="/tmp/x") as session:
        subprocess.Popen(["chromium", ...], env=session.env)
        session.wait_for_speech(lambda lines: "Records" in "\\n".join(lines))

or from any other language through its command line, which starts the
session, prints one JSON line ({"env": {...}, "spoken": path}) and keeps
it until its standard input ends or it is sent SIGTERM:

    python3 tests/readers/reader_session.py --display :5 --folder /tmp/x
"""

import argparse
import json
import os
import secrets
import signal
import subprocess
import sys
import textwrap
import time

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Orca is a module of the system's Python, which may not be the python3
# first on the PATH.
ORCA_PYTHON = "/usr/bin/python3"

# Orca's own start, as its launcher does it but without the check for other
# processes named orca (see above). argv[1] is the settings folder, argv[2]
# (when given) a file for Orca's debugging output.
ORCA_START = textwrap.dedent("""\
    import sys
    from orca import debug, orca
    if len(sys.argv) > 2:
        debug.debugLevel = debug.LEVEL_ALL
        debug.eventDebugLevel = debug.LEVEL_ALL
        debug.debugFile = open(sys.argv[2], "w")
    manager = orca.getSettingsManager()
    manager.activate(sys.argv[1], {})
    sys.path.insert(0, manager.getPrefsDir())
    sys.exit(orca.main())
    """)


def _speechd_config(folder, spoken):
    """speech-dispatcher's configuration folder: one module, the recorder."""
    config = os.path.join(folder, "speechd")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    os.makedirs(os.path.join(folder, "speechd-log"), exist_ok=True)
    with open(os.path.join(config, "speechd.conf"), "w") as out:
        out.write(textwrap.dedent(f"""\
            CommunicationMethod "unix_socket"
            SocketPath "default"
            DisableAutoSpawn
            Timeout 0
            LogLevel 3
            LogDir "{folder}/speechd-log"
            AddModule "recorder" "sd_generic" "recorder.conf"
            DefaultModule recorder
            DefaultLanguage "en"
            AudioOutputMethod "alsa"
            AudioALSADevice "null"
            """))
    # The generic module runs its command through the shell with $DATA in
    # single quotes (it escapes the text's own). Its one delimiter is a
    # control character no text holds (it takes none at all as a missing
    # value): a text is written whole, as the reader sent it, not cut at
    # its punctuation. The module wants a sound device even though it
    # never plays: ALSA's null device.
    with open(os.path.join(config, "modules", "recorder.conf"), "w") as out:
        out.write(textwrap.dedent(f"""\
            GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
            GenericDelimiters "\x1f"
            GenericMaxChunkLength 100000
            GenericLanguage "en" "en" "utf-8"
            AddVoice "en" "MALE1" "recorder"
            DefaultVoice "recorder"
            """))
    return config


def _orca_settings(folder):
    """Orca's settings folder: empty, so that Orca writes its defaults there
    (speech through speech-dispatcher) and reads no player's settings."""
    prefs = os.path.join(folder, "orca")
    os.makedirs(prefs, exist_ok=True)
    return prefs


def _processes_with(token):
    """The ids of the processes whose environment holds the token."""
    needle = f"DQ7_READER_SESSION={token}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as env:
                if needle in env.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return [pid for pid in found if pid != os.getpid()]


class ReaderSession:
    def __init__(self, display, folder, orca_debug=False):
        self.display = display
        self.folder = os.path.abspath(folder)
        self.orca_debug = orca_debug
        self.token = secrets.token_hex(8)
        self.spoken = os.path.join(self.folder, "spoken.txt")
        self.children = []  # (name, Popen), in start order
        self.env = None

    # The environment of every process of the session, and of what the
    # test starts in it.
    def _environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI", "XDG_", "SPEECHD_", "WAYLAND", "NO_AT_BRIDGE"))}
        runtime = os.path.join(self.folder, "runtime")
        home = os.path.join(self.folder, "home")
        for place in (runtime, home):
            os.makedirs(place, mode=0o700, exist_ok=True)
        env.update({
            "DISPLAY": self.display,
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_SESSION_TYPE": "x11",
            "GSETTINGS_BACKEND": "memory",
            "GTK_A11Y": "atspi",
            "LANG": "C.UTF-8",
            "DQ7_READER_SESSION": self.token,
        })
        return env

    def _start(self, name, argv, **kwargs):
        child = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                 process_group=self.group or 0, **kwargs)
        if self.group is None:
            self.group = child.pid
        self.children.append((name, child))
        return child

    def start(self):
        os.makedirs(self.folder, exist_ok=True)
        open(self.spoken, "w").close()
        self.env = self._environment()
        self.group = None
        log = open(os.path.join(self.folder, "session.log"), "ab")
        try:
            bus = self._start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                              "--print-address=1"], stdout=subprocess.PIPE, stderr=log)
            address = bus.stdout.readline().decode().strip()
            if not address:
                raise RuntimeError("the session bus gave no address")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address

            self._start("at-spi-bus-launcher", [AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                        stdout=log, stderr=log)
            self._wait_for(lambda: self._bus_has("org.a11y.Bus"), "the accessibility bus")
            self._wait_for(self._a11y_address, "the accessibility bus's address")

            config = _speechd_config(self.folder, self.spoken)
            self._start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                              "--config-dir", config], stdout=log, stderr=log)
            socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
            self._wait_for(lambda: os.path.exists(socket), "speech-dispatcher's socket")

            argv = [ORCA_PYTHON, "-c", ORCA_START, _orca_settings(self.folder)]
            if self.orca_debug:
                argv.append(os.path.join(self.folder, "orca-debug.txt"))
            self._start("orca", argv, stdout=log, stderr=log)
            # Orca is ready when it says so (its start message).
            self._wait_for(lambda: self.lines(), "Orca's first words", 30)
            # What a desktop's settings daemon sets when its screen reader
            # is on, and what makes the browsers turn on their own
            # accessibility.
            self._set_status("IsEnabled")
            self._set_status("ScreenReaderEnabled")
        except BaseException:
            self.stop()
            raise
        return self

    def _wait_for(self, check, what, seconds=15):
        end = time.monotonic() + seconds
        while not check():
            for name, child in self.children:
                if child.poll() is not None:
                    raise RuntimeError(f"{name} ended ({child.returncode}) before {what} was ready; "
                                       f"see {self.folder}/session.log")
            if time.monotonic() > end:
                raise RuntimeError(f"{what} not ready within {seconds} s; see {self.folder}/session.log")
            time.sleep(0.1)

    def _bus_has(self, name):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                 f"string:{name}"], env=self.env, capture_output=True, text=True)
        return result.returncode == 0 and "boolean true" in result.stdout

    def _a11y_address(self):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                env=self.env, capture_output=True, text=True)
        if result.returncode != 0 or 'string "' not in result.stdout:
            return None
        return result.stdout.split('string "', 1)[1].split('"', 1)[0]

    def _set_status(self, name):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", f"string:{name}", "variant:boolean:true"],
                       env=self.env, capture_output=True, check=True)

    def lines(self):
        """Every text spoken so far, one a line, in order."""
        with open(self.spoken, encoding="utf-8", errors="replace") as spoken:
            return spoken.read().splitlines()

    def mark(self):
        """The number of texts spoken so far: give it to since()."""
        return len(self.lines())

    def since(self, mark):
        return self.lines()[mark:]

    def wait_for_speech(self, check, seconds=15, mark=0):
        """Waits until check(the lines spoken since mark) is true; those lines."""
        end = time.monotonic() + seconds
        while True:
            lines = self.since(mark)
            if check(lines):
                return lines
            if time.monotonic() > end:
                raise AssertionError(f"not heard within {seconds} s; heard: {lines!r}")
            time.sleep(0.1)

    def stop(self):
        """Ends every process of the session; the names of those that
        would not end (none, normally)."""
        # Orca first, so that it does not speak of the others going.
        for name, child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait(5)
        if self.group is not None:
            try:
                os.killpg(self.group, signal.SIGTERM)
            except ProcessLookupError:
                pass
        # What the buses started for themselves (the accessibility bus's own
        # daemon, the registry, anything activated) may have left the group.
        end = time.monotonic() + 5
        left = _processes_with(self.token)
        while left and time.monotonic() < end:
            for pid in left:
                try:
                    os.kill(pid, signal.SIGTERM if time.monotonic() < end - 2 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.2)
            left = _processes_with(self.token)
        for _, child in self.children:
            if child.stdout:
                child.stdout.close()
        self.children = []
        return [self._name_of(pid) for pid in left]

    @staticmethod
    def _name_of(pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                return f"{comm.read().strip()} ({pid})"
        except OSError:
            return str(pid)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        left = self.stop()
        if left:
            raise RuntimeError(f"the reader session left processes behind: {', '.join(left)}")


def reader_session(display, folder, **kwargs):
    return ReaderSession(display, folder, **kwargs)


def main():
    parser = argparse.ArgumentParser(description="Runs a private Orca session on an X display until "
                                     "standard input ends or SIGTERM.")
    parser.add_argument("--display", default=os.environ.get("DISPLAY"), required="DISPLAY" not in os.environ)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--orca-debug", action="store_true", help="Orca's debugging output into FOLDER/orca-debug.txt")
    args = parser.parse_args()
    session = ReaderSession(args.display, args.folder, orca_debug=args.orca_debug)

    def ask_to_stop(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, ask_to_stop)
    try:
        session.start()
    except Exception as error:
        print(json.dumps({"error": str(error)}), flush=True)
        return 1
    print(json.dumps({"env": session.env, "spoken": session.spoken}), flush=True)
    try:
        while sys.stdin.read(1) != "":
            pass
    except (KeyboardInterrupt, OSError):
        pass
    left = session.stop()
    if left:
        print(json.dumps({"left": left}), flush=True)
        return 1
    print(json.dumps({"stopped": True}), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
