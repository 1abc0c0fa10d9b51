#!/usr/bin/env python3
"""The layer guard (scripts/check_layers.py) on deliberate breaches.

Each case copies src/ to a temporary folder, writes the files of the breach into the copy and
runs the guard on it: the guard must fail and name the breach. The untouched copy and the real
tree must pass.
Usage: tests/layers/check_layers_test.py REPOSITORY
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# name, {file: text} written into the copy (appended when it ends an existing file's name
# with "+"), and what the guard must say.
CASES = [
    ("a ring of three files",
     {"records/RingA.h": '#pragma once\n#include "records/RingB.h"\n',
      "records/RingB.h": '#pragma once\n#include "records/RingC.h"\n',
      "records/RingC.cpp": '#include "records/RingA.h"\n',
      "records/RingC.h": "#pragma once\n"},
     "files include each other: src/records/RingA -> src/records/RingB -> src/records/RingC "
     "-> src/records/RingA"),
    ("two files that include each other",
     {"help/PairA.h": '#pragma once\n#include "help/PairB.h"\n',
      "help/PairB.cpp": '#include "help/PairA.h"\n',
      "help/PairB.h": "#pragma once\n"},
     "files include each other: src/help/PairA -> src/help/PairB -> src/help/PairA"),
    ("a ring of two peer folders",
     {"dialogs/PeerA.h": '#pragma once\n#include "display/PeerB.h"\n',
      "display/PeerB.h": '#pragma once\n#include "display/PeerC.h"\n',
      "display/PeerC.cpp": '#include "dialogs/PeerD.h"\n',
      "display/PeerC.h": "#pragma once\n",
      "dialogs/PeerD.h": "#pragma once\n"},
     # The ring may run through other folders of the tree as well (dialogs include
     # acquisition, which includes display): any ring line naming both will do.
     re.compile(r"folders include each other: .*(dialogs/ -> display/|display/ -> dialogs/)")),
    ("an include that climbs with ../",
     {"display/Climb.cpp": '#include "../settings/IniFile.h"\n'},
     "src/display/Climb.cpp:1: an include with '.' or '..'"),
    ("an include from the file's own folder with ./",
     {"settings/Here.cpp": '#include "./IniFile.h"\n'},
     "src/settings/Here.cpp:1: an include with '.' or '..'"),
    ("an include with blanks before the #",
     {"display/Indent.cpp": '#if 1\n    #include "settings/IniFile.h"\n#endif\n'},
     "src/display/Indent.cpp:2: an indented include"),
    ("an include with blanks after the #",
     {"display/Indent.cpp": '#if 1\n#  include "settings/IniFile.h"\n#endif\n'},
     "src/display/Indent.cpp:2: an indented include"),
    ("a project file included with <...>",
     {"display/Angle.cpp": "#include <settings/IniFile.h>\n"},
     "src/display/Angle.cpp:1: a project file included with <...>"),
    ("a higher folder included with <...>",
     {"settings/AngleUp.cpp": "#include <mainwindow/Form1.h>\n"},
     "src/settings/AngleUp.cpp:1: includes mainwindow/Form1.h, from 'mainwindow', which "
     "src/CMakeLists.txt adds after 'settings'"),
    ("a bare file name",
     {"settings/Bare.cpp": '#include "IniFile.h"\n'},
     "src/settings/Bare.cpp:1: a bare file name"),
    ("a bare file name with <...>",
     {"records/BareAngle.cpp": "#include <IniFile.h>\n"},
     "src/records/BareAngle.cpp:1: a bare file name"),
    ("a bare file name reaching up the order",
     {"settings/BareUp.cpp": '#include "Form1.h"\n'},
     "src/settings/BareUp.cpp:1: includes Form1.h, from 'mainwindow', which "
     "src/CMakeLists.txt adds after 'settings'"),
    ("an include against the order of src/CMakeLists.txt, between the old peers",
     {"help/Later.h": "#pragma once\n",
      "records/Early.cpp": '#include "help/Later.h"\n'},
     "src/records/Early.cpp:1: includes help/Later.h, from 'help', which src/CMakeLists.txt "
     "adds after 'records'"),
    ("a file that is not there",
     {"settings/Missing.cpp": '#include "settings/NotThere.h"\n'},
     "src/settings/Missing.cpp:1: includes settings/NotThere.h, which is no file of src/"),
    ("an include through a macro",
     {"settings/Macro.cpp": "#define WHERE \"settings/IniFile.h\"\n#include WHERE\n"},
     "src/settings/Macro.cpp:2: an include that names no file plainly"),
    ("a folder that src/CMakeLists.txt does not add",
     {"extra/Stray.h": "#pragma once\n"},
     "src/extra/Stray.h: the folder 'extra' is not added in src/CMakeLists.txt"),
    ("the logic library including a header of the window library",
     {"platform/Widgety.h": "#pragma once\n",
      "platform/CMakeLists.txt+": "target_sources(linealis_ui PRIVATE Widgety.h)\n",
      "records/Plain.cpp": '#include "platform/Widgety.h"\n',
      "records/CMakeLists.txt+": "target_sources(linealis_logic PRIVATE Plain.cpp)\n"},
     "src/records/Plain.cpp:1: the logic library includes platform/Widgety.h, which is listed "
     "in the window library"),
]


def copy_of_src(src, into):
    def ignore(folder, names):
        return [n for n in names
                if not os.path.isdir(os.path.join(folder, n))
                and not n.endswith((".h", ".cpp", ".in", "CMakeLists.txt"))]
    shutil.copytree(src, into, ignore=ignore)


def run_guard(guard, src):
    done = subprocess.run([sys.executable, guard, src], capture_output=True, text=True,
                          check=False)
    return done.returncode, done.stdout + done.stderr


def main():
    repository = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                                 os.path.join(os.path.dirname(__file__), "..", ".."))
    guard = os.path.join(repository, "scripts", "check_layers.py")
    src = os.path.join(repository, "src")
    failures = []

    status, output = run_guard(guard, src)
    print(f"the real tree: exit {status}")
    if status != 0:
        failures.append("the real tree fails:\n" + output)

    with tempfile.TemporaryDirectory() as work:
        clean = os.path.join(work, "clean")
        copy_of_src(src, clean)
        status, output = run_guard(guard, clean)
        print(f"the untouched copy: exit {status}")
        if status != 0:
            failures.append("the untouched copy fails:\n" + output)

        for number, (name, files, expected) in enumerate(CASES):
            copy = os.path.join(work, f"case{number}")
            copy_of_src(src, copy)
            for path, text in files.items():
                append = path.endswith("+")
                target = os.path.join(copy, path.rstrip("+"))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "a" if append else "w", encoding="utf-8") as f:
                    f.write(text)
            status, output = run_guard(guard, copy)
            found = (expected.search(output) is not None if isinstance(expected, re.Pattern)
                     else expected in output)
            print(f"{name}: exit {status}, {'named' if found else 'NOT named'}")
            if status != 1 or not found:
                failures.append(f"{name}: expected exit 1 and\n  {getattr(expected, 'pattern', expected)}\ngot exit {status}:\n"
                                + output)
            shutil.rmtree(copy)

    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
