#!/usr/bin/env bash
# Runs clang-tidy (the checks of the checked-in .clang-tidy) on the tree's own
# translation units, as the build compiles them (compile_commands.json), and
# exits 1 on a finding.
#   scripts/check-tidy.sh                 every unit of src app cli service tests bench packaging
#   scripts/check-tidy.sh -j 4 FILE...    these units, four side by side
#   --no-cache                            check every unit again
# ORLAVO_BUILD_DIR names the build (build/); ORLAVO_JOBS the parallel runs.
#
# One unit costs ~25 s of processor (the Qt headers are most of its syntax
# tree), so a unit that passed is remembered by the hash of its preprocessed
# text, its compile command, the clang-tidy version and .clang-tidy: the same
# input gives the same findings, and only units whose text changed are checked
# again. The cache is ORLAVO_TIDY_CACHE (~/.cache/orlavo-tidy).
# ORLAVO_TIDY_TIMES=1 lists the time of each unit checked.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import argparse, concurrent.futures, hashlib, json, os, re, resource, shlex, subprocess, sys, time

root = os.getcwd()
p = argparse.ArgumentParser(prog="check-tidy.sh")
p.add_argument("-j", type=int, default=int(os.environ.get("ORLAVO_JOBS", os.cpu_count() or 2)))
p.add_argument("--no-cache", action="store_true")
p.add_argument("files", nargs="*")
args = p.parse_args()

build = os.path.abspath(os.environ.get("ORLAVO_BUILD_DIR", "build"))
tidy = os.environ.get("CLANG_TIDY", "clang-tidy")
cache = os.environ.get("ORLAVO_TIDY_CACHE") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "orlavo-tidy")
folders = ("src", "app", "cli", "service", "tests", "bench", "packaging")
# Findings in our own headers count; the build's generated code (moc) does not.
header_filter = "^" + re.escape(root) + "/(" + "|".join(folders + ("fuzz",)) + ")/"

db_path = os.path.join(build, "compile_commands.json")
if not os.path.exists(db_path):
    sys.exit(f"check-tidy: no {db_path}: configure the build first (scripts/dev setup)")
try:
    version = subprocess.run([tidy, "--version"], capture_output=True, text=True, check=True).stdout
except (OSError, subprocess.CalledProcessError):
    sys.exit(f"check-tidy: {tidy} not found (scripts/setup.sh --packages-only installs it)")

units = {}
for entry in json.load(open(db_path)):
    f = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(f, root)
    if rel.split(os.sep)[0] in folders and f not in units:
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
setting.update(header_filter.replace(root, "").encode())

def arguments(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])

def key(entry):
    """The unit's input as clang-tidy reads it, with this checkout's folder left out."""
    argv = arguments(entry)
    pre, skip = [], False
    for a in argv:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a != "-c" and not a.startswith("-o"):
            pre.append(a)
    out = subprocess.run(pre + ["-E", "-P"], cwd=entry["directory"], capture_output=True)
    if out.returncode != 0:
        return None
    h = setting.copy()
    h.update(" ".join(pre).replace(root, "").encode())
    h.update(out.stdout.replace(root.encode(), b""))
    return h.hexdigest()

finding = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")

def check(path):
    entry = units[path]
    k = None if args.no_cache else key(entry)
    stamp = os.path.join(cache, k[:2], k) if k else None
    if stamp and os.path.exists(stamp):
        with open(stamp) as f:
            passed = set(f.read().split())
        if passed.issuperset(checks):
            os.utime(stamp)
            return path, "cached", []
    began = time.monotonic()
    run = subprocess.run([tidy, "-p", build, "--quiet", "--header-filter=" + header_filter, path],
                         capture_output=True, text=True)
    took[path] = time.monotonic() - began
    lines = run.stdout.splitlines()
    found = [l for l in lines if finding.match(l)]
    if run.returncode != 0 and not found:
        return path, "failed", [run.stderr.strip() or f"clang-tidy exited {run.returncode}"]
    if not found and stamp:
        os.makedirs(os.path.dirname(stamp), exist_ok=True)
        with open(stamp + ".new", "w") as f:
            f.write("\n".join(checks) + "\n")
        os.replace(stamp + ".new", stamp)
    # The finding and the lines clang-tidy prints under it (code, notes).
    blocks, block = [], None
    for l in lines:
        if finding.match(l):
            block = [l]
            blocks.append(block)
        elif block is not None:
            block.append(l)
    return path, "findings" if found else "clean", blocks

took = {}
start = time.monotonic()
seen, counts, bad = set(), {"cached": 0, "clean": 0, "findings": 0, "failed": 0}, 0
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
    for path, state, blocks in pool.map(check, sorted(units)):
        counts[state] += 1
        if state == "failed":
            print(f"check-tidy: {os.path.relpath(path, root)}: " + blocks[0], file=sys.stderr)
            bad += 1
        for b in blocks:
            if state == "failed" or b[0] in seen:
                continue  # a header's finding, shown once
            seen.add(b[0])
            bad += 1
            print("\n".join(b).replace(root + "/", ""))
        sys.stdout.flush()

# Forget units not seen for a month.
if os.path.isdir(cache):
    old = time.time() - 30 * 86400
    for d, _, fs in os.walk(cache):
        for f in fs:
            if os.path.getmtime(os.path.join(d, f)) < old:
                os.remove(os.path.join(d, f))

cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"check-tidy: {len(units)} units ({counts['cached']} unchanged since they passed, "
      f"{counts['clean'] + counts['findings'] + counts['failed']} checked) in {time.monotonic() - start:.0f} s "
      f"({cpu.ru_utime + cpu.ru_stime:.0f} s of processor); "
      f"{len(seen)} findings" + (f", {counts['failed']} units clang-tidy could not read" if counts['failed'] else ""),
      file=sys.stderr if bad else sys.stdout)
if took and os.environ.get("ORLAVO_TIDY_TIMES"):
    for path, t in sorted(took.items(), key=lambda i: -i[1]):
        print(f"check-tidy: {t:6.1f} s {os.path.relpath(path, root)}")
sys.exit(1 if bad else 0)
PY
