#!/usr/bin/env python3
"""Reads Tendril's iCalendar files with the icalendar package and checks them
against the plants of a tagged export, whose Work Tasks it reads by the Work
List's rules on its own.

  check_calendar.py fixture OUT            writes the test plants, code page 437
  check_calendar.py events ICS TAGGED DAY  the book's yearly events
  check_calendar.py todos ICS TAGGED MONTH the Work List's to-do items of a month
  check_calendar.py same-uids OLD NEW      every event of OLD keeps its UID in NEW
  check_calendar.py only TAGGED PREFIX...  the plants of TAGGED whose names begin so

Exit 0 when the file holds what it should, 1 with a line saying what differs.
"""
import calendar
import sys

import icalendar
from icalendar.parser import Contentlines

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# Plants whose texts need escaping, folding inside UTF-8 characters and the
# Work List's month rules: a month line with nothing in characters 5 to 9, a
# lower-case month, a second line of the same month, follow-on lines.
FIXTURE = [
    ("Hémérocalle «Ü» ½", "Lis d'un jour; très facile, vivace", "Zones 3-9; soleil, mi-ombre",
     ["vivace", "fleur, été", "bordure; massif", "diviser à\\"],
     ["Jan: Rien à faire; le sol gèle, la plante dort.",
      "Feb:",
      "Mar: Divisez; arrosez, paillez \\ coupez après.",
      "     Les touffes âgées fleurissent moins bien,",
      "     divisez-les tous les 3 à 4 ans.",
      "Apr:      rien dans les colonnes cinq à neuf",
      "jun: minuscule, pas un mois",
      "Jul: Arrosez par temps sec; ôtez les fanées.",
      "Jul: Une deuxième ligne de juillet, ignorée.",
      "Dec: Paillez ½ pouce; protégez du gel (-10°)."]),
    ("Café, Crème; Noir", "Coffea arabica; a shrub, indoors", "Zone 10-12",
     ["café", "indoor"],
     ["May: " + "É" * 42,
      "     " + "ñ" * 42,
      "     " + "ü;," * 14,
      "        indented further, a follow-on line too",
      "",
      "     after a blank line: not the May task",
      "Oct: Bring indoors, before the first frost;",
      "     keep at 15° and water sparingly, weekly."]),
    ("Zinnia", "Annual", "", [], []),
]


def fixture(out):
    lines = []
    for name, description, zone, categories, work_task in FIXTURE:
        lines += ["<1>", name, description, zone, "".join(c + ":" for c in categories), "<2>"]
        lines += work_task + ["<3>", "Reference line", ""]
    with open(out, "wb") as f:
        f.write("\r\n".join(lines).encode("cp437") + b"\r\n")


def tagged_plants(path):
    """Each plant of a tagged export as (name, zone, categories, work task lines)."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp437").replace("\r\n", "\n").split("\n")
    plants, i = [], 0
    while i < len(lines):
        if lines[i] != "<1>":
            i += 1
            continue
        name, zone, cats = lines[i + 1], lines[i + 3], lines[i + 4]
        j = i + 6  # after "<2>"
        work_task = []
        while lines[j] != "<3>":
            work_task.append(lines[j])
            j += 1
        plants.append((name.strip(), zone.strip(), [c.strip() for c in cats.split(":") if c.strip()], work_task))
        i = j
    return plants


def month_task(work_task, month):
    """(first line, follow-on texts) of the month's task, or None."""
    for n, line in enumerate(work_task):
        if line[:3] != MONTHS[month - 1]:
            continue
        if not line[4:9].strip():
            return None
        follow = []
        for next_line in work_task[n + 1:]:
            # Stored lines are blank-filled: an empty line is a follow-on.
            if not next_line.ljust(3).startswith("   "):
                break
            follow.append(next_line[4:].strip())
        return line[4:].strip(), [t for t in follow if t]
    return None


def expected_items(plants, months):
    items = []
    for name, zone, cats, work_task in plants:
        for m in months:
            task = month_task(work_task, m)
            if task is None:
                continue
            first, follow = task
            items.append((name, m, name + ": " + first, follow, zone, cats))
    return items


def fail(why):
    print("calendar check: " + why, file=sys.stderr)
    sys.exit(1)


