"""The command line of a test module that CTest runs: the module's own options, then unittest's."""

import argparse
import sys
import unittest


def run_tests(options, *names):
    """Takes a required --NAME VALUE for each of names off the command line into options (as
    the attribute NAME, its "-" written "_"), then runs the calling module's tests with the rest."""
    parser = argparse.ArgumentParser(add_help=False)
    for name in names:
        parser.add_argument("--" + name, required=True)
    known, rest = parser.parse_known_args()
    vars(options).update(vars(known))
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
