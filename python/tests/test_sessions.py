"""One session a block: saved once on leaving it, nothing saved after an
exception, a failed save leaves the file as it was, read-only writes nothing."""
import os
import subprocess
import sys

import pytest

import zeb


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_an_exception_in_the_block_saves_nothing(crc):
    before = read(crc)
    with pytest.raises(RuntimeError, match="stop"):
        with zeb.open(crc) as db:
            db["UNIT"][0]["HP"] = 1
            db["UNIT"].add()
            raise RuntimeError("stop")
    assert read(crc) == before
    assert db.closed


def test_a_block_that_changes_nothing_does_not_rewrite_the_file(crc):
    os.utime(crc, (1_000_000_000, 1_000_000_000))
    with zeb.open(crc) as db:
        db["UNIT"][0]["HP"] = db["UNIT"][0]["HP"]  # the value it holds
    assert os.stat(crc).st_mtime == 1_000_000_000


def test_record_commands(crc):
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        assert unit.deleted_records() == [4, 13, 22, 31]
        assert unit.undelete(4)
        assert not unit.undelete(4)
        assert unit.delete(5)
        unit.remove(0)
        assert unit.deleted_records() == [4, 12, 21, 30]
        added = unit.add()  # reuses a deleted record or a spare slot
        assert unit[added]["HP"] == 0 and not unit[added].deleted
        expected = unit.deleted_records()
        assert len(expected) == 3
    with zeb.open(crc, readonly=True) as db:
        unit = db["UNIT"]
        assert unit.deleted_records() == expected
        assert db.check() == []


def test_readonly_writes_nothing_and_takes_no_lock(crc):
    with zeb.open(crc, readonly=True) as db:
        with pytest.raises(zeb.Error, match="read-only"):
            db["UNIT"][0]["HP"] = 1
        with pytest.raises(zeb.Error, match="read-only"):
            db["UNIT"].add()
        # A writer in another process is not kept waiting by a reader.
        script = ("import zeb, sys\n"
                  "with zeb.open(sys.argv[1]) as db: db['UNIT'][0]['HP'] = 77\n")
        subprocess.run([sys.executable, "-c", script, crc], check=True, timeout=60,
                       env=dict(os.environ))
    with zeb.open(crc, readonly=True) as db:
        assert db["UNIT"][0]["HP"] == 77


def test_a_writer_holds_the_lock_until_the_block_ends(crc):
    # Another writer waits a while for the lock; our block holds it longer,
    # so it gives up with the reason.
    script = ("import zeb, sys\n"
              "try:\n"
              "    zeb.open(sys.argv[1])\n"
              "except zeb.FileError as e:\n"
              "    print(e); sys.exit(3)\n")
    with zeb.open(crc) as db:
        db["UNIT"][0]["HP"] = 5
        other = subprocess.run([sys.executable, "-c", script, crc], capture_output=True, text=True,
                               timeout=120)
    assert other.returncode == 3, other.stdout + other.stderr
    assert "cannot be opened" in other.stdout


def test_a_failed_save_raises_with_the_reason_and_leaves_the_file(crc, demo):
    db = zeb.open(crc)
    db["UNIT"][0]["HP"] = 5
    # Another program, not taking turns, replaces the file meanwhile.
    other = read(str(demo / "demo-sum.db"))
    with open(crc, "wb") as f:
        f.write(other)
    with pytest.raises(zeb.FileError, match="another program changed the file"):
        db.save()
    assert db.changed  # the changes are still held; leaving a block would try again
    db.close()
    assert read(crc) == other


def test_a_closed_database_refuses_further_use(crc):
    db = zeb.open(crc)
    unit = db["UNIT"]
    db.close()
    with pytest.raises(zeb.Error, match="closed"):
        len(unit)
