"""Making a large report on several cores.

The participants' sections and the per-record table do not depend on each other or on the
overview, so for a large input they are made in forked worker processes while this process
makes the overview. The workers read the records they inherited at the fork; only the finished
HTML of each section comes back.
"""

import multiprocessing
import os
from concurrent.futures import ProcessPoolExecutor

from . import report, tidy_csv

PARALLEL_FROM = 5000  # records; below this, starting workers costs more than it saves
MAX_WORKERS = 4

_shared = {}


def _section(index):
    user, rs = _shared["participants"][index]
    return report.participant_section(index, user, rs)


def _table(path):
    tidy_csv.write(_shared["records"], path)


class Sequential:
    """The same steps in this process, one after the other."""

    def __init__(self, records, groups):
        self.records = records
        self.groups = groups

    def sections(self, groups):
        return [report.participant_section(i, u, rs) for i, (u, rs) in enumerate(groups.items())]

    def table(self, path):
        tidy_csv.write(self.records, path)
        return None

    def close(self):
        pass


class Forked:
    def __init__(self, records, groups, workers):
        # Before the pool starts: its workers are forked with these in their memory.
        _shared["records"] = records
        _shared["participants"] = list(groups.items())
        self.workers = workers
        self.pool = ProcessPoolExecutor(workers, mp_context=multiprocessing.get_context("fork"))

    def sections(self, groups):
        assert len(groups) == len(_shared["participants"]), "sections of other participants"
        chunk = max(1, len(groups) // (self.workers * 4))
        return self.pool.map(_section, range(len(groups)), chunksize=chunk)

    def table(self, path):
        return self.pool.submit(_table, path)

    def close(self):
        self.pool.shutdown()
        _shared.clear()


def for_input(records, groups, workers=None):
    """records: in the order the table lists them; groups: the participants' records.

    Forked workers for a large input on a machine with more than one core, else Sequential.
    """
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    workers = workers or min(MAX_WORKERS, cores or 1)
    if (len(records) < PARALLEL_FROM or workers < 2
            or "fork" not in multiprocessing.get_all_start_methods()):
        return Sequential(records, groups)
    return Forked(records, groups, workers)
