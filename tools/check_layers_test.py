#!/usr/bin/env python3
"""Tests of the layers check on small trees made for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A clean tree: support uses platform's public header; each folder's own header sits beside it.
BASE = {
    "platform/include/platform/text.h": "#pragma once\n",
    "platform/text.cc": '#include "platform/text.h"\n#include "tabla.h"\n',
    "platform/tabla.h": "#pragma once\n",
    "support/include/support/general.h": '#pragma once\n#include "platform/text.h"\n',
    "support/general.cc": '#include "support/general.h"\n',
    "support/propio.h": "#pragma once\n",
}


class CheckLayersTest(unittest.TestCase):
    def problems(self, extra):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**BASE, **extra}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            return check_layers.check(root)

    def test_clean_tree_passes(self):
        self.assertEqual(self.problems({}), [])
        # A test may use a folder above its own without making a cycle.
        self.assertEqual(self.problems({"platform/text_test.cc": '#include "support/general.h"\n'}), [])

    def test_only_the_program_entry_may_use_the_folder_above_the_driver(self):
        # support stands for the routes above the driver here: it uses the driver's header.
        tree = {"driver/include/driver/modelo.h": "#pragma once\n",
                "support/general.cc": '#include "support/general.h"\n#include "driver/modelo.h"\n',
                "driver/main.cc": '#include "support/general.h"\n'}
        self.assertEqual(self.problems(tree), [])
        tree["driver/modelo.cc"] = '#include "support/general.h"\n'
        self.assertEqual(self.problems(tree), ["include cycle between folders: driver -> support -> driver"
                                               " (driver/modelo.cc:1, support/general.cc:2)"])

    def test_each_fault_is_named_at_its_line(self):
        cases = [
            ("another folder's private header", {"support/uso.cc": '\n#include "platform/tabla.h"\n'},
             'support/uso.cc:2: "platform/tabla.h" is not a public header of platform/'),
            ("an own header not beside the file", {"support/uso.cc": '#include "tabla.h"\n'},
             'support/uso.cc:1: "tabla.h" is not beside the file that includes it'),
            ("a public header including a private one",
             {"support/include/support/general.h": '#pragma once\n#include "propio.h"\n'},
             'support/include/support/general.h:2: the public header includes "propio.h", which is not public'),
            ("a climb out of the folder", {"support/uso.cc": '#include "../platform/tabla.h"\n'},
             'support/uso.cc:1: "../platform/tabla.h" climbs out of its folder'),
            ("a cycle between folders", {"platform/uso.cc": '#include "support/general.h"\n'},
             "include cycle between folders: platform -> support -> platform"
             " (platform/uso.cc:1, support/include/support/general.h:2)"),
        ]
        for what, extra, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.problems(extra), [expected])


if __name__ == "__main__":
    unittest.main()
