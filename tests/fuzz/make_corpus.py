#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/command_line and
corpus/dialog.

The targets take every decision from one byte at the end of the input
(fuzz_registry_builder.cpp): a seed is its decisions, last one first. The
name lists below mirror the builder's; check a seed with
TARVEX_FUZZ_VERBOSE=1 build/fuzz/tests/fuzz/fuzz_<target> <seed>.
"""

import pathlib

NAME_PARTS = [".", "\\", "qpi", "qpr", "qpk", "qfm", "pas", "pp", "inc", "QPI", "Pas",
               "x", "A", "B", "txt", "q", "i", " ", "[x]", "\xe9", "..", "Qpi"]
PROGID_KEYS = ["QuorvenProject", "QuorvenProjectSource", "QuorvenPackage", "QuorvenForm",
               "QuorvenUnit", "QuorvenFPCUnit", "QuorvenInclude", "txtfile", "A", "A\\B",
               "X", "P", "quorvenproject", ".qpi", "CLSID", "Folder", "OtherApp", ".qpr",
               "QuorvenProject\\Embedded"]
PROGID_TEXTS = ["QuorvenProject", "QuorvenPackage", "QuorvenUnit", "QuorvenFPCUnit",
                "QuorvenInclude", "QuorvenForm", "QuorvenProjectSource", "", "\\", "A\\\\B",
                "X\\", "\\QuorvenProject", "QUORVENPACKAGE", "txtfile", "A\\B", "A", ".qpi",
                ".txt", "P", "Gone", "QuorvenProject\\shell", "\\\\", "X", "\\A\\B",
                "QuorvenProject\\", "QuorvenProject\\Embedded", "\\\\QuorvenProject",
                "quorvenunit\\shell\\open", "CLSID", "Folder", "OtherApp", ".qpr", "CLSID\\{0}",
                "Quorven\xc9", "\xe9\\QuorvenUnit"]
PROGID_SUBKEYS = ["", "\\DefaultIcon", "\\shell", "\\shell\\open", "\\shell\\open\\command",
                  "\\shell\\print\\command", "\\x", "\\ShellNew"]
FOREIGN_KEYS = ["CLSID", "Folder", "OtherApp", ".qpr", "QuorvenProject\\Embedded"]
COMMANDS = ["open", "", "x"]  # the first stands for the table's open command
SWITCHES = ["-c", "-s", "-u", "-h", "-x", "x", "", "-C", "cu", "/s"]
TYPES = ["qpi", "qpr", "qpk", "qfm", "pas", "pp", "inc"]
VALUE_KINDS = ["sz", "sz-no-zero", "expand-sz", "dword", "binary", "none", "sz-empty",
               "none-empty", "sz-embedded-zero", "multi-sz", "qword", "sz-only-zero",
               "sz-doubled-zero", "expand-sz-zero-more", "sz-long-separators",
               "sz-zero-long-tail", "sz-zero-lone-surrogate", "sz-lone-surrogate"]
STEPS = ["association", "extension-value", "progid-value", "key", "value", "fault",
         "remove-tree", "extension-key", "foreign-tree", "table-associations",
         "unspellable-name", "hidden-name", "link"]
# Names holding a zero character, and where the builder puts them.
HIDDEN_NAMES = ["\0", "\0evil", "x\0", "shell\0open"]
HIDDEN_PLACES = ["progid-subkey", "extension-subkey", "beside-progid", "beside-extension"]
# Names code page 1252 cannot spell, as the builder writes them (UTF-8).
UNSPELLABLE = ["Victim\u0101pp", ".\u0416", "Quorven\u203d", "\u203d",
               "quorvenproject\\\u0428ell", "Word.\u0414\u043e\u043a", "." + "l" * 255,
               ".\ud800x"]
UNSPELLABLE_USES = ["extension-names", "root-key", "root-association", "subkey"]
LINK_PLACES = [".qpi", "QuorvenProject", "QuorvenProject\\shell",
               "QuorvenProject\\shell\\open\\command", ".pas\\ShellNew", "QuorvenUnit\\x",
               ".qfm"]
LINK_TARGETS = ["HKCR", "HKCR\\CLSID", "HKCR\\OtherApp", "HKCR\\.qpr", "HKCR\\QuorvenForm"]
FAULTS = ["deny", "refuse-create", "fail-writes", "fail-reads", "refuse-delete",
          "fail-key-info", "fail-root-key-info"]
RIGHTS = ["all", "read", "query-value", "set-value", "create-sub-key", "enumerate", "delete"]
ROOTS = ["HKCR", "HKCU", "HKLM", "HKU"]
ROUTINES = ["check", "set", "remove"]
ACTIONS = ["tick", "tick2", "untick", "apply", "apply2"]
LEAVE = ["exit", "close", "none"]


class Seed:
    def __init__(self):
        self.decisions = []

    def choose(self, n, value):
        assert 0 <= value < n, (n, value)
        self.decisions.append(value)

    def pick(self, items, item):
        self.choose(len(items), items.index(item))

    def data(self):
        return bytes(reversed(self.decisions))

    # --- texts ---------------------------------------------------------
    def table_extension(self, token, dot=True, upper=False):
        self.choose(4, 0)
        self.pick(TYPES, token)
        self.choose(2, 0 if dot else 1)
        self.choose(2, 1 if upper else 0)

    def name_parts(self, *names, dot=False):
        self.choose(4, 1 if dot else 2)
        self.choose(3, len(names) - 1)
        for name in names:
            self.pick(NAME_PARTS, name)

    def argument(self, switch, extension=None, **how):
        self.choose(8, 1)  # not free bytes
        self.pick(SWITCHES, switch)
        self.table_extension(extension or "qpi", **how)

    # --- registry --------------------------------------------------------
    def steps(self, count):
        self.choose(25, count)

    def step(self, kind):
        self.pick(STEPS, kind)

    def association(self, token, progid, from_root=False, command="open"):
        self.step("association")
        self.table_extension(token)
        self.pick(PROGID_KEYS, progid)
        self.choose(4, 0 if from_root else 1)
        self.pick(COMMANDS, command)

    def extension_value(self, token, progid_text, kind="sz", dword=1):
        self.step("extension-value")
        self.table_extension(token)
        self.pick(PROGID_TEXTS, progid_text)
        self.value(kind, dword)

    def value(self, kind, dword=1):
        self.pick(VALUE_KINDS, kind)
        if kind == "dword":
            self.choose(256, dword)

    def fault(self, kind, progid=None, subkey="", token=None, rights="all"):
        self.step("fault")
        self.pick(FAULTS, kind)
        if kind == "fail-root-key-info":
            return
        if token is not None:
            self.choose(3, 0)
            self.table_extension(token)
        else:
            self.choose(3, 1)
            self.pick(PROGID_KEYS, progid)
            self.pick(PROGID_SUBKEYS, subkey)
        if kind == "deny":
            self.pick(RIGHTS, rights)

    def remove_tree(self, progid, subkey):
        self.step("remove-tree")
        self.choose(3, 1)
        self.pick(PROGID_KEYS, progid)
        self.pick(PROGID_SUBKEYS, subkey)

    def progid_value(self, progid, subkey, command, kind="sz", dword=1):
        self.step("progid-value")
        self.pick(PROGID_KEYS, progid)
        self.pick(PROGID_SUBKEYS, subkey)
        self.choose(3, 1)
        self.pick(COMMANDS, command)
        self.value(kind, dword)

    def extension_key(self, token):
        self.step("extension-key")
        self.table_extension(token)

    def foreign_tree(self, top):
        self.step("foreign-tree")
        self.pick(FOREIGN_KEYS, top)

    def table_associations(self, *progids):
        """One ProgID token (or None) for each type in table order."""
        self.step("table-associations")
        for token, named in zip(TYPES, progids):
            if named is None:
                self.choose(3, 0)
            elif named == token:
                self.choose(3, 1)
            else:
                self.choose(3, 2)
                self.pick(TYPES, named)

    def unspellable_extension_value(self, token, name):
        """The extension key of a type names a ProgID the code page cannot spell."""
        self.step("unspellable-name")
        self.pick(UNSPELLABLE, name)
        self.pick(UNSPELLABLE_USES, "extension-names")
        self.table_extension(token)

    def unspellable_root_key(self, name, progid_text):
        """A root key of that name whose value is a ProgID text."""
        self.step("unspellable-name")
        self.pick(UNSPELLABLE, name)
        self.pick(UNSPELLABLE_USES, "root-key")
        self.pick(PROGID_TEXTS, progid_text)

    def unspellable_subkey(self, progid, subkey, name):
        """A key of that name below a ProgID's key."""
        self.step("unspellable-name")
        self.pick(UNSPELLABLE, name)
        self.pick(UNSPELLABLE_USES, "subkey")
        self.choose(3, 1)
        self.pick(PROGID_KEYS, progid)
        self.pick(PROGID_SUBKEYS, subkey)

    def hidden_in_progid(self, progid, subkey, name):
        """A key with a zero in its name below a ProgID's key."""
        self.step("hidden-name")
        self.pick(HIDDEN_NAMES, name)
        self.pick(HIDDEN_PLACES, "progid-subkey")
        self.pick(PROGID_KEYS, progid)
        self.pick(PROGID_SUBKEYS, subkey)

    def hidden_in_extension(self, token, name):
        """Such a key (with one below it) below a table extension key."""
        self.step("hidden-name")
        self.pick(HIDDEN_NAMES, name)
        self.pick(HIDDEN_PLACES, "extension-subkey")
        self.table_extension(token)

    def hidden_beside_progid(self, progid, name):
        """A root key named the ProgID, then the name."""
        self.step("hidden-name")
        self.pick(HIDDEN_NAMES, name)
        self.pick(HIDDEN_PLACES, "beside-progid")
        self.pick(PROGID_KEYS, progid)

    def hidden_beside_extension(self, token, name, progid_text):
        """A root key named the table extension, then the name, naming a ProgID."""
        self.step("hidden-name")
        self.pick(HIDDEN_NAMES, name)
        self.pick(HIDDEN_PLACES, "beside-extension")
        self.table_extension(token)
        self.pick(PROGID_TEXTS, progid_text)

    def link(self, place, target):
        self.step("link")
        self.pick(LINK_PLACES, place)
        self.pick(LINK_TARGETS, target)

    def progid_key(self, progid, subkey):
        self.step("key")
        self.choose(3, 1)
        self.pick(PROGID_KEYS, progid)
        self.pick(PROGID_SUBKEYS, subkey)

    # --- the run -----------------------------------------------------------
    def arguments(self, *args):
        self.choose(7, len(args))
        for switch, token in args:
            self.argument(switch, token)

    def actions(self, actions, leave):
        self.choose(13, len(actions))
        for action, token in actions:
            self.pick(ACTIONS, action)
            self.pick(TYPES, token)
        self.pick(LEAVE, leave)

    def answers(self, pattern):
        self.choose(256, pattern)

    def direct(self, *calls):
        self.choose(4, len(calls) - 1)
        for root, token, routine, type_token in calls:
            self.pick(ROOTS, root)
            self.table_extension(token)
            self.pick(ROUTINES, routine)
            self.pick(TYPES, type_token)


