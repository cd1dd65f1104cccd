# SPDX-License-Identifier: MIT
"""The install rule: the component python puts the module, and nothing
else, into the site directory for the prefix of the install, where a fresh
interpreter imports it without the build tree: under a prefix of its own
with PYTHONPATH, and under the user's base (~/.local) with nothing set."""

import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from site_dir import site_dir  # noqa: E402

CMAKE = os.environ.get("CMAKE_COMMAND")
BUILD = os.environ.get("FILTERS_BUILD_DIR")
run_from_ctest = pytest.mark.skipif(not (CMAKE and BUILD), reason="run from CTest")


def install(prefix, env):
    subprocess.run([CMAKE, "--install", BUILD, "--component", "python", "--prefix", str(prefix)],
                   check=True, capture_output=True, env=env)
    return sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file())


def import_from(env):
    done = subprocess.run([sys.executable, "-c", "import serbian_filters as s; "
                           "print(s.__file__); print(s.to_cyrillic('Džak', html=False))"],
                          env=env, check=True, capture_output=True, text=True)
    return done.stdout.splitlines()


@run_from_ctest
def test_component_python(tmp_path):
    prefix = tmp_path / "prefix"
    installed = install(prefix, None)
    assert len(installed) == 1
    assert os.path.dirname(installed[0]) == site_dir(str(prefix))
    assert os.path.basename(installed[0]).startswith("serbian_filters.")
    env = {"PATH": os.environ.get("PATH", ""), "PYTHONPATH": str(prefix / site_dir(str(prefix)))}
    where, text = import_from(env)
    assert where.startswith(str(prefix)) and text == "Џак"


@run_from_ctest
def test_home_install(tmp_path):
    # cmake --install build --prefix "$HOME/.local" --component python, as
    # the README says, for a user whose home is tmp_path.
    home = tmp_path / "home"
    env = {"PATH": os.environ.get("PATH", ""), "HOME": str(home)}
    installed = install(home / ".local", env)
    assert len(installed) == 1 and "site-packages" in installed[0], installed
    where, text = import_from(env)
    assert where.startswith(str(home / ".local")) and text == "Џак"


def test_site_dir():
    import sysconfig
    assert site_dir("/opt/filters") == os.path.relpath(
        sysconfig.get_path("platlib", "posix_prefix",
                           vars={"base": "/opt/filters", "platbase": "/opt/filters"}),
        "/opt/filters")
    if "deb_system" in sysconfig.get_scheme_names():
        assert site_dir("/usr") == "lib/python3/dist-packages"
        assert site_dir("/usr/local/") == "lib/python%d.%d/dist-packages" % sys.version_info[:2]
