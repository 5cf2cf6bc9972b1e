"""Makes sure the sound tools run on a Python that has numpy and scipy.

The tools use Debian's python3-numpy and python3-scipy (tools/deps/install.sh installs them).
A private Python earlier on PATH (pyenv, a virtualenv) usually lacks them; then the same
command line is started again under the system Python, once.
"""
import os
import sys

SYSTEM_PYTHON = "/usr/bin/python3"
_FLAG = "RINGFALL_SOUND_SYSTEM_PYTHON"


def ensure_numpy(script: str) -> None:
    try:
        import numpy  # noqa: F401
        import scipy  # noqa: F401
    except ImportError:
        same = os.path.realpath(sys.executable) == os.path.realpath(SYSTEM_PYTHON)
        if os.path.exists(SYSTEM_PYTHON) and not same and not os.environ.get(_FLAG):
            os.environ[_FLAG] = "1"
            argv = getattr(sys, "orig_argv", None)
            args = argv[1:] if argv else [os.path.abspath(script)] + sys.argv[1:]
            sys.stdout.flush()
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + args)
        raise