def raw_checks(path):
    """The file's own lines: CR LF ends, at most 75 octets, UTF-8."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        fail("the file does not end with CR LF")
    for n, line in enumerate(data[:-2].split(b"\r\n"), 1):
        if b"\n" in line or b"\r" in line:
            fail("line %d has a bare line end" % n)
        if len(line) > 75:
            fail("line %d has %d octets" % (n, len(line)))
    text = data.decode("utf-8")
    return data, text


def split_categories(value):
    """A CATEGORIES value cut at its unescaped commas, each part unescaped."""
    parts, cur, i = [], "", 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            nxt = value[i + 1]
            cur += "\n" if nxt in "nN" else nxt
            i += 2
            continue
        if c == ",":
            parts.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    return parts + [cur]


def read_calendar(path, kind):
    data, text = raw_checks(path)
    cal = icalendar.Calendar.from_ical(data)
    if cal.get("VERSION") != "2.0" or "Tendril" not in str(cal.get("PRODID")):
        fail("VERSION or PRODID: %r %r" % (cal.get("VERSION"), cal.get("PRODID")))
    items = list(cal.walk(kind))
    # The categories of each item in file order, read from the unfolded lines
    # (this reader's own CATEGORIES value drops escaped commas).
    cats, current = [], None
    for line in Contentlines.from_ical(text):
        if not line:
            continue
        name, value = str(line).split(":", 1)
        if name == "BEGIN" and value == kind:
            current = []
        elif name == "CATEGORIES" and current is not None:
            current += split_categories(value)
        elif name == "END" and value == kind:
            cats.append(current)
            current = None
    uids = [str(i["UID"]) for i in items]
    if len(set(uids)) != len(uids):
        fail("UIDs repeat within the file")
    for i in items:
        if "DTSTAMP" not in i:
            fail("an item without DTSTAMP")
    return items, cats


def describe(follow, zone):
    return "\n".join(follow + (["Zone: " + zone] if zone else []))


def check_events(path, tagged, day):
    events, cats = read_calendar(path, "VEVENT")
    want = expected_items(tagged_plants(tagged), range(1, 13))
    if len(events) != len(want):
        fail("%d events, %d plant-month tasks" % (len(events), len(want)))
    for e, c, (name, m, summary, follow, zone, plant_cats) in zip(events, cats, want):
        start = e.decoded("DTSTART")
        wanted_day = min(day, 28 if m == 2 else calendar.monthrange(2001, m)[1])
        if (start.month, start.day) != (m, wanted_day) or hasattr(start, "hour"):
            fail("%s: starts %s, not an all-day event on %d/%d" % (summary, start, m, wanted_day))
        if (e.decoded("DTEND") - start).days != 1:
            fail("%s: does not last one day" % summary)
        if e["RRULE"] != {"FREQ": ["YEARLY"]}:
            fail("%s: recurrence %r" % (summary, e["RRULE"]))
        if str(e["SUMMARY"]) != summary:
            fail("SUMMARY %r, wanted %r" % (str(e["SUMMARY"]), summary))
        got = str(e.get("DESCRIPTION", ""))
        if got != describe(follow, zone):
            fail("%s: DESCRIPTION %r, wanted %r" % (summary, got, describe(follow, zone)))
        if (c or []) != plant_cats:
            fail("%s: CATEGORIES %r, wanted %r" % (summary, c, plant_cats))
    print("%d events" % len(events))


def check_todos(path, tagged, month):
    todos, _ = read_calendar(path, "VTODO")
    want = expected_items(tagged_plants(tagged), [month])
    if len(todos) != len(want):
        fail("%d to-do items, %d plant tasks in month %d" % (len(todos), len(want), month))
    for t, (name, m, summary, follow, zone, _cats) in zip(todos, want):
        due, start = t.decoded("DUE"), t.decoded("DTSTART")
        if (start.month, start.day, due.month) != (m, 1, m) or due.day != calendar.monthrange(due.year, m)[1]:
            fail("%s: from %s to %s, not month %d" % (summary, start, due, m))
        if str(t["SUMMARY"]) != summary:
            fail("SUMMARY %r, wanted %r" % (str(t["SUMMARY"]), summary))
        if str(t.get("DESCRIPTION", "")) != "\n".join(follow):
            fail("%s: DESCRIPTION %r" % (summary, str(t.get("DESCRIPTION", ""))))
        if str(t.get("STATUS")) != "NEEDS-ACTION":
            fail("%s: STATUS %r" % (summary, t.get("STATUS")))
    print("%d to-do items" % len(todos))


def check_same_uids(old, new):
    def by_uid(path):
        events, _ = read_calendar(path, "VEVENT")
        return {str(e["UID"]): (str(e["SUMMARY"]), e.decoded("DTSTART").month) for e in events}
    a, b = by_uid(old), by_uid(new)
    for uid, what in a.items():
        if b.get(uid) != what:
            fail("event %r of %s is %r in the new file" % (what, uid, b.get(uid)))
    print("%d UIDs kept" % len(a))


def only(tagged, prefixes):
    """Writes to standard output the plants of a tagged export whose names
    begin with one of the prefixes."""
    with open(tagged, "rb") as f:
        text = f.read().decode("cp437")
    keep = [p for p in text.split("<1>\r\n") if p.startswith(tuple(prefixes))]
    sys.stdout.buffer.write("".join("<1>\r\n" + p for p in keep).encode("cp437"))


def main(argv):
    if argv[1] == "fixture":
        fixture(argv[2])
    elif argv[1] == "only":
        only(argv[2], argv[3:])
    elif argv[1] == "events":
        check_events(argv[2], argv[3], int(argv[4]))
    elif argv[1] == "todos":
        check_todos(argv[2], argv[3], int(argv[4]))
    elif argv[1] == "same-uids":
        check_same_uids(argv[2], argv[3])
    else:
        fail("unknown command " + argv[1])


if __name__ == "__main__":
    main(sys.argv)
