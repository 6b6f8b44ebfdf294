#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Mutates small documents and runs each through `folvara-cli --oebps-only`.

Seeds come from the build's fuzz_pdf_seeds program (PDFs, an XPS and a CBZ
made by the test fixtures) plus, when `mutool` is at hand, copies of the PDFs
with their streams decompressed, so that mutations also hit content streams
and not only deflate data. Each case applies one to four mutations (byte
flips, truncation, duplicated or deleted chunks, numbers swapped for extreme
ones) and runs with a time and a memory limit.

Meant for a build configured with -DFOLVARA_SANITIZE=ON: any AddressSanitizer
or UndefinedBehaviorSanitizer report counts as a failure. A case fails when
the program is killed by a signal, leaves a sanitizer report, exits with a
status other than 0, 1 or 3, runs over the time limit or its peak memory passes
the memory limit. Failing cases are kept, with what the program said, under
OUT/failures/. The same --seed gives the same cases.

With --hostile, the cases are not mutations but documents built to hurt
(tests/fuzz/hostile.py: deep and wide outlines, link and glyph floods,
extreme coordinates, nested XPS parts, hostile archive entries), each
generator taking its turn; --generator NAME runs one of them only.

    tests/fuzz/fuzz-pdfs.py --build build-asan --cases 2000
    tests/fuzz/fuzz-pdfs.py --build build-asan --cases 2000 --hostile
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import hostile  # noqa: E402

INTERESTING_NUMBERS = [b"0", b"-1", b"1", b"255", b"65536", b"2147483647", b"-2147483648", b"4294967296",
                       b"99999999999999999999", b"1e308", b"0.0000001", b"-0"]


def flip_bytes(data: bytearray, rng: random.Random) -> None:
    for _ in range(rng.randint(1, 16)):
        position = rng.randrange(len(data))
        if rng.random() < 0.5:
            data[position] ^= 1 << rng.randrange(8)
        else:
            data[position] = rng.randrange(256)


def truncate(data: bytearray, rng: random.Random) -> None:
    del data[rng.randrange(1, len(data)):]


def duplicate_chunk(data: bytearray, rng: random.Random) -> None:
    start = rng.randrange(len(data))
    chunk = data[start:start + rng.randint(1, 4096)]
    for _ in range(rng.choice([1, 1, 2, 16])):
        position = rng.randrange(len(data) + 1)
        data[position:position] = chunk


def delete_chunk(data: bytearray, rng: random.Random) -> None:
    start = rng.randrange(len(data))
    del data[start:start + rng.randint(1, 512)]


def swap_number(data: bytearray, rng: random.Random) -> None:
    numbers = [match.span() for match in re.finditer(rb"-?\d+(?:\.\d+)?", bytes(data))]
    if not numbers:
        return flip_bytes(data, rng)
    start, end = rng.choice(numbers)
    data[start:end] = rng.choice(INTERESTING_NUMBERS)


MUTATIONS = [flip_bytes, truncate, duplicate_chunk, delete_chunk, swap_number]


def mutate(seed: bytes, rng: random.Random) -> tuple[bytes, list[str]]:
    data = bytearray(seed)
    applied = []
    for _ in range(rng.randint(1, 4)):
        if len(data) < 2:
            break
        mutation = rng.choice(MUTATIONS)
        mutation(data, rng)
        applied.append(mutation.__name__)
    return bytes(data), applied