def command_line_seeds():
    seeds = {}

    s = Seed()  # empty registry: help, then a full cycle
    s.steps(0)
    s.arguments(("-h", "qpi"), ("-s", "qpi"), ("-c", "qpi"), ("-u", "qpi"), ("-c", "qpi"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "set", "qpi"), ("HKLM", "qpi", "remove", "qpi"))
    seeds["cycle"] = s

    s = Seed()  # .pas leads into QuorvenProject's tree through a name folded beyond
    s.steps(3)  # ASCII: QuorvenProject stays; a localised ProgID elsewhere keeps nothing
    s.association("qpi", "QuorvenProject")
    s.unspellable_extension_value("pas", "quorvenproject\\\u0428ell")
    s.unspellable_extension_value("inc", "Word.\u0414\u043e\u043a")
    s.arguments(("-u", "qpi"), ("-c", "pas"), ("-u", "inc"))
    s.answers(0xFF)
    s.direct(("HKCR", "pas", "check", "pas"))
    seeds["fold-beyond-ascii"] = s

    s = Seed()  # root names of the longest length and with a lone surrogate are
    s.steps(3)  # read like any other: QuorvenUnit goes with .pas
    s.association("pas", "QuorvenUnit")
    s.unspellable_root_key("." + "l" * 255, "OtherApp")
    s.unspellable_root_key(".\ud800x", "txtfile")
    s.arguments(("-u", "pas"),)
    s.answers(0xFF)
    s.direct(("HKCR", "pas", "check", "pas"))
    seeds["odd-root-names"] = s

    s = Seed()  # keys named with a zero character in both trees and beside them
    s.steps(5)
    s.association("qpi", "QuorvenProject")
    s.hidden_in_progid("QuorvenProject", "\\shell", "\0")
    s.hidden_in_extension("qpi", "\0evil")
    s.hidden_beside_progid("QuorvenProject", "\0evil")
    s.hidden_beside_extension("qpi", "x\0", "QuorvenProject")
    s.arguments(("-u", "qpi"), ("-c", "qpi"))
    s.answers(0xFF)
    s.direct(("HKCR", "qpi", "check", "qpi"))
    seeds["hidden-names"] = s

    s = Seed()  # .pas and .inc share a ProgID: removing one keeps it
    s.steps(2)
    s.association("pas", "QuorvenUnit")
    s.extension_value("inc", "QuorvenUnit")
    s.arguments(("-u", "pas"), ("-c", "inc"))
    s.answers(0xFF)
    s.direct(("HKCU", "inc", "remove", "inc"))
    seeds["shared-progid"] = s

    s = Seed()  # a value of another type: the error report, answered OK then Cancel
    s.steps(2)
    s.association("qpi", "QuorvenProject")
    s.extension_value("qpi", "QuorvenProject", kind="dword", dword=7)
    s.arguments(("-c", "qpi"), ("-u", "qpi"))
    s.answers(0x01)
    s.direct(("HKCR", "qpi", "remove", "qpi"), ("HKCU", "qpi", "check", "qpi"))
    seeds["dword-value"] = s

    s = Seed()  # a value that cannot be stored, a key that cannot be created
    s.steps(2)
    s.fault("fail-writes", "QuorvenProject", "\\DefaultIcon")
    s.fault("refuse-create", "QuorvenPackage", "\\shell\\open\\command")
    s.arguments(("-s", "qpk"), ("-s", "qpi"), ("-c", "qpi"))
    s.answers(0x00)
    s.direct(("HKLM", "qpi", "set", "qpi"))
    seeds["refused-writes"] = s

    s = Seed()  # ProgIDs that name no key of their own, or a key below another
    s.steps(4)
    s.extension_value("qpi", "\\")
    s.extension_value("qpr", "A\\\\B")
    s.extension_value("qpk", "X\\")
    s.association("pas", "A\\B", from_root=True)
    s.arguments(("-u", "qpi"), ("-u", "qpr"), ("-u", "qpk"), ("-u", "pas"))
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "check", "pas"))
    seeds["odd-progids"] = s

    s = Seed()  # a tree that cannot be deleted, an unreadable root list
    s.steps(4)
    s.association("inc", "QuorvenInclude")
    s.fault("refuse-delete", "QuorvenInclude", "\\shell\\open")
    s.fault("fail-root-key-info")
    s.remove_tree("QuorvenInclude", "\\DefaultIcon")
    s.arguments(("-u", "inc"), ("-s", "inc"), ("-u", "inc"))
    s.answers(0xFF)
    s.direct(("HKCU", "inc", "remove", "inc"))
    seeds["undeletable"] = s

    s = Seed()  # .inc names the CLSID tree, .pp the Folder tree: -u keeps both trees
    s.steps(4)
    s.foreign_tree("CLSID")
    s.foreign_tree("Folder")
    s.extension_value("inc", "CLSID")
    s.extension_value("pp", "Folder", kind="expand-sz")
    s.arguments(("-u", "inc"), ("-u", "pp"), ("-c", "pp"))
    s.answers(0xFF)
    s.direct(("HKCU", "pp", "remove", "pp"))
    seeds["system-trees"] = s

    s = Seed()  # .pas names another program's ProgID with its own open command
    s.steps(2)
    s.foreign_tree("OtherApp")
    s.association("pas", "OtherApp", command="x")
    s.arguments(("-u", "pas"), ("-s", "pas"), ("-u", "pas"))
    s.answers(0xFF)
    s.direct(("HKCR", "pas", "check", "pas"))
    seeds["other-program"] = s

    s = Seed()  # .inc names .qpi, .qfm names .qpr: each extension key is another's
    s.steps(5)
    s.association("inc", ".qpi")
    s.association("qpi", "QuorvenProject")
    s.foreign_tree(".qpr")
    s.association("qpr", "QuorvenProjectSource")
    s.extension_value("qfm", ".qpr")
    s.arguments(("-u", "inc"), ("-u", "qfm"), ("-c", "qpi"), ("-c", "qpr"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "remove", "qpi"))
    seeds["extension-named"] = s

    s = Seed()  # .qpi and .pas share QuorvenUnit; the root's list cannot be read
    s.steps(3)
    s.association("pas", "QuorvenUnit")
    s.extension_value("qpi", "QuorvenUnit")
    s.fault("fail-root-key-info")
    s.arguments(("-u", "pas"), ("-c", "qpi"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "remove", "qpi"))
    seeds["unreadable-root-list"] = s

    # Values that resolve to QuorvenProject without spelling it, or might:
    # removing .qpi must keep the ProgID each time.
    for name, text, kind in (("trailing-separator", "QuorvenProject\\", "sz"),
                             ("zero-and-more", "QuorvenProject", "sz-embedded-zero"),
                             ("expand-zero-and-more", "QuorvenProject", "expand-sz-zero-more"),
                             ("doubled-zero", "QuorvenProject", "sz-doubled-zero"),
                             ("key-inside", "QuorvenProject\\Embedded", "sz"),
                             ("long-separators", "QuorvenProject", "sz-long-separators"),
                             ("zero-long-tail", "QuorvenProject", "sz-zero-long-tail"),
                             ("two-leading-separators", "\\\\QuorvenProject", "sz"),
                             ("beyond-ascii", "Quorven\xc9", "sz")):
        s = Seed()
        s.steps(3)
        s.association("qpi", "QuorvenProject")
        s.progid_key("QuorvenProject\\Embedded", "\\shell")
        s.extension_value("pas", text, kind=kind)
        s.arguments(("-u", "qpi"), ("-c", "pas"))
        s.answers(0xFF)
        s.direct(("HKCU", "pas", "remove", "pas"))
        seeds["resolved-" + name] = s

    s = Seed()  # a value past the first read's buffer that leads elsewhere: -u.qpi
    s.steps(2)  # deletes QuorvenProject
    s.association("qpi", "QuorvenProject")
    s.extension_value("pas", "OtherApp", kind="sz-long-separators")
    s.arguments(("-u", "qpi"), ("-c", "pas"))
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "remove", "pas"))
    seeds["long-value-elsewhere"] = s
    s = Seed()  # .pas holds an unpaired surrogate after its zero: it is read whole,
    s.steps(3)  # checked as QuorvenUnit and removed; .qpi's surrogate names another key
    s.association("pas", "QuorvenUnit")
    s.extension_value("pas", "QuorvenUnit", kind="sz-zero-lone-surrogate")
    s.extension_value("qpi", "QuorvenUnit", kind="sz-lone-surrogate")
    s.arguments(("-c", "pas"), ("-u", "pas"), ("-c", "qpi"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "remove", "qpi"))
    seeds["lone-surrogate-values"] = s
    s = Seed()  # a link inside our ProgID to the root: -u deletes the link, not HKCR
    s.steps(2)
    s.association("pas", "QuorvenUnit")
    s.link("QuorvenUnit\\x", "HKCR")
    s.arguments(("-u", "pas"), ("-s", "pas"), ("-c", "pas"))
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "remove", "pas"))
    seeds["link-to-root"] = s

    s = Seed()  # .qpi is a link to .qpr: -s writes nothing through it, -u deletes the link
    s.steps(3)
    s.foreign_tree(".qpr")
    s.association("qpr", "OtherApp")
    s.link(".qpi", "HKCR\\.qpr")
    s.arguments(("-s", "qpi"), ("-u", "qpi"), ("-c", "qpr"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpr", "check", "qpr"))
    seeds["link-extension-key"] = s

    s = Seed()  # .qpi names a ProgID the code page cannot spell: no key; and it
    s.steps(2)  # keeps QuorvenUnit when .pas goes, since it might name it
    s.association("pas", "QuorvenUnit")
    s.unspellable_extension_value("qpi", "Victim\u0101pp")
    s.arguments(("-c", "qpi"), ("-u", "qpi"), ("-u", "pas"))
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "remove", "qpi"))
    seeds["unspellable-progid"] = s

    s = Seed()  # a key of our tree whose name the code page cannot spell goes with it
    s.steps(2)
    s.association("pas", "QuorvenUnit")
    s.unspellable_subkey("QuorvenUnit", "\\shell", "\u203d")
    s.arguments(("-u", "pas"), ("-c", "pas"))
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "remove", "pas"))
    seeds["unspellable-subkey"] = s

    return seeds


