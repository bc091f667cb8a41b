"""Demo databases written by the project's own generator for each test."""
import os
import shutil
import subprocess

import pytest


@pytest.fixture
def demo(tmp_path):
    """The folder holding fresh demo-crc.db and demo-sum.db."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    generator = os.environ.get("ZEB_DEMO_GENERATOR",
                               os.path.join(root, "build", "default", "samples", "make_demo_databases"))
    if not os.path.exists(generator):
        pytest.fail(f"no demo generator at {generator}: build make_demo_databases or set ZEB_DEMO_GENERATOR")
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
