# SPDX-License-Identifier: MIT
"""The install rule: the component python puts the module, and nothing
else, into the site directory for the prefix, where a fresh interpreter
imports it without the build tree."""

import os
import subprocess
import sys

import pytest

CMAKE = os.environ.get("CMAKE_COMMAND")
BUILD = os.environ.get("FILTERS_BUILD_DIR")
SITE_DIR = os.environ.get("FILTERS_PYTHON_DIR")


@pytest.mark.skipif(not (CMAKE and BUILD and SITE_DIR), reason="run from CTest")
def test_component_python(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([CMAKE, "--install", BUILD, "--component", "python", "--prefix", str(prefix)],
                   check=True, capture_output=True)
    installed = sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file())
    assert len(installed) == 1
    assert os.path.dirname(installed[0]) == SITE_DIR
    assert os.path.basename(installed[0]).startswith("serbian_filters.")
    env = {"PATH": os.environ.get("PATH", ""), "PYTHONPATH": str(prefix / SITE_DIR)}
    done = subprocess.run([sys.executable, "-c", "import serbian_filters as s; "
                           "print(s.__file__); print(s.to_cyrillic('Džak', html=False))"],
                          env=env, check=True, capture_output=True, text=True)
    where, text = done.stdout.splitlines()
    assert where.startswith(str(prefix)) and text == "Џак"


def test_site_dir():
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
    from site_dir import site_dir

    import sysconfig
    assert site_dir("/opt/filters") == os.path.relpath(
        sysconfig.get_path("platlib", "posix_prefix",
                           vars={"base": "/opt/filters", "platbase": "/opt/filters"}),
        "/opt/filters")
    if "deb_system" in sysconfig.get_scheme_names():
        assert site_dir("/usr") == "lib/python3/dist-packages"
        assert site_dir("/usr/local/") == "lib/python%d.%d/dist-packages" % sys.version_info[:2]
