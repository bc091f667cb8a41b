"""Demo databases written by the project's own generator for each test."""
import os
import shutil
import subprocess

import pytest


@pytest.fixture
def demo(tmp_path):
    """The folder holding fresh demo-crc.db and demo-sum.db."""
    generator = os.environ.get("ZEB_DEMO_GENERATOR")
    if not generator:
        pytest.fail("ZEB_DEMO_GENERATOR names the demo generator (make_demo_databases)")
    subprocess.run([generator, str(tmp_path)], check=True, stdout=subprocess.DEVNULL)
    return tmp_path


@pytest.fixture
def crc(demo):
    return str(demo / "demo-crc.db")


@pytest.fixture
def copy_of():
    """A copy of a database beside it, under another name."""
    def make(path, name):
        target = os.path.join(os.path.dirname(path), name)
        shutil.copyfile(path, target)
        return target
    return make