def dialog_seeds():
    seeds = {}

    s = Seed()  # Apply removes .pas with a zero-named key in its ProgID's tree
    s.steps(3)
    s.association("pas", "QuorvenUnit")
    s.hidden_in_progid("QuorvenUnit", "\\shell\\open", "shell\0open")
    s.hidden_beside_extension("pas", "\0", "QuorvenUnit")
    s.actions([("untick", "pas"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCR", "pas", "check", "pas"))
    seeds["hidden-names"] = s

    s = Seed()  # tick two, Apply, untick one, Apply, Exit
    s.steps(0)
    s.actions([("tick", "qpi"), ("tick", "pas"), ("apply", "qpi"), ("untick", "qpi"),
               ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "check", "pas"))
    seeds["apply-twice"] = s

    s = Seed()  # associated types, all unticked: Apply removes them; close the window
    s.steps(3)
    s.association("qpi", "QuorvenProject")
    s.association("pp", "QuorvenFPCUnit")
    s.extension_value("qfm", "QuorvenUnit", kind="expand-sz")
    s.actions([("untick", "qpi"), ("untick", "pp"), ("apply", "qpi")], "close")
    s.answers(0xFF)
    s.direct(("HKLM", "qpi", "set", "qpi"))
    seeds["untick-and-close"] = s

    s = Seed()  # a raising refresh on show, a value that cannot be stored on Apply
    s.steps(2)
    s.extension_value("qpr", "QuorvenProjectSource", kind="binary")
    s.fault("fail-writes", "QuorvenForm", "")
    s.actions([("tick", "qfm"), ("apply", "qpi"), ("tick", "qpr"), ("apply", "qpi")], "none")
    s.answers(0x05)
    s.direct(("HKCU", "qfm", "remove", "qfm"))
    seeds["errors-on-show-and-apply"] = s

    s = Seed()  # keys that refuse access, the root's list unreadable
    s.steps(3)
    s.association("qpk", "QuorvenPackage")
    s.fault("deny", token="qpk", rights="set-value")
    s.fault("fail-root-key-info")
    s.actions([("untick", "qpk"), ("tick", "inc"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qpk", "remove", "qpk"))
    seeds["refused-access"] = s

    s = Seed()  # .qpr's open command is a number: the refresh stops there; Apply
    s.steps(5)  # then removes nothing, .qpr's association included
    s.association("qpi", "QuorvenProject")
    s.association("qpr", "QuorvenProjectSource")
    s.progid_value("QuorvenProjectSource", "\\shell\\open\\command", "x", kind="dword")
    s.association("qpk", "QuorvenPackage")
    s.association("inc", "QuorvenInclude")
    s.actions([("apply", "qpi"), ("untick", "qpk"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qpk", "check", "qpk"))
    seeds["refresh-error-then-apply"] = s

    s = Seed()  # the same stop through a value that cannot be fetched
    s.steps(4)
    s.association("qpi", "QuorvenProject")
    s.association("qpr", "QuorvenProjectSource")
    s.fault("fail-reads", token="qpr")
    s.association("pas", "QuorvenUnit")
    s.actions([("apply", "qpi"), ("untick", "pas"), ("apply", "qpi")], "close")
    s.answers(0xFF)
    s.direct(("HKCU", "pas", "check", "pas"))
    seeds["refresh-fault-then-apply"] = s

    s = Seed()  # the refresh after an Apply stops at .qpi: no box behind it counts as
    s.steps(3)  # ticked by that refresh, though the refresh before ticked them
    s.extension_value("qpi", "QuorvenUnit")
    s.fault("fail-reads", "QuorvenUnit", "\\shell\\open\\command")
    s.association("pp", "QuorvenFPCUnit")
    s.actions([("tick", "pas"), ("apply", "qpi"), ("untick", "pp"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "pp", "check", "pp"))
    seeds["second-refresh-stops"] = s

    s = Seed()  # unticked since the refresh: Apply leaves those extension keys alone
    s.steps(4)
    s.extension_value("qpi", "X")
    s.progid_key(".qpi", "\\ShellNew")
    s.extension_value("qfm", ".qpr")
    s.extension_value("pp", "Folder")
    s.actions([("apply", "qpi"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qfm", "check", "qfm"))
    seeds["unticked-since-refresh"] = s

    s = Seed()  # .inc names CLSID, .pp names Folder: untick one, keep the other ticked
    s.steps(4)
    s.foreign_tree("CLSID")
    s.foreign_tree("Folder")
    s.extension_value("inc", "CLSID")
    s.extension_value("pp", "Folder")
    s.actions([("untick", "inc"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "inc", "check", "inc"))
    seeds["system-trees"] = s

    s = Seed()  # .inc names .qpi: untick both, Apply
    s.steps(2)
    s.association("inc", ".qpi")
    s.association("qpi", "QuorvenProject")
    s.actions([("untick", "inc"), ("untick", "qpi"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "inc", "check", "inc"))
    seeds["extension-named"] = s

    s = Seed()  # .qpk reaches into QuorvenProject's tree: unticking .qpi keeps it
    s.steps(2)
    s.association("qpi", "QuorvenProject")
    s.extension_value("qpk", "QuorvenProject\\Embedded", kind="sz-doubled-zero")
    s.actions([("untick", "qpi"), ("tick", "qpk"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "check", "qpi"))
    seeds["progid-used-inside"] = s

    s = Seed()  # .qpi's removal reads the other extensions; .qpr is set after that
    s.steps(2)  # and then names QuorvenProjectSource, which .inc's removal must keep
    s.association("inc", "QuorvenProjectSource")
    s.association("qpi", "QuorvenProject")
    s.actions([("untick", "qpi"), ("tick", "qpr"), ("untick", "inc"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qpr", "check", "qpr"))
    seeds["look-up-follows-sets"] = s

    s = Seed()  # .qpr and .inc share QuorvenInclude: once Apply has removed .qpr,
    s.steps(3)  # removing .inc deletes QuorvenInclude
    s.association("inc", "QuorvenInclude")
    s.association("qpi", "QuorvenProject")
    s.extension_value("qpr", "QuorvenInclude")
    s.actions([("untick", "qpi"), ("untick", "qpr"), ("untick", "inc"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "inc", "check", "inc"))
    seeds["look-up-follows-removals"] = s
    s = Seed()  # QuorvenProject is a link to another program's ProgID: Apply writes
    s.steps(2)  # nothing through it, unticking deletes the link alone
    s.foreign_tree("OtherApp")
    s.link("QuorvenProject", "HKCR\\OtherApp")
    s.actions([("tick", "qpi"), ("apply", "qpi"), ("untick", "qpi"), ("apply", "qpi")], "exit")
    s.answers(0xFF)
    s.direct(("HKCU", "qpi", "check", "qpi"))
    seeds["link-progid"] = s

    return seeds


def main():
    here = pathlib.Path(__file__).resolve().parent
    for folder, seeds in (("command_line", command_line_seeds()), ("dialog", dialog_seeds())):
        target = here / "corpus" / folder
        target.mkdir(parents=True, exist_ok=True)
        for name, seed in seeds.items():
            (target / f"seed-{name}").write_bytes(seed.data())


if __name__ == "__main__":
    main()
