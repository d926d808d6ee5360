#!/usr/bin/env python3
"""Tries the Windows build of the window the way a user would, under Wine on
an X display (run it inside xvfb-run), in a Wine prefix of its own:

  window_under_wine.py --wine WINE --version VERSION [--zip ZIP] [--setup SETUP]
                       [--shots FOLDER] [--quick]

With --zip: the portable program starts, shows its controls, generates a
password with the operating system's source on a key press and puts it on
the X clipboard, shows its About box, and its Close writes Korimbo.ini.
With --setup: the installer installs silently, the Start menu's shortcut
starts the installed window in %APPDATA%\\Korimbo, a password is made with
the mouse, and the settings are saved there; the silent uninstaller leaves
them. --quick only starts the window and closes it (the 64-bit build).
Screenshots of what it saw go to --shots.
"""

import argparse
import math
import os
import shutil
import string
import subprocess
import sys
import tempfile
import time
import zipfile

WAIT = 60  # seconds for a window to appear; Wine's first start is slow

# The keys a save writes, in the order it writes them, each after the ones
# before it (other keys may stand between them).
SAVED_KEYS = [
    ("Korimbo", "Version"), ("Korimbo", "MajorVersion"), ("Korimbo", "MinorVersion"),
    ("Korimbo", "ReleaseVersion"), ("Korimbo", "BuildVersion"), ("Korimbo", "BETAVersion"),
    ("Options", "CopyToClipboard"), ("Options", "WarnCopiedToClipboard"),
    ("Options", "NoStartEndInSpace"),
    ("CharacterSets", "UseUppercase"), ("CharacterSets", "UseLowercase"),
    ("CharacterSets", "UseNumbers"), ("CharacterSets", "UsePunctuation"),
    ("CharacterSets", "UseSpace"), ("CharacterSets", "PunctuationSet"),
    ("CharacterSets", "ForceCharFromEachSelectedCharSet"),
    ("CharacterSets", "ForceCharFromEachSelectedCharSetNotSpace"),
    ("RNG", "UseRNG"),
    ("Generate", "PasswordLength"), ("Generate", "PasswordStrength"),
    ("Generate", "TargetPasswordByLength"),
]

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(*command, **options):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True, **options).stdout


