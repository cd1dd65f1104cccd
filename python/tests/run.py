#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs one file of the module's tests with pytest; exits with 77 (skipped)
when pytest is not installed for this interpreter (Debian: python3-pytest).

Usage: run.py TEST_FILE
"""

import sys

try:
    import pytest
except ImportError:
    print("SKIP: no pytest for %s (install python3-pytest)" % sys.executable)
    sys.exit(77)

# No cache in the source tree; the tests' own output only where one fails.
sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", sys.argv[1]]))