def make_seeds(build: Path, folder: Path) -> list[Path]:
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(build / "tests" / "fuzz_pdf_seeds"), str(folder)], check=True)
    if shutil.which("mutool"):
        for pdf in sorted(folder.glob("*.pdf")):
            if pdf.name == "locked.pdf":
                continue
            plain = folder / f"{pdf.stem}-plain.pdf"
            subprocess.run(["mutool", "clean", "-d", str(pdf), str(plain)], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return sorted(path for path in folder.iterdir() if path.is_file())


@dataclass
class Outcome:
    number: int
    name: str
    kind: str  # "ok", "failed-cleanly", "crash", "sanitizer", "timeout", "memory", "bad-exit"
    seconds: float
    peak_kb: int
    detail: str = ""
    mutations: list[str] = field(default_factory=list)


def rss_kb(pid: int) -> int:
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_case(number: int, seeds: list[Path], arguments: argparse.Namespace, work: Path,
             environment: dict[str, str]) -> Outcome:
    rng = random.Random(arguments.seed * 1_000_003 + number)
    if arguments.generators:
        generator = arguments.generators[number % len(arguments.generators)]
        extension, data = generator(rng)
        seed, applied = Path(generator.__name__ + extension), [generator.__name__]
    else:
        seed = rng.choice(seeds)
        data, applied = mutate(seed.read_bytes(), rng)
        extension = seed.suffix
    case_folder = work / f"case-{number:06d}"
    case_folder.mkdir()
    document = case_folder / f"case{extension}"
    document.write_bytes(data)
    reports = case_folder / "reports"
    reports.mkdir()

    env = dict(environment)
    env["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + f":log_path={reports}/asan"
    env["UBSAN_OPTIONS"] = environment.get("UBSAN_OPTIONS", "") + f":log_path={reports}/ubsan"
    command = [str(arguments.cli), "--oebps-only", "-q", "-o", str(case_folder / "out"), str(document)]
    limit_kb = arguments.memory_mb * 1024
    started = time.monotonic()
    with open(case_folder / "stderr.txt", "wb") as stderr:
        process = subprocess.Popen(command, cwd=case_folder, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)
    killed_for = ""
    # Polls the time and the resident memory; the exact peak comes from
    # wait4 once the process has ended.
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.monotonic() - started > arguments.timeout:
            killed_for = "timeout"
        elif rss_kb(process.pid) > limit_kb:
            killed_for = "memory"
        if killed_for:
            os.killpg(process.pid, signal.SIGKILL)
            _, status, usage = os.wait4(process.pid, 0)
            break
        time.sleep(0.02)
    process.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.monotonic() - started
    peak_kb = usage.ru_maxrss

    report_files = sorted(reports.iterdir())
    if killed_for:
        kind, detail = killed_for, f"killed after {seconds:.1f} s"
    elif report_files:
        kind = "sanitizer"
        detail = next((line for line in report_files[0].read_text(errors="replace").splitlines()
                       if "ERROR:" in line or "runtime error" in line), report_files[0].name)
    elif process.returncode < 0:
        kind, detail = "crash", f"signal {-process.returncode}"
    elif process.returncode not in (0, 1, 3):
        kind, detail = "bad-exit", f"exit status {process.returncode}"
    elif peak_kb > limit_kb:
        kind, detail = "memory", f"peak {peak_kb // 1024} MB"
    else:
        kind = "failed-cleanly" if process.returncode == 1 else "ok"
        detail = ""

    outcome = Outcome(number, f"{seed.name}#{number}", kind, seconds, peak_kb, detail, applied)
    if kind in ("ok", "failed-cleanly"):
        shutil.rmtree(case_folder, ignore_errors=True)
    else:
        kept = arguments.out / "failures" / f"{kind}-{number:06d}"
        kept.mkdir(parents=True, exist_ok=True)
        shutil.copy(document, kept / f"case{extension}")
        shutil.copy(case_folder / "stderr.txt", kept / "stderr.txt")
        for report in report_files:
            shutil.copy(report, kept / report.name)
        (kept / "case.txt").write_text(f"seed document: {seed.name}\nmutations: {' '.join(applied)}\n"
                                       f"command: {' '.join(command)}\n{detail}\n")
        shutil.rmtree(case_folder, ignore_errors=True)
    return outcome


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=Path("build-asan"), help="build folder (default build-asan)")
    parser.add_argument("--cases", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1, help="random seed; the same seed gives the same cases")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds per case (default 10)")
    parser.add_argument("--memory-mb", type=int, default=1024, help="peak memory per case (default 1024)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--stop-after", type=float, default=0,
                        help="start no case after this many seconds and report those run (default: no limit)")
    parser.add_argument("--hostile", action="store_true", help="built hostile documents instead of mutations")
    parser.add_argument("--generator", choices=[g.__name__ for g in hostile.GENERATORS],
                        help="with --hostile: this generator only")
    parser.add_argument("--out", type=Path, default=None, help="where failing cases are kept (default OUT=BUILD/fuzz-pdfs)")
    arguments = parser.parse_args()
    arguments.build = arguments.build.resolve()
    arguments.generators = [g for g in hostile.GENERATORS
                            if arguments.generator in (None, g.__name__)] if arguments.hostile else []
    arguments.cli = arguments.build / "bin" / "folvara-cli"
    arguments.out = (arguments.out or arguments.build / "fuzz-pdfs").resolve()
    if not arguments.cli.exists():
        parser.error(f"no {arguments.cli}: build the project first")
    arguments.out.mkdir(parents=True, exist_ok=True)

    with tempfile.TemporaryDirectory(prefix="folvara-fuzz-") as scratch:
        scratch = Path(scratch)
        seeds = make_seeds(arguments.build, scratch / "seeds")
        home = scratch / "home"
        for sub in (".config", ".local/share", ".cache", "run"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        (home / "run").chmod(0o700)
        environment = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                           XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                           XDG_RUNTIME_DIR=str(home / "run"), QT_QPA_PLATFORM="offscreen")
        # Leaks are not looked for (Qt and MuPDF keep caches until exit). A
        # request for an absurd amount of memory gets null, as from the C
        # library, which MuPDF turns into an error: a damaged size field is
        # not a fault of ours unless the program then misbehaves.
        environment["ASAN_OPTIONS"] = "abort_on_error=1:detect_leaks=0:allocator_may_return_null=1"
        environment["UBSAN_OPTIONS"] = "abort_on_error=1:halt_on_error=1:print_stacktrace=1"
        work = scratch / "cases"
        work.mkdir()

        print(f"{len(seeds)} seed documents: {' '.join(seed.name for seed in seeds)}")
        outcomes: list[Outcome] = []
        lock = threading.Lock()
        started = time.monotonic()
        def run_in_time(number: int):
            if arguments.stop_after and time.monotonic() - started > arguments.stop_after:
                return None
            return run_case(number, seeds, arguments, work, environment)

        # One line per case as it ends, so that an interrupted run still has
        # its figures.
        cases_log = open(arguments.out / "cases.tsv", "w", encoding="utf-8")
        with concurrent.futures.ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
            futures = [pool.submit(run_in_time, number) for number in range(arguments.cases)]
            for future in concurrent.futures.as_completed(futures):
                outcome = future.result()
                if outcome is None:
                    continue
                with lock:
                    outcomes.append(outcome)
                    cases_log.write(f"{outcome.number}\t{outcome.name}\t{outcome.kind}\t{outcome.seconds:.3f}\t"
                                    f"{outcome.peak_kb}\t{' '.join(outcome.mutations)}\n")
                    cases_log.flush()
                    if outcome.kind not in ("ok", "failed-cleanly"):
                        print(f"  {outcome.kind}: {outcome.name} ({' '.join(outcome.mutations)}): {outcome.detail}",
                              flush=True)
                    if len(outcomes) % 100 == 0:
                        print(f"  {len(outcomes)}/{arguments.cases} cases", flush=True)
        elapsed = time.monotonic() - started
        cases_log.close()

    counts = {kind: sum(1 for outcome in outcomes if outcome.kind == kind)
              for kind in ("ok", "failed-cleanly", "crash", "sanitizer", "bad-exit", "timeout", "memory")}
    slowest = max(outcomes, key=lambda outcome: outcome.seconds)
    biggest = max(outcomes, key=lambda outcome: outcome.peak_kb)
    print(f"cases: {len(outcomes)} in {elapsed:.0f} s ({arguments.jobs} at a time, seed {arguments.seed})")
    print(f"converted: {counts['ok']}, failed with a reason: {counts['failed-cleanly']}")
    print(f"crashes: {counts['crash']}, sanitizer reports: {counts['sanitizer']}, "
          f"other exit status: {counts['bad-exit']}")
    print(f"over {arguments.timeout:g} s: {counts['timeout']}, over {arguments.memory_mb} MB: {counts['memory']}")
    print(f"slowest case: {slowest.name} {slowest.seconds:.2f} s")
    print(f"peak memory: {biggest.name} {biggest.peak_kb / 1024:.0f} MB")
    failures = len(outcomes) - counts["ok"] - counts["failed-cleanly"]
    if failures:
        print(f"failing cases kept in {arguments.out / 'failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
