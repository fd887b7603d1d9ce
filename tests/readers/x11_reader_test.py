#!/usr/bin/env python3
"""The game's window on the desktop's accessibility bus, as a blind player's
session has it (reader_session.py: a private session bus, the AT-SPI bus,
speech-dispatcher writing to a file, and Orca started before the game), on
the test command's X display.

A real client (libatspi, which pyatspi wraps) checks the tree, the screen's
text, the caret and the events as keys are typed; Orca's spoken words after
each key are checked too, and again with Orca started after the game.
Then the game is started with no session bus at all: it must start, and
leave no bus (or any other process) behind.

    python3 tests/readers/x11_reader_test.py build/bin/dq7

Exit status 0 when every check passed; each check's outcome and what Orca
said for each key are printed. Given the error program too (a program body that
fails at once), the error dialog is read the same way.

    python3 tests/readers/x11_reader_test.py build/bin/dq7 build/bin/error_program
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reader_session as reader_session_module  # noqa: E402
from reader_session import reader_session, _processes_with  # noqa: E402

failures = []


def check(what, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + what + (f": {detail}" if detail else ""), flush=True)
    if not ok:
        failures.append(what)
    return ok


def heard(session, what, words, seconds, mark):
    """Checks that Orca said `words` (in one of its texts) within `seconds`
    after `mark`; everything it said, a second after."""
    try:
        session.wait_for_speech(lambda lines: any(words in line for line in lines), seconds, mark=mark)
        ok = True
    except AssertionError:
        ok = False
    time.sleep(1.0)
    lines = session.since(mark)
    check(what, ok, repr(lines))
    return lines


def play_folder(game, folder):
    """The game and its dialog helper in a folder of their own: the game
    writes its save files beside itself."""
    play = os.path.join(folder, "play")
    os.makedirs(play)
    for name in ("dq7", "dq7-dialog"):
        shutil.copy2(os.path.join(os.path.dirname(game), name), play)
    return os.path.join(play, "dq7")


def window_of(pid, env, seconds=15):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True, timeout=seconds)
    return found.stdout.split()[0] if found.stdout.split() else None


class Client:
    """An assistive client on the session's buses: it listens to the events
    a reader listens to and records them."""

    EVENTS = ["object:text-changed", "object:text-caret-moved", "object:state-changed", "window:activate"]

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.Atspi, self.GLib = Atspi, GLib
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for event in self.EVENTS:
            self.listener.register(event)

    def _heard(self, event):
        data = event.any_data if isinstance(event.any_data, str) else None
        try:
            role = event.source.get_role_name() if event.source else None
        except self.GLib.Error:
            role = None  # from an application that has ended since
        self.events.append((event.type, event.detail1, event.detail2, data, role))

    def pump(self, seconds):
        end = time.monotonic() + seconds
        context = self.GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def wait(self, condition, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(0.05)
            value = condition()
            if value:
                return value
        return condition()

    def application_of(self, pid):
        def find():
            desktop = self.Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() == pid:
                    return child
            return None
        return self.wait(find, 20)

    def text(self, terminal):
        return self.Atspi.Text.get_text(terminal, 0, -1)

    def caret(self, terminal):
        return self.Atspi.Text.get_caret_offset(terminal)

    def has_state(self, obj, state):
        return obj.get_state_set().contains(state)


def row_at(text, offset):
    start = text.rfind("\n", 0, offset) + 1
    end = text.find("\n", offset)
    return text[start:] if end < 0 else text[start:end]


def reader_checks(game, error_program):
    folder = tempfile.mkdtemp(prefix="dq7-reader-")
    executable = play_folder(game, folder)
    with reader_session(display=os.environ["DISPLAY"], folder=os.path.join(folder, "session")) as session:
        # This client joins the session's buses, as the game does.
        os.environ.update(session.env)
        client = Client()
        Atspi = client.Atspi
        heard_from = session.mark()
        errors = open(os.path.join(folder, "game.err"), "w+")
        process = subprocess.Popen([executable], cwd=os.path.dirname(executable), env=session.env, stderr=errors)
        try:
            app = client.application_of(process.pid)
            if not check("the game is an application on the accessibility bus", app is not None):
                return
            window = window_of(process.pid, session.env)
            title = subprocess.run(["xdotool", "getwindowname", window], env=session.env, capture_output=True,
                                   text=True).stdout.strip()
            frame = app.get_child_at_index(0) if app.get_child_count() == 1 else None
            check("the application's one child is a frame named as the window",
                  frame is not None and frame.get_role() == Atspi.Role.FRAME and frame.get_name() == title,
                  f"{frame and frame.get_role_name()!r} {frame and frame.get_name()!r}, window {title!r}")
            terminal = frame.get_child_at_index(0) if frame and frame.get_child_count() == 1 else None
            if not check("the frame's one child is a terminal",
                         terminal is not None and terminal.get_role() == Atspi.Role.TERMINAL):
                return
            check("each object knows its index in its parent",
                  frame.get_index_in_parent() == 0 and terminal.get_index_in_parent() == 0,
                  f"frame {frame.get_index_in_parent()}, terminal {terminal.get_index_in_parent()}")

            client.events.clear()
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=session.env, check=True)
            focused = client.wait(lambda: client.has_state(frame, Atspi.StateType.ACTIVE) and
                                  client.has_state(terminal, Atspi.StateType.FOCUSED))
            check("with the input focus the frame is active and the terminal focused", focused)
            kinds = [(kind, role) for kind, _, _, _, role in client.events]
            check("the focus is told: window:activate from the frame, the terminal's focused state",
                  ("window:activate", "frame") in kinds and ("object:state-changed:focused", "terminal") in kinds,
                  repr(kinds))
            lines = heard(session, "Orca says the window's name as it takes the focus", title, 15, heard_from)
            print(f"heard  focus: {lines!r}")

            screen = client.wait(lambda: "1 - load save play data" in client.text(terminal))
            text = client.text(terminal)
            check("the terminal's text is the title screen", screen, repr(text[:120]))
            caret = client.caret(terminal)
            check("the caret is at the text cursor, the row below the menu",
                  text[:caret].endswith("2 - new save play data\n"), f"caret {caret} after {text[:caret][-30:]!r}")
            check("offsets count characters, rows end with line ends",
                  client.Atspi.Text.get_character_count(terminal) == len(text) and text.count("\n") == 24,
                  f"{client.Atspi.Text.get_character_count(terminal)} characters, {text.count(chr(10))} line ends")

            # Each key: what the client must see, and what Orca must say.
            def typed(char):
                return lambda before, after, inserts, deletes: (
                    (char, before) in inserts and client.caret(terminal) == before + 1)

            def prompt(words):
                return lambda before, after, inserts, deletes: any(
                    words in data and offset + len(data) == client.caret(terminal) for data, offset in inserts)

            def erased(char):
                return lambda before, after, inserts, deletes: (
                    (char, before - 1) in deletes and client.caret(terminal) == before - 1)

            def unchanged(before, after, inserts, deletes):
                return not inserts and not deletes and client.caret(terminal) == before

            def rows(*texts):
                return lambda before, after, inserts, deletes: all(
                    any(data.strip() == row for data, _ in inserts) for row in texts)

            steps = [
                # key, what the client sees, what Orca says, the caret's row afterwards
                ("1", "the next prompt inserted, ending at the caret", prompt("enter file name?"),
                 "enter file name?", "enter file name? "),
                ("a", "the typed character inserted at the caret", typed("a"), "a", "enter file name? a"),
                ("b", "the typed character inserted at the caret", typed("b"), "b", "enter file name? ab"),
                ("BackSpace", "the erased character deleted before the caret", erased("b"), "b",
                 "enter file name? a"),
                ("KP_Home", "Orca's previous-line key is Orca's: the screen stays", unchanged,
                 "2 - new save play data", "enter file name? a"),
                ("Return", "the next screen's rows inserted whole", rows("bet how much? or a = ALL h = 1/2 t = 1/3 "
                                                                         "f = 1/4 e = 1/8 s = 1/16",
                                                                         "total cash: 0 $"),
                 "total cash: 0 $", None),
            ]
            for key, seen, client_check, spoken, caret_row in steps:
                client.pump(0.3)
                client.events.clear()
                before = client.caret(terminal)
                mark = session.mark()
                subprocess.run(["xdotool", "key", key], env=session.env, check=True)

                def changes():
                    inserts = [(data, d1) for kind, d1, _, data, _ in client.events
                               if kind == "object:text-changed:insert"]
                    deletes = [(data, d1) for kind, d1, _, data, _ in client.events
                               if kind == "object:text-changed:delete"]
                    return inserts, deletes

                if client_check is unchanged:
                    client.pump(1.5)
                    ok = unchanged(before, None, *changes())
                else:
                    ok = client.wait(lambda: client_check(before, None, *changes()), 10)
                check(f"{key}: {seen}", ok, repr(client.events))
                if caret_row is not None:
                    text = client.text(terminal)
                    check(f"{key}: the caret's row reads {caret_row!r}",
                          row_at(text, client.caret(terminal)) == caret_row,
                          repr(row_at(text, client.caret(terminal))))
                lines = heard(session, f"{key}: Orca says {spoken!r}", spoken, 10, mark)
                print(f"heard  {key}: {lines!r}", flush=True)
                if key in ("a", "b"):
                    check(f"{key}: Orca echoes the key once", sum(line.strip() == key for line in lines) == 1,
                          repr(lines))
        finally:
            check("the game is still running after the keys", process.poll() is None, f"status {process.poll()}")
            process.kill()
            process.wait()
            errors.seek(0)
            report = errors.read()
            # A sanitizer build reports what it finds on standard error.
            check("the game reported no error", "Sanitizer" not in report and "runtime error" not in report,
                  report[-2000:])
        if error_program:
            dialog_checks(error_program, session, client)
        late_reader_checks(executable, session)
    shutil.rmtree(folder, ignore_errors=True)


def late_reader_checks(executable, session):
    """A reader that starts after the game, while the game's window has the
    focus: what the game told before it listened is told again, and it
    hears the game's changes from then on."""
    for name, child in session.children:
        if name == "orca":
            child.terminate()
            child.wait(10)
    process = subprocess.Popen([executable], cwd=os.path.dirname(executable), env=session.env)
    try:
        window = window_of(process.pid, session.env)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=session.env, check=True)
        time.sleep(1)
        mark = session.mark()
        orca = subprocess.Popen([reader_session_module.ORCA_PYTHON, "-c", reader_session_module.ORCA_START,
                                 os.path.join(session.folder, "orca")], env=session.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.children.append(("orca", orca))
        heard(session, "a reader started after the game hears the focused window", "Untitled frame", 30, mark)
        mark = session.mark()
        subprocess.run(["xdotool", "key", "1"], env=session.env, check=True)
        heard(session, "then it hears the next prompt after a key", "enter file name?", 10, mark)
        print(f"heard  late reader, 1: {session.since(mark)!r}", flush=True)
    finally:
        process.kill()
        process.wait()


def dialog_checks(error_program, session, client):
    """The error dialog (drawn by the dialog helper with Xlib alone) as a
    reader has it: a dialog named with its caption, the text as a label,
    the buttons, the focus on the default one; Orca says all of it."""
    Atspi = client.Atspi
    mark = session.mark()
    process = subprocess.Popen([error_program], env=session.env, stdout=subprocess.DEVNULL)
    try:
        def dialog_app():
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_child_count() == 1 and \
                        child.get_child_at_index(0).get_role() == Atspi.Role.DIALOG:
                    return child
            return None
        app = client.wait(dialog_app, 20)
        if not check("the error dialog is on the accessibility bus as a dialog", app is not None):
            return
        box = app.get_child_at_index(0)
        parts = [box.get_child_at_index(index) for index in range(box.get_child_count())]
        labels = [part.get_name() for part in parts if part.get_role() == Atspi.Role.LABEL]
        buttons = [part for part in parts if part.get_role() == Atspi.Role.PUSH_BUTTON]
        check("the dialog is named with its caption", box.get_name() == "Unhandled Error #53", repr(box.get_name()))
        check("its text is a label", any("File not found" in label for label in labels), repr(labels))
        check("its buttons are push buttons, the focus on the default one",
              [button.get_name() for button in buttons] == ["Yes", "No"] and
              client.has_state(buttons[0], Atspi.StateType.FOCUSED) and
              not client.has_state(buttons[1], Atspi.StateType.FOCUSED),
              repr([(button.get_name(), client.has_state(button, Atspi.StateType.FOCUSED)) for button in buttons]))
        try:
            lines = session.wait_for_speech(lambda lines: any("Yes push button" in line for line in lines), 15,
                                            mark=mark)
            client.pump(1.0)
            lines = session.since(mark)
        except AssertionError:
            lines = session.since(mark)
        spoken = "\n".join(lines)
        check("Orca says the dialog's caption, text and default button",
              all(part in spoken for part in ("Unhandled Error #53", "File not found", "Yes push button")),
              repr(lines))
        print(f"heard  error dialog: {lines!r}", flush=True)
    finally:
        process.kill()
        process.wait()


def no_bus_checks(game):
    """Without a session bus the game starts as fast as ever and starts no
    bus of its own: nothing of it stays once it ends."""
    folder = tempfile.mkdtemp(prefix="dq7-no-bus-")
    executable = play_folder(game, folder)
    token = f"no-bus-{os.getpid()}"
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("DBUS_", "AT_SPI", "XDG_RUNTIME_DIR"))}
    env["DQ7_READER_SESSION"] = token
    process = subprocess.Popen([executable], cwd=os.path.dirname(executable), env=env)
    try:
        window = window_of(process.pid, env)
        check("without a session bus the game opens its window", window is not None)
        time.sleep(2)
        others = [pid for pid in _processes_with(token) if pid != process.pid]
        check("without a session bus the game starts no other process", not others, repr(others))
    finally:
        process.kill()
        process.wait()
    time.sleep(0.5)
    left = _processes_with(token)
    check("nothing of the game stays after it ends", not left, repr(left))
    shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) not in (2, 3) or "DISPLAY" not in os.environ:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    error_program = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None
    reader_checks(game, error_program)
    no_bus_checks(game)
    print(f"{len(failures)} check(s) failed" if failures else "every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