class Wine:
    def __init__(self, wine, prefix):
        self.wine = wine
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                        # No Mono or Gecko to offer, no menu entries made.
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        self.prefix = prefix

    def start(self, *arguments, cwd=None):
        return subprocess.Popen([self.wine, *arguments], cwd=cwd, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def call(self, *arguments, cwd=None, timeout=300):
        return subprocess.run([self.wine, *arguments], cwd=cwd, env=self.env, timeout=timeout,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

    def user_folder(self, name):
        users = os.path.join(self.prefix, "drive_c", "users")
        user = next(entry for entry in os.listdir(users) if entry != "Public")
        return os.path.join(users, user, name)

    def prepare(self):
        """Makes the prefix and keeps its server running, so that each
        program starts in half a second; it ends a minute after the last one. A fresh prefix lacks Tahoma, the
        font of the dialogs: Wine's own fonts go in."""
        server = os.path.join(os.path.dirname(shutil.which("wine64") or "/usr/bin/wine64"), "wineserver")
        if not os.path.exists(server):
            server = "/usr/lib/wine/wineserver"
        self.server = server
        # The prefix first: a server started before it exists leaves it unmade.
        self.call("wineboot", "-i")
        subprocess.run([server, "-w"], env=self.env)
        subprocess.run([server, "-p60"], env=self.env, check=True)
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        for font in os.listdir("/usr/share/wine/fonts"):
            shutil.copy(os.path.join("/usr/share/wine/fonts", font), fonts)

    def stop(self):
        subprocess.run([self.server, "-k"], env=self.env)
        subprocess.run([self.server, "-w"], env=self.env)


def windows(name):
    # Windows that vanish during the search make xdotool complain: no matter.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
    return set(found)


def wait_window(name, besides=frozenset(), timeout=WAIT):
    """The id of a visible window with a title matching name that is not
    among besides, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        new = windows(name) - set(besides)
        if new:
            time.sleep(0.3)  # let it draw
            return new.pop()
        time.sleep(0.1)
    return None


def wait_gone(window, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if window not in windows("."):
            return True
        time.sleep(0.1)
    return False


def geometry(window):
    values = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot(window, path):
    """The window's picture once it has stopped changing: a window is
    mapped before Wine has drawn it, and until then the grab shows what lies
    beneath."""
    last = None
    for _ in range(20):
        run("import", "-window", window, path)
        signature = run("identify", "-format", "%#", path)
        if signature == last:
            break
        last = signature
        time.sleep(0.25)
    width, height, deviation = run("identify", "-format", "%w %h %[fx:standard_deviation]", path).split()
    return int(width), int(height), float(deviation)


def top_colour(path, x, y, width, height):
    histogram = run("convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    "-format", "%c", "histogram:info:-")
    counts = [(int(line.split(":")[0]), line.split("#")[1][:6]) for line in histogram.splitlines() if "#" in line]
    return max(counts)[1]


def key(window, *keys):
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", "--clearmodifiers", *keys)


def clipboard():
    """The X clipboard's text, waited for: Wine offers it to X a moment
    after the program has set it."""
    deadline = time.monotonic() + 10
    while True:
        try:
            # xclip waits for the owner's answer, which may never come.
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=3)
            text = result.stdout
        except subprocess.TimeoutExpired:
            text = b""
        if text or time.monotonic() > deadline:
            return text.decode("latin-1")
        time.sleep(0.2)


def answer_notices(window, shots, label, first_wait=3):
    """Answers the message boxes titled Korimbo that come over the window one
    after the other (a password that ends in a space is told of before the
    copy is), keeping a picture of each; returns how many came."""
    count = 0
    while True:
        notice = wait_window("^Korimbo$", {window}, timeout=first_wait if count == 0 else 3)
        if notice is None:
            return count
        count += 1
        screenshot(notice, os.path.join(shots, f"{label}-notice-{count}.png"))
        key(notice, "Return")
        wait_gone(notice, timeout=10)


def dismiss_notices(window):
    answer_notices(window, tempfile.gettempdir(), "left", first_wait=1)


def read_ini(path):
    entries, section = [], None
    with open(path, "rb") as ini:
        for line in ini.read().decode("latin-1").splitlines():
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
            elif "=" in line:
                name, value = line.split("=", 1)
                entries.append((section, name, value))
    return entries


def check_saved(path, expected_values, version, created):
    """created: the program made the file, so the sections too come in the
    order of a save; in a file that was there before, they keep its order."""
    if not check(os.path.exists(path), f"Close saved {path}"):
        return
    entries = read_ini(path)
    keys = [(section, name) for section, name, _ in entries]
    in_order = True
    for group in [SAVED_KEYS] if created else [[k for k in SAVED_KEYS if k[0] == s] for s in dict(SAVED_KEYS)]:
        position = 0
        for wanted in group:
            try:
                position = keys.index(wanted, position) + 1
            except ValueError:
                in_order = False
                print(f"      {wanted} missing or out of order")
    check(in_order, "the settings file holds the saved keys in their order"
          + ("" if created else " within each section"))
    values = {(section, name): value for section, name, value in entries}
    numbers = version.split(".")
    expected = {("Korimbo", "Version"): f"{numbers[0]}.{int(numbers[1]):02}.{int(numbers[2]):02}.{int(numbers[3]):04}",
                ("Korimbo", "MajorVersion"): str(int(numbers[0])), ("Korimbo", "BuildVersion"): str(int(numbers[3])),
                ("Korimbo", "BETAVersion"): "-1", **expected_values}
    for wanted, value in expected.items():
        check(values.get(wanted) == value, f"{wanted[0]}/{wanted[1]} is {value!r} (found {values.get(wanted)!r})")


def check_password(password, what):
    # The defaults: 128 bits over upper and lower case, digits, the 32
    # punctuation characters and the space, 95 characters.
    length = math.ceil(128 / math.log2(95))
    allowed = set(string.ascii_letters + string.digits + string.punctuation + " ")
    check(len(password) == length and set(password) <= allowed,
          f"{what}: {length} characters of the default sets (got {len(password)})")


def main_window(wine, program, cwd, shots, label, besides=frozenset()):
    process = wine.start(program, cwd=cwd)
    window = wait_window("^Korimbo$", besides)
    if not check(window is not None, f"{label}: the window titled Korimbo appears"):
        process.kill()
        return process, None
    width, height, deviation = screenshot(window, os.path.join(shots, f"{label}-main.png"))
    # The designed form is 302 x 529, grown with the platform's font.
    check(302 <= width <= 700 and 529 <= height <= 1200 and deviation > 0.05,
          f"{label}: the window is {width} x {height} and drawn (spread {deviation:.2f})")
    return process, window


def close_window(window):
    """Alt+F4 to the window, sent again while the window stays: under load a
    key can reach Wine before the activated window has the keyboard there,
    and is lost. True once the window is gone."""
    for _ in range(4):
        key(window, "alt+F4")
        if wait_gone(window, timeout=WAIT / 4):
            return True
    return False


def close(process, window, label):
    dismiss_notices(window)
    close_window(window)
    try:
        process.wait(timeout=WAIT)
        check(True, f"{label}: Close ends the program")
    except subprocess.TimeoutExpired:
        check(False, f"{label}: Close ends the program")
        process.kill()


def portable(wine, zip_path, shots, version):
    folder = tempfile.mkdtemp(prefix="korimbo-portable-")
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    [top] = os.listdir(folder)
    folder = os.path.join(folder, top)
    check(sorted(os.listdir(folder)) == ["Korimbo.exe", "LICENSE.txt", "README.txt", "WORDLISTS.txt", "korimbo-cli.exe"],
          "the zip holds the programs, README, LICENSE and the word lists' attribution")
    with open(os.path.join(folder, "Korimbo.ini"), "wb") as ini:
        ini.write(b"[Options]\r\nCopyToClipboard=1\r\n[RNG]\r\nUseRNG=1\r\n")
    process, window = main_window(wine, "Korimbo.exe", folder, shots, "portable")
    if window is None:
        return
    started = time.monotonic()
    key(window, "alt+g")
    if check(answer_notices(window, shots, "portable", first_wait=WAIT) > 0,
             "Alt+G generates a password and says it is on the clipboard"):
        check_password(clipboard(), "the X clipboard through Wine")
    print(f"      generated and copied in {time.monotonic() - started:.1f} s")
    screenshot(window, os.path.join(shots, "portable-password.png"))

    key(window, "alt+o")
    options = wait_window("^Options$")
    if check(options is not None, "Alt+O opens the options dialog"):
        screenshot(options, os.path.join(shots, "portable-options.png"))
        key(options, "Escape")
        wait_gone(options)

    key(window, "alt+a")
    about = wait_window("^About Korimbo$")
    if check(about is not None, "Alt+A opens the About box"):
        width, height, deviation = screenshot(about, os.path.join(shots, "portable-about.png"))
        check(deviation > 0.05, f"the About box is drawn ({width} x {height})")
        key(about, "Return")
        wait_gone(about)

    close(process, window, "portable")
    check_saved(os.path.join(folder, "Korimbo.ini"), {("RNG", "UseRNG"): "1", ("Options", "CopyToClipboard"): "1"},
                version, created=False)


def collect(dialog, shots):
    """Moves the pointer over the mouse dialog's area until the area changes
    colour, the sign that enough is in; True when it did in time."""
    x, y, width, height = geometry(dialog)
    # The area lies across the dialog's upper part (8, 44, 586 x 251 of 602 x 400).
    left, top = x + width * 0.05, y + height * 0.15
    span_x, span_y = width * 0.9, height * 0.55
    shot = os.path.join(shots, "installed-mouse.png")
    step = 0
    blank = None  # the area's colour before enough is in
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        for _ in range(40):
            step += 1
            px = left + span_x * (0.5 + 0.45 * math.sin(step * 0.37) * math.cos(step * 0.05))
            py = top + span_y * (0.5 + 0.45 * math.sin(step * 0.23 + 1))
            run("xdotool", "mousemove", str(int(px)), str(int(py)))
            time.sleep(0.05)
        screenshot(dialog, shot)
        area = top_colour(shot, int(width * 0.2), int(height * 0.25), int(width * 0.6), int(height * 0.3))
        blank = blank or area
        if area != blank:
            return True
    return False


def mouse_password(wine, window, shots):
    """Generates with the mouse. A password that breaks the every-set rule
    (about one in ten at the defaults) is asked about, "Try again?", and the
    answer Yes opens the dialog for another round: rounds go on until a
    password is kept."""
    key(window, "alt+g")
    dialog = wait_window("^Random Data Generation$")
    if not check(dialog is not None, "Alt+G opens the mouse dialog"):
        return
    for round_ in range(1, 9):
        if not check(collect(dialog, shots), "moving the mouse over the area collects enough: the area changes colour"):
            key(dialog, "Escape")
            return
        key(dialog, "Return")
        if not check(wait_gone(dialog), "OK closes the mouse dialog"):
            return
        notices = answer_notices(window, shots, f"installed-{round_}", first_wait=WAIT)
        dialog = wait_window("^Random Data Generation$", timeout=3)
        if dialog is None:
            break
        print(f"      round {round_}: the password broke the rules; asked again")
    if check(dialog is None and notices > 0, "the password made with the mouse is copied"):
        check_password(clipboard(), "the mouse's password on the X clipboard")
    dismiss_notices(window)
    screenshot(window, os.path.join(shots, "installed-password.png"))


def installed(wine, setup, shots, version):
    check(wine.call(setup, "/S") == 0, "the installer installs silently (/S)")
    programs = os.path.join(wine.user_folder("AppData"), "Local", "Programs", "Korimbo")
    check(os.path.exists(os.path.join(programs, "Korimbo.exe")), f"Korimbo.exe is in {programs}")
    shortcut = os.path.join(wine.user_folder("AppData"), "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Korimbo.lnk")
    if not check(os.path.exists(shortcut), "the Start menu has a Korimbo shortcut"):
        return
    settings = os.path.join(wine.user_folder("AppData"), "Roaming", "Korimbo")
    check(os.path.isdir(settings), "the installer made %APPDATA%\\Korimbo")
    # Started the way Explorer starts a shortcut: in its working folder.
    process = wine.start("start", "/unix", shortcut)
    window = wait_window("^Korimbo$")
    if not check(window is not None, "the shortcut starts the window"):
        return
    screenshot(window, os.path.join(shots, "installed-main.png"))
    mouse_password(wine, window, shots)
    dismiss_notices(window)
    check(close_window(window), "installed: Close ends the program")
    process.wait(timeout=WAIT)
    ini = os.path.join(settings, "Korimbo.ini")
    check_saved(ini, {("RNG", "UseRNG"): "0"}, version, created=True)

    check(wine.call(os.path.join(programs, "Uninstall.exe"), "/S") == 0, "the uninstaller runs silently")
    # The uninstaller copies itself away and runs from there: wait for it.
    deadline = time.monotonic() + WAIT
    while os.path.exists(os.path.join(programs, "Korimbo.exe")) and time.monotonic() < deadline:
        time.sleep(0.2)
    check(not os.path.exists(os.path.join(programs, "Korimbo.exe")), "the uninstaller removes the program")
    check(os.path.exists(ini), "a silent uninstall keeps the user's Korimbo.ini")


def quick(wine, program, shots):
    folder = tempfile.mkdtemp(prefix="korimbo-quick-")
    shutil.copy(program, folder)
    process, window = main_window(wine, os.path.basename(program), folder, shots, "quick")
    if window is not None:
        close(process, window, "quick")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--zip")
    parser.add_argument("--setup")
    parser.add_argument("--quick")
    parser.add_argument("--shots", default=tempfile.mkdtemp(prefix="korimbo-shots-"))
    options = parser.parse_args()
    os.makedirs(options.shots, exist_ok=True)

    prefix = tempfile.mkdtemp(prefix="korimbo-wine-")
    # Hidden windows wait for a window manager's answer without one.
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wine = Wine(options.wine, prefix)
    try:
        wine.prepare()
        if options.quick:
            quick(wine, options.quick, options.shots)
        if options.zip:
            portable(wine, options.zip, options.shots, options.version)
        if options.setup:
            installed(wine, options.setup, options.shots, options.version)
    finally:
        wine.stop()
        manager.terminate()
        shutil.rmtree(prefix, ignore_errors=True)
    print(f"Screenshots are in {options.shots}")
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
