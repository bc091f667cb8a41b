"""Fields set by expression, and the records an expression picks."""
import struct

import pytest

import zeb


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_update_and_the_plain_python_loop_write_the_same_bytes(crc, copy_of):
    other = copy_of(crc, "other.db")
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        before = {r: unit[r].to_dict() for r in range(len(unit))}
        deleted = set(unit.deleted_records())
        changed = unit.update(set={"HP": "HP // 2 + REC", "LVL": "HP % 100"}, where="ELIT == 1")
        picked = [r for r in before if r not in deleted and before[r]["ELIT"] == 1]
        assert changed > 0 and picked
        for r, values in before.items():
            now = unit[r].to_dict()
            if r in picked:  # both see the record as it was
                assert (now["HP"], now["LVL"]) == (values["HP"] // 2 + r, values["HP"] % 100)
            else:
                assert now == values
        assert db.changed
    with zeb.open(other) as db:
        unit = db["UNIT"]
        for rec in unit.where("ELIT == 1"):
            hp = rec["HP"]
            rec["HP"] = hp // 2 + rec.index
            rec["LVL"] = hp % 100
    assert read(crc) == read(other)


def test_a_refusal_names_every_record_and_writes_nothing(crc):
    original = read(crc)
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        hp = [unit[r]["HP"] for r in range(len(unit))]
        with pytest.raises(ValueError) as refused:
            unit.update(set={"HP": "HP * 100", "NAME": "NAME:upper()"})
        message = str(refused.value)
        assert "table UNIT, record 0, field HP: out of range: the field holds" in message
        assert message.endswith("refusals.")
        assert [unit[r]["HP"] for r in range(len(unit))] == hp
        assert not db.changed
    assert read(crc) == original


@pytest.mark.parametrize("kwargs, error, says", [
    ({"set": {"HP": "HP +"}}, ValueError, "cannot be read"),
    ({"set": {"HP": "(function() while true do end end)()"}}, ValueError, "ran past its budget"),
    ({"set": {"HP": "HP * 1.5"}}, ValueError, "not a whole number"),
    ({"set": {"NAME": "HP"}}, ValueError, "wrong type: a number for a string field"),
    ({"set": {"XX": "1"}}, KeyError, "XX"),
    ({"set": {"HP": "1"}, "where": "io.open('x')"}, ValueError, "where: attempt to index a nil value (global 'io')"),
])
def test_refused_requests(crc, kwargs, error, says):
    original = read(crc)
    with zeb.open(crc) as db:
        with pytest.raises(error) as raised:
            db["UNIT"].update(**kwargs)
        assert says in str(raised.value)
    assert read(crc) == original


def test_deleted_records_only_when_asked(crc):
    with zeb.open(crc, readonly=True) as db:
        unit = db["UNIT"]
        deleted = unit.deleted_records()
        live = [rec.index for rec in unit.where("true")]
        assert live == [r for r in range(len(unit)) if r not in deleted]
        every = [rec.index for rec in unit.where("REC % 2 == 0", include_deleted=True)]
        assert every == list(range(0, len(unit), 2))


def test_an_update_that_fails_midway_leaves_the_held_session_as_it_was(demo):
    # UNIT's one-bit ELIT moved onto the record's deleted bit: the values
    # pass their checks, but setting it in a live record is refused as it
    # is written, after the cells of the records before it.
    path = str(demo / "demo-sum.db")
    image = bytearray(read(path))
    at = image.index(b"ELIT")
    assert struct.unpack_from("<I", image, at - 4)[0] == 136
    struct.pack_into("<I", image, at - 4, 143)
    struct.pack_into("<I", image, 0, sum(image[4:]) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(image)
    original = read(path)
    with zeb.open(path) as db:
        unit = db["UNIT"]
        before = unit.columns()
        with pytest.raises(zeb.Error, match="holds the deleted bit of record 3"):
            unit.update(set={"HP": "HP + 1", "NAME": "NAME .. '!'", "ELIT": "REC == 3 and 1 or ELIT"})
        assert unit.columns() == before
        assert not db.changed
        # The session goes on: a later update writes only its own changes.
        assert unit.update(set={"LVL": "1"}, where="REC == 0") == 1
        after = unit.columns()
        assert after["LVL"][0] == 1
        assert {f: v for f, v in after.items() if f != "LVL"} == {f: v for f, v in before.items() if f != "LVL"}
    assert read(path) != original
