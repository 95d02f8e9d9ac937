"""Drives the running window from outside over AT-SPI, as a screen reader does: finds the fields
by their accessible names, types a total and a quota, chooses a building class, presses the
Calculate button and reads the report back."""

import sys
import time

import pyatspi

KEY_DOWN, KEY_RETURN, KEY_ESCAPE = 0xFF54, 0xFF0D, 0xFF1B


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def waited(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return None


def wait_for(condition, what, seconds=15.0):
    result = waited(condition, seconds)
    if not result:
        fail("timed out waiting for " + what)
    return result


def find(node, role, name=None):
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found:
            return found
    return None


def field(app, role, name):
    found = find(app, role, name)
    if not found:
        fail(f"no {role} named {name!r}")
    return found


def text_of(node):
    return node.queryText().getText(0, -1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(
        lambda: next((desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                      if desktop.getChildAtIndex(i) and desktop.getChildAtIndex(i).name == "tarnvik"),
                     None),
        "the tarnvik application on the accessibility bus")

    total = field(app, "text", "设计总人数")
    quota = field(app, "text", "污水定额")
    users = field(app, "text", "实际使用人数")
    building_class = field(app, "combo box", None)
    calculate = field(app, "push button", "计算--->")
    back = field(app, "push button", "返回--->")
    report = field(app, "text", "计算结果")
    formula = field(app, "label", "计算公式")
    for frame in ("水力停留时间", "清掏周期", "结构", "排放方式"):
        field(app, "panel", frame)

    total.queryEditableText().setTextContents("1000")
    wait_for(lambda: text_of(users) == "700", "the users derived from the total")
    quota.queryEditableText().setTextContents("150")

    # The list opens with the ShowMenu action and takes the keys, as for a keyboard user. On a busy
    # machine (a sanitized build) a key sent before the list has taken the keyboard is lost: the
    # list is then closed with Escape, which leaves the class as it was, and the keys are sent again
    # from the start.
    office = "办公楼、教学楼、工业企业生活间"
    the_list = building_class.getChildAtIndex(0)
    for _ in range(4):
        if not showing(the_list):
            building_class.queryAction().doAction(0)
            wait_for(lambda: showing(the_list), "the list of building classes")
        pyatspi.Registry.generateKeyboardEvent(KEY_DOWN, None, pyatspi.KEY_SYM)
        pyatspi.Registry.generateKeyboardEvent(KEY_RETURN, None, pyatspi.KEY_SYM)
        if waited(lambda: building_class.name == office, 5.0):
            break
        if showing(the_list):
            pyatspi.Registry.generateKeyboardEvent(KEY_ESCAPE, None, pyatspi.KEY_SYM)
            waited(lambda: not showing(the_list), 5.0)
    wait_for(lambda: building_class.name == office, "the office class")
    wait_for(lambda: text_of(users) == "400", "the users of the office class")

    calculate.queryAction().doAction(0)
    wait_for(lambda: showing(report), "the report")
    expected = "\n".join([
        "选择化粪池的有效容积为：75m3", "化粪池的型号为:Z12-75SQF", "标准图集:02S701", "外形尺寸:",
        "化粪池底板的长(L):13.32m", "宽(B):3.88m", "化粪池池身的长(L3):12.92m", "宽(B3):3.48m"])
    if text_of(report) != expected:
        fail("the report reads " + repr(text_of(report)))
    field(app, "label", "54.192")
    if showing(formula):
        fail("the formula is still shown beside the report")

    back.queryAction().doAction(0)
    wait_for(lambda: showing(formula) and not showing(report), "the formula after Return")
    print("PASS: found every field by name, typed, chose, calculated and read the report")


main()
