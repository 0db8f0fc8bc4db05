#!/usr/bin/env bash
# Runs clang-tidy (the checks of the checked-in .clang-tidy) on the tree's own
# translation units, as the build compiles them (compile_commands.json), and
# exits 1 on a finding.
#   scripts/check-tidy.sh                 units not known clean, within a time budget (CI runs this)
#   scripts/check-tidy.sh --all           every unit, no budget
#   scripts/check-tidy.sh -j 4 FILE...    these units, four side by side, no budget
#   --no-cache                            check every unit again (with --all or FILE...)
# ORLAVO_BUILD_DIR names the build (build/); ORLAVO_JOBS the parallel runs;
# ORLAVO_TIDY_BUDGET the seconds of wall time a run without --all may take
# (150; 0 for none).
#
# One unit costs ~25 s of processor (the Qt headers are most of its syntax
# tree), so a unit that passed is remembered by the hash of its input with
# the clone's folder left out: its compile command and its preprocessed text
# without line markers (the same input gives the same findings in any
# clone), with the clang-tidy version and .clang-tidy. Finding that hash
# costs a preprocessing run, so each pass is also remembered by the hash of
# the files the build last read for the unit (ninja's deps): an unchanged
# unit costs no run at all. The cache is ORLAVO_TIDY_CACHE
# (~/.cache/orlavo-tidy).
#
# When the cache is cold the budget runs out first, so the units most likely
# to have a finding go first: those changed since the commit in
# scripts/tidy-clean-at (the last on which every unit passed; a clean --all
# run on a committed tree writes it), then those that include a changed file.
# What the budget leaves unchecked is named, and is not a failure.
# ORLAVO_TIDY_TIMES=1 lists the time of each unit checked.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import argparse, concurrent.futures, hashlib, json, os, re, resource, shlex, subprocess, sys, threading, time

start = time.monotonic()
root = os.getcwd()
p = argparse.ArgumentParser(prog="check-tidy.sh")
p.add_argument("-j", type=int, default=int(os.environ.get("ORLAVO_JOBS", os.cpu_count() or 2)))
p.add_argument("--all", action="store_true")
p.add_argument("--no-cache", action="store_true")
p.add_argument("files", nargs="*")
args = p.parse_args()
if args.all and args.files:
    sys.exit("check-tidy: --all or FILE..., not both")

budget = None
if not args.all and not args.files:
    budget = float(os.environ.get("ORLAVO_TIDY_BUDGET") or 150) or None

build = os.path.abspath(os.environ.get("ORLAVO_BUILD_DIR", "build"))
tidy = os.environ.get("CLANG_TIDY", "clang-tidy")
cache = os.environ.get("ORLAVO_TIDY_CACHE") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "orlavo-tidy")
clean_at_file = os.path.join("scripts", "tidy-clean-at")
folders = ("src", "app", "cli", "service", "tests", "bench", "packaging")
# Findings in our own headers count; the build's generated code (moc) does not.
own = "/(" + "|".join(folders + ("fuzz",)) + ")/"
header_filter = "^" + re.escape(root) + own

db_path = os.path.join(build, "compile_commands.json")
if not os.path.exists(db_path):
    sys.exit(f"check-tidy: no {db_path}: configure the build first (scripts/dev setup)")
try:
    version = subprocess.run([tidy, "--version"], capture_output=True, text=True, check=True).stdout
except (OSError, subprocess.CalledProcessError):
    sys.exit(f"check-tidy: {tidy} not found (scripts/setup.sh --packages-only installs it)")

def rel(path):
    return os.path.relpath(path, root)

def norm(text):
    """Text with this build's and this clone's folders named alike in every clone."""
    return text.replace(build, "<build>").replace(root, "<root>")

units = {}
for entry in json.load(open(db_path)):
    f = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if rel(f).split(os.sep)[0] in folders and f not in units:
        units[f] = entry
if args.files:
    wanted = {os.path.abspath(f) for f in args.files}
    missing = wanted - units.keys()
    if missing:
        sys.exit("check-tidy: not a unit of the build: " + " ".join(sorted(missing)))
    units = {f: e for f, e in units.items() if f in wanted}

listed = subprocess.run([tidy, "--list-checks"], capture_output=True, text=True, check=True).stdout
checks = sorted(l.strip() for l in listed.splitlines()[1:] if l.strip())

# The key holds everything but the list of checks: a unit that passed a set
# of checks also passes any part of it, so dropping a check keeps the cache.
options, in_checks = [], False
for line in open(".clang-tidy"):
    if line.startswith("Checks:"):
        in_checks = True
    elif in_checks and line[:1] in (" ", "\t"):
        continue
    else:
        in_checks = False
        if not line.lstrip().startswith("#"):
            options.append(line)
setting = hashlib.sha256()
setting.update(version.encode())
setting.update("".join(options).encode())
setting.update(("^<root>" + own).encode())  # not norm(): the folder is escaped there

