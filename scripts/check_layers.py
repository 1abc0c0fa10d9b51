#!/usr/bin/env python3
"""Checks how the files of src/ depend on each other.

The layer order is the order of the add_subdirectory() lines of src/CMakeLists.txt: a folder
includes only from itself and from the folders listed before it. Every include of a project
file is written one way, `#include "folder/File.h"` at the start of its line, and names a file
that exists (a header made by configure_file is found by its `.in` template). No file of the
logic library (linealis_logic, QtCore only) includes a header listed in the window library
(linealis_ui). No files and no folders include each other, however long the ring.

Prints each breach and exits 1 when there is one.
Usage: scripts/check_layers.py [SRC_DIR]
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp", ".h.in")

# Any line that is an include directive, however it is spelt.
INCLUDE = re.compile(r'^(?P<lead>\s*)#(?P<gap>\s*)include(?P<next>_next)?\s*(?P<rest>.*)$')
# The one accepted spelling of a project include.
PLAIN = re.compile(r'^#include "(?P<path>[A-Za-z0-9_]+/[A-Za-z0-9_.]+)"')
QUOTED = re.compile(r'^["<](?P<path>[^">]+)[">]')


def layer_order(src):
    """The folders of src/ in the order src/CMakeLists.txt adds them, lowest first."""
    with open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    return re.findall(r"add_subdirectory\(\s*([A-Za-z0-9_]+)\s*\)", text)


def library_files(src, folders):
    """Which library each listed file belongs to: {'folder/File.h': 'linealis_logic'}."""
    owner = {}
    for folder in folders:
        path = os.path.join(src, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for target, body in re.findall(r"target_sources\(\s*(\w+)([^)]*)\)", text):
            for name in body.split():
                if name.endswith((".h", ".cpp")):
                    owner[folder + "/" + name] = target
    return owner


def source_files(src):
    found = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/"))
    return found


def unit_of(path):
    """A header and its source file are one unit."""
    for suffix in SOURCE_SUFFIXES:
        if path.endswith(suffix):
            return path[: -len(suffix)]
    return path


def find_rings(graph):
    """The strongly connected parts of more than one node (Tarjan), each as a sorted list."""
    index, low, on_stack, stack, rings = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        # Iterative, so that a long chain of includes cannot exhaust Python's stack.
        work = [(node, iter(sorted(graph.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[current] = min(low[current], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == current:
                        break
                if len(part) > 1:
                    rings.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return rings


def one_ring(graph, members):
    """A path through `members` that comes back to its start, to show the ring."""
    inside = set(members)
    start = members[0]
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(graph.get(node, ())):
            if child == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if child in inside and child not in previous:
                previous[child] = node
                queue.append(child)
    return members


def check(src):
    breaches = []
    order = layer_order(src)
    if not order:
        return ["src/CMakeLists.txt lists no folders (add_subdirectory)"]
    rank = {folder: i for i, folder in enumerate(order)}
    owner = library_files(src, order)
    files = source_files(src)
    existing = set(files)
    by_name = {}
    for file in files:
        by_name.setdefault(file.rsplit("/", 1)[-1], file)
    unit_graph, folder_graph = {}, {}

    for file in files:
        folder = file.split("/")[0] if "/" in file else ""
        if folder not in rank:
            breaches.append(f"src/{file}: the folder '{folder}' is not added in src/CMakeLists.txt")
            continue
        with open(os.path.join(src, file), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            where = f"src/{file}:{number}"
            rest = match.group("rest").strip()
            quoted = QUOTED.match(rest)
            if not quoted:
                breaches.append(f"{where}: an include that names no file plainly: {line.strip()}")
                continue
            named = quoted.group("path")
            bracket = rest.startswith("<")
            # What the include reaches in src/, as the compiler would find it (from the file's
            # own folder for a quoted include, then from src/).
            candidates = []
            if not bracket:
                candidates.append(os.path.normpath(os.path.join(os.path.dirname(file), named)))
            candidates.append(os.path.normpath(named))
            target = None
            for candidate in candidates:
                candidate = candidate.replace(os.sep, "/")
                if candidate.startswith("../") or candidate == "..":
                    continue
                if candidate in existing:
                    target = candidate
                    break
                if candidate + ".in" in existing:
                    target = candidate + ".in"
                    break
            if target is None and "/" not in named and named in by_name:
                target = by_name[named]  # a bare name, found wherever it is in src/
            project = target is not None or named.split("/")[0] in rank
            if not project:
                if "/" in named and ".." in named.split("/"):
                    breaches.append(f"{where}: an include climbs with '..' out of src/: {named}")
                continue  # a system or library header
            if match.group("lead") or match.group("gap"):
                breaches.append(f"{where}: an indented include (write '#include' at the start "
                                f"of the line): {line.strip()}")
            if match.group("next"):
                breaches.append(f"{where}: include_next of a project file: {named}")
            if bracket:
                breaches.append(f"{where}: a project file included with <...> "
                                f"(write \"folder/File.h\"): {named}")
            if "/" not in named:
                breaches.append(f"{where}: a bare file name (write \"folder/{named}\"): {named}")
            elif any(part in (".", "..") for part in named.split("/")):
                breaches.append(f"{where}: an include with '.' or '..' (write \"folder/File.h\" "
                                f"from src/): {named}")
            elif not bracket and not PLAIN.match(line) and not (match.group("lead") or
                                                                 match.group("gap")):
                breaches.append(f"{where}: an include not written \"folder/File.h\": {named}")
            if target is None:
                breaches.append(f"{where}: includes {named}, which is no file of src/")
                continue
            if "/" in named and target != named and target != named + ".in":
                breaches.append(f"{where}: includes {named}, which is src/{target} only when "
                                f"read from its own folder")
            target_folder = target.split("/")[0]
            if target_folder not in rank:
                continue  # reported with the file itself
            if rank[target_folder] > rank[folder]:
                breaches.append(f"{where}: includes {named}, from '{target_folder}', which "
                                f"src/CMakeLists.txt adds after '{folder}'")
            if owner.get(file) == "linealis_logic" and owner.get(target) == "linealis_ui":
                breaches.append(f"{where}: the logic library includes {named}, which is listed "
                                f"in the window library")
            here, there = unit_of(file), unit_of(target)
            if here != there:
                unit_graph.setdefault(here, set()).add(there)
            if folder != target_folder:
                folder_graph.setdefault(folder, set()).add(target_folder)

    for ring in find_rings(unit_graph):
        path = one_ring(unit_graph, ring)
        breaches.append("files include each other: " + " -> ".join(f"src/{u}" for u in path))
    for ring in find_rings(folder_graph):
        path = one_ring(folder_graph, ring)
        breaches.append("folders include each other: " + " -> ".join(f"{f}/" for f in path))
    return breaches


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    breaches = check(os.path.abspath(src))
    for breach in breaches:
        print(breach)
    if breaches:
        return 1
    print("layers checked: every include is written \"folder/File.h\", names a file of src/ "
          "and points down the order of src/CMakeLists.txt; no ring of files or folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
