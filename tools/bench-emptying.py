#!/usr/bin/env python3
"""Times a `--yes --force` run into a full target against `rm -rf` of the same tree, and
measures the run's peak memory against a run into an empty directory. Two trees: a wide one
(FILES files in 20 x 10 directories) and a chain of DEPTH nested directories. Each round
makes two identical trees and times the run on one and rm -rf on the other back to back, in
alternating order, so that both meet the same load; the figures are medians over the rounds.
Run on demand (not part of the tests); needs a built add-on:

    tools/bench-emptying.py [--dir DIR] [--rounds N] [--files N] [--depth N] [--launcher JS]

DIR (default $TMPDIR or /tmp) decides the file system: on a disk every directory removed is
a journal entry, and a busy disk makes that milliseconds; /dev/shm measures the walk alone.
--launcher runs another checkout's bin/create-kodra-app.js, to compare two builds.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NODE = shutil.which('node')
ARGS = ['--yes', '--force', '--manager', 'npm', '--template', 'vanilla']


def make_wide(base, files):
    per_dir = max(1, files // 200)
    for top in range(20):
        for sub in range(10):
            d = os.path.join(base, f'pkg{top}', f'lib{sub}')
            os.makedirs(d)
            for i in range(per_dir):
                with open(os.path.join(d, f'f{i}.js'), 'w') as f:
                    f.write('x')


def make_chain(base, depth):
    os.makedirs(base)
    fd = os.open(base, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(depth):
        os.mkdir('d', dir_fd=fd)
        nxt = os.open('d', os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nxt
    os.close(fd)


def timed(argv, cwd, env):
    """Wall seconds and peak resident memory (KiB) of one process."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode()
    proc.stderr.close()
    if status != 0:
        sys.exit(f'bench: {argv[-1] if argv else argv} failed ({status}): {err}')
    return elapsed, usage.ru_maxrss


def rounds_of(label, make, rounds, work, env, launcher):
    runs, rms, empties, rss_full, rss_empty = [], [], [], [], []
    for r in range(rounds):
        here = os.path.join(work, f'{label}-{r}')
        for name in ('run', 'rm', 'empty'):
            os.makedirs(os.path.join(here, name))
        make(os.path.join(here, 'run', 't'))
        make(os.path.join(here, 'rm', 't'))
        os.makedirs(os.path.join(here, 'empty', 't'))
        order = ['run', 'rm'] if r % 2 == 0 else ['rm', 'run']
        for which in order:
            if which == 'run':
                t, rss = timed([NODE, launcher, *ARGS, 't'], os.path.join(here, 'run'), env)
                runs.append(t)
                rss_full.append(rss)
            else:
                t, _ = timed(['rm', '-rf', 't'], os.path.join(here, 'rm'), env)
                rms.append(t)
        t, rss = timed([NODE, launcher, *ARGS, 't'], os.path.join(here, 'empty'), env)
        empties.append(t)
        rss_empty.append(rss)
        shutil.rmtree(here)
    med = statistics.median
    run, rm, empty = med(runs), med(rms), med(empties)
    print(f'{label}: run into it {run:.3f} s, rm -rf {rm:.3f} s, run into an empty directory '
          f'{empty:.3f} s')
    print(f'  run / (rm -rf + empty run): {run / (rm + empty):.2f}x; '
          f'emptying alone (run - empty run) / rm -rf: {(run - empty) / rm:.2f}x')
    print(f'  peak memory: {med(rss_full) / 1024:.1f} MiB into it, '
          f'{med(rss_empty) / 1024:.1f} MiB into an empty directory '
          f'(+{(med(rss_full) - med(rss_empty)) / 1024:.1f} MiB)')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--dir', default=os.environ.get('TMPDIR') or '/tmp')
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--files', type=int, default=200_000)
    parser.add_argument('--depth', type=int, default=100_000)
    parser.add_argument('--launcher', default=os.path.join(ROOT, 'bin', 'create-kodra-app.js'))
    options = parser.parse_args()
    # A PATH without the probed tools: the run's probes fail to start at once.
    no_tools = tempfile.mkdtemp(prefix='kodra-bench-path-')
    env = {'PATH': no_tools + ':/usr/bin:/bin', 'HOME': os.environ.get('HOME', '/tmp'),
           'LANG': 'C.UTF-8'}
    work = tempfile.mkdtemp(prefix='kodra-bench-emptying-', dir=options.dir)
    try:
        print(f'in {options.dir}, {options.rounds} rounds, node {subprocess.check_output([NODE, "-v"], text=True).strip()}')
        rounds_of(f'{options.files} files', lambda d: make_wide(d, options.files), options.rounds,
                  work, env, options.launcher)
        rounds_of(f'{options.depth} levels', lambda d: make_chain(d, options.depth),
                  options.rounds, work, env, options.launcher)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        os.rmdir(no_tools)


if __name__ == '__main__':
    main()