def compile_argv(entry):
    """The compile command without its output and -c, and the object it writes."""
    argv = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, kept, skip = None, [], False
    for a in argv:
        if skip:
            skip, out = False, a
        elif a == "-o":
            skip = True
        elif a.startswith("-o"):
            out = a[2:]
        elif a != "-c":
            kept.append(a)
    return kept, out and os.path.normpath(os.path.join(entry["directory"], out))

# The files each object was built from, as ninja last recorded them.
deps = {}
try:
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
except OSError:
    listing = ""
current = None
for line in listing.splitlines():
    if line.startswith("    ") and current is not None:
        current.append(os.path.normpath(os.path.join(build, line.strip())))
    elif line.strip():
        target, _, state = line.partition(": #deps")
        current = [] if state.rstrip().endswith("(VALID)") else None
        if current is not None:
            deps[os.path.normpath(os.path.join(build, target))] = current
    else:
        current = None

file_hashes, hash_lock = {}, threading.Lock()

def file_hash(path):
    with hash_lock:
        if path in file_hashes:
            return file_hashes[path]
    try:
        with open(path, "rb") as f:
            h = hashlib.sha256(f.read()).hexdigest()
    except OSError:
        h = None
    with hash_lock:
        file_hashes[path] = h
    return h

def key_argv(argv):
    """The command as a key: the debug-information level tells clang-tidy nothing,
    so a tree built with -g1 (CI) and one with -g share their entries."""
    kept = [a for a in argv if not re.fullmatch(r"-g(\d|gdb\d?|line-tables-only|split-dwarf)?", a)]
    return norm(" ".join(kept + (["-g"] if len(kept) < len(argv) else [])))

def inputs_key(path):
    """Quick key: the command and every file the build read for the unit, by content."""
    argv, obj = compile_argv(units[path])
    read = deps.get(obj)
    if not read or path not in read:
        return None
    h = setting.copy()
    h.update(b"inputs\0" + key_argv(argv).encode())
    for f in sorted(read):
        fh = file_hash(f)
        if fh is None:
            return None
        h.update(b"\0" + norm(f).encode() + b"\0" + fh.encode())
    return h.hexdigest()

def text_key(path):
    """Exact key: the unit's text as the compiler reads it, with the clone's folder left out."""
    argv, _ = compile_argv(units[path])
    # -P drops the line markers (they name the folder); -dD keeps the macros'
    # definitions, which some checks read.
    out = subprocess.run(argv + ["-E", "-P", "-dD"], cwd=units[path]["directory"], capture_output=True)
    if out.returncode != 0:
        return None
    h = setting.copy()
    h.update(b"text\0" + key_argv(argv).encode())
    h.update(out.stdout.replace(build.encode(), b"<build>").replace(root.encode(), b"<root>"))
    return h.hexdigest()

def stamp_path(k):
    return os.path.join(cache, k[:2], k)

def passed(k):
    if not k or args.no_cache:
        return False
    try:
        with open(stamp_path(k)) as f:
            ok = set(f.read().split()).issuperset(checks)
    except OSError:
        return False
    if ok:
        os.utime(stamp_path(k))
    return ok

def remember(k):
    if not k:
        return
    s = stamp_path(k)
    os.makedirs(os.path.dirname(s), exist_ok=True)
    with open(s + f".{os.getpid()}.{threading.get_ident()}", "w") as f:
        f.write("\n".join(checks) + "\n")
        name = f.name
    os.replace(name, s)

# Seconds each unit took when last checked, to start only what fits the budget.
times_path = os.path.join(cache, "times.json")
try:
    known_times = json.load(open(times_path))
except (OSError, ValueError):
    known_times = {}
took = {}

