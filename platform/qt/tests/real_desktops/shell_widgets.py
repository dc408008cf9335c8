#!/usr/bin/python3
"""GNOME Shell's own widgets as a screen reader sees them, through the accessibility bus.

  shell_widgets.py point ROLE NAME   the centre of the showing widget ROLE named NAME: "X Y"
  shell_widgets.py names ROLE [STATE]  the names of the showing widgets ROLE, one a line; with
                                     a STATE ("checked", "sensitive"), of those in it only

ROLE is the accessibility role's name ("push button", "menu item"). A menu item takes the
name of its label. Only the shell's widgets count, not those of the programs it runs. Exit
status 1 when there is no such widget.
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def shell():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_name() == "gnome-shell":
            return application
    sys.exit("GNOME Shell is not on the accessibility bus")


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def name_of(node):
    name = node.get_name()
    if name or node.get_role_name() != "menu item":
        return name
    # The last label: a ticked item's tick or dot is a label before it.
    labels = [child.get_name() for child in children(node)
              if child.get_role_name() == "label" and child.get_name()]
    return labels[-1] if labels else ""


def showing_widgets(role):
    """The showing widgets of the role, in the tree's order; what is hidden is not entered."""
    pending = [child for child in children(shell()) if showing(child)]
    pending.reverse()
    while pending:
        node = pending.pop()
        if node.get_role_name() == role:
            yield node
        inner = [child for child in children(node) if showing(child)]
        pending.extend(reversed(inner))


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "point":
        for widget in showing_widgets(arguments[1]):
            if name_of(widget) == arguments[2]:
                box = widget.get_extents(Atspi.CoordType.SCREEN)
                print(box.x + box.width // 2, box.y + box.height // 2)
                return 0
        return 1
    if len(arguments) in (2, 3) and arguments[0] == "names":
        widgets = list(showing_widgets(arguments[1]))
        if len(arguments) == 3:
            state = getattr(Atspi.StateType, arguments[2].upper())
            widgets = [w for w in widgets if w.get_state_set().contains(state)]
        names = [name_of(widget) for widget in widgets]
        print("\n".join(name for name in names if name))
        return 0 if names else 1
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
