#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""The include check on small trees: each rule fails on a planted include and
passes without it; the repository itself passes."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check-include-cycles.py"


def run_check(root=None):
    command = [sys.executable, str(CHECK)] + (["--root", str(root)] if root else [])
    return subprocess.run(command, capture_output=True, text=True)


class IncludeCheckTest(unittest.TestCase):
    def tree(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = Path(folder.name)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def test_the_repository_passes(self):
        result = run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_rule(self):
        allowed = {
            "engine/Reader.cpp": "#include <mupdf/fitz.h>\n",
            "tests/engine/ReaderTest.cpp": "#include <mupdf/fitz.h>\n",
            "app/Jobs.cpp": '#include "engine/PDFParser.h"\n',
            "mobi/Markup.cpp": '#include "base/XmlEscape.h"\n',
        }
        cases = [
            ("mupdf_in_app", {"app/Jobs.h": "#include <mupdf/fitz.h>\n"}, "app/Jobs.h includes mupdf/fitz.h"),
            ("mupdf_in_ui", {"ui/Window.cpp": '#include "mupdf/pdf.h"\n'}, "ui/Window.cpp includes mupdf/pdf.h"),
            ("mupdf_in_app_tests", {"tests/app/JobsTest.cpp": "#include <mupdf/fitz.h>\n"}, "tests/app/JobsTest.cpp"),
            ("mupdf_in_bench", {"bench/Bench.cpp": "#include <mupdf/fitz.h>\n"}, "bench/Bench.cpp"),
            ("engine_in_cli", {"cli/Run.cpp": '#include "engine/PDFParser.h"\n'}, "cli/Run.cpp includes engine/"),
            ("engine_in_ui", {"ui/Window.cpp": '#include "engine/Com.h"\n'}, "ui/Window.cpp includes engine/"),
            ("cycle", {"engine/Back.h": '#include "app/Jobs.h"\n'}, "include cycle"),
            ("model_in_base", {"base/Utf8.cpp": '#include "model/TextPage.h"\n'}, "base/Utf8.cpp includes model/"),
        ]
        self.assertEqual(run_check(self.tree(allowed)).returncode, 0)
        for label, planted, message in cases:
            with self.subTest(label):
                result = run_check(self.tree({**allowed, **planted}))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