def expected(path):
    if rel(path) in known_times:
        return known_times[rel(path)]
    return sorted(known_times.values())[len(known_times) // 2] if known_times else 25.0

# What changed since the tree was last all clean, to check first.
changed, order_note = set(), None
try:
    clean_at = next(l.strip() for l in open(clean_at_file) if l.strip() and not l.startswith("#"))
except (OSError, StopIteration):
    clean_at = None
if budget is not None:
    git = lambda *a: subprocess.run(["git", *a], capture_output=True, text=True)
    if clean_at and git("cat-file", "-e", clean_at + "^{commit}").returncode == 0:
        names = git("diff", "--name-only", clean_at).stdout.split()
        names += git("ls-files", "--others", "--exclude-standard").stdout.split()
        changed = {os.path.join(root, n) for n in names}
    else:
        order_note = (f"commit {clean_at} of {clean_at_file} is not in this clone" if clean_at
                      else f"no commit in {clean_at_file}") + ": units in name order"

def priority(path):
    if path in changed:
        return 0
    _, obj = compile_argv(units[path])
    return 1 if changed.intersection(deps.get(obj, ())) else 2

finding = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")
running, run_lock = set(), threading.Lock()
stopped = threading.Event()

def left():
    return None if budget is None else budget - (time.monotonic() - start)

def check(path):
    quick = None if args.no_cache else inputs_key(path)
    if passed(quick):
        return path, "cached", []
    remaining = left()
    if remaining is not None and (stopped.is_set() or expected(path) > remaining):
        return path, "skipped", []
    exact = None if args.no_cache else text_key(path)
    if passed(exact):
        remember(quick)
        return path, "cached", []
    began = time.monotonic()
    proc = subprocess.Popen([tidy, "-p", build, "--quiet", "--header-filter=" + header_filter, path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        stdout, stderr = proc.communicate(timeout=None if left() is None else max(0.0, left()))
    except subprocess.TimeoutExpired:
        # The budget is spent: stop here rather than run over it.
        stopped.set()
        proc.kill()
        proc.communicate()
        return path, "skipped", []
    took[path] = time.monotonic() - began
    lines = stdout.splitlines()
    found = [l for l in lines if finding.match(l)]
    if proc.returncode != 0 and not found:
        return path, "failed", [stderr.strip() or f"clang-tidy exited {proc.returncode}"]
    if not found:
        remember(exact)
        remember(quick)
    # The finding and the lines clang-tidy prints under it (code, notes).
    blocks, block = [], None
    for l in lines:
        if finding.match(l):
            block = [l]
            blocks.append(block)
        elif block is not None:
            block.append(l)
    return path, "findings" if found else "clean", blocks

order = sorted(units, key=lambda f: (priority(f), rel(f)))
seen, bad, skipped = set(), 0, []
counts = {"cached": 0, "clean": 0, "findings": 0, "failed": 0, "skipped": 0}
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
    for path, state, blocks in pool.map(check, order):
        counts[state] += 1
        if state == "skipped":
            skipped.append(rel(path))
        if state == "failed":
            print(f"check-tidy: {rel(path)}: " + blocks[0], file=sys.stderr)
            bad += 1
        for b in blocks:
            if state == "failed" or b[0] in seen:
                continue  # a header's finding, shown once
            seen.add(b[0])
            bad += 1
            print("\n".join(b).replace(root + "/", ""))
        sys.stdout.flush()

if os.path.isdir(cache):
    if took:
        known_times.update({rel(f): round(t, 1) for f, t in took.items()})
        with open(times_path + f".{os.getpid()}", "w") as f:
            json.dump(known_times, f, indent=0, sort_keys=True)
        os.replace(times_path + f".{os.getpid()}", times_path)
    # Forget units not seen for a month.
    old = time.time() - 30 * 86400
    for d, _, fs in os.walk(cache):
        for f in fs:
            if os.path.getmtime(os.path.join(d, f)) < old and f != "times.json":
                os.remove(os.path.join(d, f))

cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
checked = counts["clean"] + counts["findings"] + counts["failed"]
print(f"check-tidy: {len(units)} units ({counts['cached']} unchanged since they passed, {checked} checked"
      + (f", {counts['skipped']} left for lack of time" if skipped else "")
      + f") in {time.monotonic() - start:.0f} s ({cpu.ru_utime + cpu.ru_stime:.0f} s of processor); "
      f"{len(seen)} findings" + (f", {counts['failed']} units clang-tidy could not read" if counts['failed'] else ""),
      file=sys.stderr if bad else sys.stdout)
if order_note and skipped:
    print(f"check-tidy: {order_note}")
if skipped:
    print(f"check-tidy: {len(skipped)} units not checked within the {budget:.0f} s budget (ORLAVO_TIDY_BUDGET; "
          f"not a failure, scripts/check-tidy.sh --all checks them): " + " ".join(sorted(skipped)))
if took and os.environ.get("ORLAVO_TIDY_TIMES"):
    for path, t in sorted(took.items(), key=lambda i: -i[1]):
        print(f"check-tidy: {t:6.1f} s {rel(path)}")

# A clean pass of every unit on a committed tree: that commit is the new base.
if args.all and not bad and not skipped:
    dirty = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.split("\n")
    dirty = [l for l in dirty if l.strip() and not l.endswith(clean_at_file)]
    head = subprocess.run(["git", "rev-parse", "HEAD"], capture_output=True, text=True).stdout.strip()
    if dirty:
        print(f"check-tidy: every unit clean, but the tree has changes not committed: {clean_at_file} kept")
    elif head and head != clean_at:
        with open(clean_at_file, "w") as f:
            f.write("# The last commit on which every unit passed clang-tidy (scripts/check-tidy.sh --all).\n"
                    + head + "\n")
        print(f"check-tidy: every unit clean at {head[:12]}: written to {clean_at_file} (commit it)")
sys.exit(1 if bad else 0)
PY
