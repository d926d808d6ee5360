"""Walks the accessibility tree of the running window program over AT-SPI,
as a screen reader sees it, and checks names, roles, relations, states,
actions and the spin buttons' values. Run by atspi-session.sh inside its own
X server and D-Bus session; every wait is bounded."""

import os
import subprocess
import sys
import time

import pyatspi

WAIT = 20.0
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)


def wait_for(what, probe, timeout=WAIT):
    end = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception:  # the tree changes under us while a window opens
            found = None
        if found:
            return found
        if time.monotonic() > end:
            raise TimeoutError("not seen within %.0f s: %s" % (timeout, what))
        time.sleep(0.1)


def descendants(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))


def find(root, role, name=None):
    for node in descendants(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def state_of(node):
    node.clear_cache()
    return node.getState()


def related(node, relation):
    targets = []
    for rel in node.getRelationSet():
        if rel.getRelationType() == relation:
            targets += [rel.getTarget(i) for i in range(rel.getNTargets())]
    return [(t.getRole(), t.name) for t in targets]


def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise AssertionError("%s %r has no action %r, only %r" % (node.getRoleName(), node.name, action, names))
    actions.doAction(names.index(action))


def value_of(node):
    node.clear_cache()
    return node.queryValue()


def korimbo():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Korimbo":
            return app
    return None


def check_main_window(frame):
    check(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Test") is None, "the hidden Test button is in the tree")
    for text in (n for n in descendants(frame) if n.getRole() == pyatspi.ROLE_TEXT):
        check(text.name != "", "an unnamed text (the hidden print buffer?) is in the tree")

    for name, shown, maximum in (("Strength:", 128, 8192), ("Length:", 8, 1246)):
        spin = find(frame, pyatspi.ROLE_SPIN_BUTTON, name)
        check(spin is not None, "no spin button %r" % name)
        if spin is None:
            continue
        value = value_of(spin)
        check((value.currentValue, value.minimumValue, value.maximumValue) == (shown, 1, maximum),
              "%s value, minimum, maximum: %r" % (name, (value.currentValue, value.minimumValue, value.maximumValue)))
        check(related(spin, pyatspi.RELATION_LABELLED_BY) == [(pyatspi.ROLE_RADIO_BUTTON, name)],
              "%s labelled by %r" % (name, related(spin, pyatspi.RELATION_LABELLED_BY)))
        radio = find(frame, pyatspi.ROLE_RADIO_BUTTON, name)
        check(radio is not None and (pyatspi.ROLE_SPIN_BUTTON, name) in related(radio, pyatspi.RELATION_LABEL_FOR),
              "the radio button %s does not name its spin button" % name)

    strength = find(frame, pyatspi.ROLE_SPIN_BUTTON, "Strength:")
    value_of(strength).currentValue = 200
    check(strength.queryText().getText(0, -1) == "200", "value set over AT-SPI is not shown")
    act(strength, "Increase")
    check(value_of(strength).currentValue == 201, "Increase did not step")
    act(strength, "Decrease")
    act(strength, "Decrease")
    check(value_of(strength).currentValue == 199, "Decrease did not step")
    value_of(strength).currentValue = 10000
    check(strength.queryText().getText(0, -1) == "8192", "a value above the maximum is not clamped")

    for caption in ("Password:", "Spoken representation:", "Password entropy:"):
        label = find(frame, pyatspi.ROLE_LABEL, caption)
        check(label is not None, "no label %r" % caption)
        if label is None:
            continue
        check(related(label, pyatspi.RELATION_LABEL_FOR) == [(pyatspi.ROLE_TEXT, caption)],
              "%s is the label for %r" % (caption, related(label, pyatspi.RELATION_LABEL_FOR)))
        check(related(label, pyatspi.RELATION_LABELLED_BY) == [], "%s is itself labelled" % caption)


def check_profiles(frame):
    combo = find(frame, pyatspi.ROLE_COMBO_BOX, "Profile:")
    check(combo is not None, "no combo box named 'Profile:' in the main window")
    check(frame.name == "Korimbo", "the title is %r with no profile in use" % frame.name)


def check_options(app, frame):
    act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Options..."), "Press")
    dialog = wait_for("the options dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Options"))
    tabs = wait_for("its tabs", lambda: [n for n in descendants(dialog) if n.getRole() == pyatspi.ROLE_PAGE_TAB])
    check([t.name for t in tabs] == ["Character sets", "Various", "Passphrases", "Rules", "Syllables and patterns"], "tabs %r" % [t.name for t in tabs])
    check(find(dialog, pyatspi.ROLE_COMBO_BOX, "Profile:") is not None, "no combo box named 'Profile:' in the options")
    check(state_of(tabs[0]).contains(pyatspi.STATE_SELECTED), "the first tab does not report itself selected")
    check(not state_of(tabs[1]).contains(pyatspi.STATE_SELECTED), "the second tab reports itself selected")
    act(tabs[1], "Press")
    wait_for("the second tab selected", lambda: state_of(tabs[1]).contains(pyatspi.STATE_SELECTED))
    check(not state_of(tabs[0]).contains(pyatspi.STATE_SELECTED), "two tabs report themselves selected")

    caption = "The following characters form the punctuation set:"
    label = find(dialog, pyatspi.ROLE_LABEL, caption)
    check(label is not None and related(label, pyatspi.RELATION_LABEL_FOR) == [(pyatspi.ROLE_TEXT, caption)],
          "the punctuation label does not name its edit")
    check(label is not None and related(label, pyatspi.RELATION_LABELLED_BY) == [],
          "the punctuation label is named by its group box")
    rule = "Generated passwords must contain:"
    label = find(dialog, pyatspi.ROLE_LABEL, rule)
    check(label is not None and related(label, pyatspi.RELATION_LABEL_FOR)
          == [(pyatspi.ROLE_RADIO_BUTTON, "At least one character from each selected charset")],
          "the rule label does not name the first choice")

    act(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"), "Press")
    wait_for("the options dialog closed", lambda: find(app, pyatspi.ROLE_DIALOG, "Options") is None)


def press_until(what, window, keys, probe):
    # Under load a keystroke sent right after the focus change can reach the
    # window before it has taken the keyboard, and is lost; a lost keystroke
    # is sent again, a seen result never is.
    for _ in range(4):
        subprocess.run(["xdotool", "search", "--name", window, "windowfocus", "--sync"], check=False)
        subprocess.run(["xdotool", "key", keys], check=False)
        try:
            return wait_for(what, probe, timeout=WAIT / 4)
        except TimeoutError:
            pass
    return wait_for(what, probe)


def password_in(field):
    # The field reads the generating notice until the password is in.
    text = field.queryText().getText(0, -1)
    return "" if text == "Generating, please wait..." else text


def check_profile_switch_and_large_view(app, frame):
    # A screen reader's user switches to a profile from the main window and
    # reads the password in the large view: the view's text is the password
    # itself, without the gaps drawn between its groups.
    combo = find(frame, pyatspi.ROLE_COMBO_BOX, "Profile:")
    if combo is None:
        return
    # Qt's combo box shows its items only while its list is open: the
    # arrow keys, as the user of a screen reader switches. No window manager
    # gives the window the keyboard here, so xdotool does.
    subprocess.run(["xdotool", "search", "--name", "^Korimbo$", "windowfocus", "--sync"], check=False)
    act(combo, "SetFocus")
    wait_for("the profile list focused", lambda: state_of(combo).contains(pyatspi.STATE_FOCUSED))
    press_until("the title naming the profile", "^Korimbo$", "Down", lambda: frame.name == "Korimbo - bank")
    act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Generate password"), "Press")
    field = find(frame, pyatspi.ROLE_TEXT, "Password:")
    password = wait_for("a password", lambda: password_in(field))
    check(len(password) == 16, "the profile's 16 characters gave %r" % password)
    view = press_until("the large view", "^Korimbo - bank$", "ctrl+l",
                       lambda: find(app, pyatspi.ROLE_DIALOG, "Large view"))
    shown = [n for n in descendants(view) if n.name == password]
    check(shown != [], "no node of the large view reads the password %r" % password)
    check(any("group" in n.description for n in shown), "the large view does not describe its grouping")
    # What has the focus is read when the view opens.
    try:
        wait_for("the password focused", lambda: any(state_of(n).contains(pyatspi.STATE_FOCUSED) for n in shown))
    except TimeoutError:
        check(False, "the large view opens with the focus elsewhere than on the password")
    act(find(view, pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")
    wait_for("the large view closed", lambda: find(app, pyatspi.ROLE_DIALOG, "Large view") is None)
    subprocess.run(["xdotool", "search", "--name", "^Korimbo - bank$", "windowfocus", "--sync"], check=False)
    act(combo, "SetFocus")
    wait_for("the profile list focused again", lambda: state_of(combo).contains(pyatspi.STATE_FOCUSED))
    # Back on no profile, the strength set over AT-SPI before is still the
    # one saved at close (checked in main).
    press_until("the title without a profile", "^Korimbo - bank$", "Up", lambda: frame.name == "Korimbo")


def check_about(app, frame):
    act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "About..."), "Press")
    box = wait_for("the About box", lambda: find(app, pyatspi.ROLE_DIALOG, "About Korimbo"))
    link = find(box, pyatspi.ROLE_LINK)
    check(link is not None, "the web-page label is no link")
    if link is not None:
        check(link.name.startswith("http"), "the link is named %r" % link.name)
        actions = link.queryAction()
        check([actions.getName(i) for i in range(actions.nActions)] == ["Press"], "the link cannot be opened")
    icon = find(box, pyatspi.ROLE_IMAGE)
    check(icon is None or icon.name != "", "the icon has no name")
    check(find(box, pyatspi.ROLE_LABEL, "BETA") is None, "the hidden BETA label is in the tree")
    act(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
    wait_for("the About box closed", lambda: find(app, pyatspi.ROLE_DIALOG, "About Korimbo") is None)


def shown(app, role, name=None):
    # A window that has closed can linger in the tree for a moment; only the
    # one on the screen counts.
    for node in descendants(app):
        if node.getRole() == role and (name is None or node.name == name) and \
                state_of(node).contains(pyatspi.STATE_SHOWING):
            return node
    return None


def closed(node):
    try:
        return not state_of(node).contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone from the tree
        return True


def check_first_password_without_a_mouse(env, program_path):
    # From the default settings, as a new user who cannot use a mouse meets
    # them: the mouse dialog names its way out, and the copy notice can be
    # turned off, both by what a screen reader offers.
    if os.path.exists("Korimbo.ini"):
        os.remove("Korimbo.ini")
    program = subprocess.Popen([program_path], env=env)
    try:
        app = wait_for("Korimbo on the accessibility bus", korimbo)
        frame = wait_for("the main window as a frame", lambda: find(app, pyatspi.ROLE_FRAME, "Korimbo"))
        act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Generate password"), "Press")
        notice = None
        retry = False
        # A password that breaks the default rule asks "Try again?"; the
        # next round's dialog says which rule it broke.
        for _ in range(8):
            dialog = wait_for("the mouse dialog", lambda: shown(app, pyatspi.ROLE_DIALOG, "Random Data Generation"))
            check(retry == dialog.description.startswith("The last password broke a rule: "),
                  "the dialog of %s round describes itself as %r" % ("another" if retry else "the first",
                                                                     dialog.description))
            check("In order to generate sufficient random data" in dialog.description,
                  "the mouse dialog describes itself as %r" % dialog.description)
            check(find(dialog, pyatspi.ROLE_CHECK_BOX, "Always use the system generator") is not None,
                  "no check box 'Always use the system generator'")
            act(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Use the system generator"), "Press")
            alert = wait_for("a message after the dialog", lambda: shown(app, pyatspi.ROLE_ALERT))
            if "Try again?" not in alert.description:
                notice = alert
                break
            retry = True
            act(find(alert, pyatspi.ROLE_PUSH_BUTTON, "Yes"), "Press")
            wait_for("the question closed", lambda: closed(alert))
            wait_for("the dialog of the round before closed", lambda: closed(dialog))
        check(notice is not None and notice.description == "The password generated has been copied to the clipboard.",
              "the copy notice reads %r" % (notice and notice.description))
        if notice is not None:
            box = find(notice, pyatspi.ROLE_CHECK_BOX, "Do not show this again")
            check(box is not None, "the copy notice has no check box 'Do not show this again'")
            if box is not None:
                act(box, "Toggle")
                wait_for("the check box ticked", lambda: state_of(box).contains(pyatspi.STATE_CHECKED))
            act(find(notice, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
            wait_for("the copy notice closed", lambda: closed(notice))
        field = find(frame, pyatspi.ROLE_TEXT, "Password:")
        check(len(password_in(field)) == 20, "the default 128 bits gave %r" % password_in(field))
        act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")
        program.wait(timeout=WAIT)
        with open("Korimbo.ini", encoding="latin-1") as settings:
            lines = settings.read().splitlines()
        check("WarnCopiedToClipboard=0" in lines, "the ticked check box did not reach the settings")
        check("UseRNG=0" in lines, "the mouse stopped being the source without the Always check box")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb")
    check_first_password_without_a_mouse(env, sys.argv[1])
    # Two profiles, none in use: the main window starts with the defaults.
    # The system's generator and no copy notice, so that Generate opens no
    # other window.
    with open("Korimbo.ini", "w", encoding="latin-1") as settings:
        settings.write("[Options]\nCopyToClipboard=0\n[RNG]\nUseRNG=1\n[Profile bank]\nPasswordLength=16\nTargetPasswordByLength=1\n[Profile wifi]\nWords=3\n")
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        app = wait_for("Korimbo on the accessibility bus", korimbo)
        frame = wait_for("the main window as a frame", lambda: find(app, pyatspi.ROLE_FRAME, "Korimbo"))
        check_main_window(frame)
        check_profiles(frame)
        check_options(app, frame)
        check_profile_switch_and_large_view(app, frame)
        check_about(app, frame)
        act(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Close"), "Press")
        program.wait(timeout=WAIT)
        with open("Korimbo.ini", encoding="latin-1") as settings:
            check("PasswordStrength=8192" in settings.read().splitlines(),
                  "the value set over AT-SPI did not reach the settings")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if failures:
        print("%d failed checks" % len(failures))
        return 1
    print("AT-SPI tree as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
