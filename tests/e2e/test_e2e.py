"""End-to-end runs of the real program under a real X server.

    python3 test_e2e.py <build/bin folder> <artefact folder>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

BIN = ARTIFACTS = None


class FirstStart(unittest.TestCase):
    def setUp(self):
        missing = desktop.missing_tools()
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        self.desk = desktop.Desktop(ARTIFACTS)
        self.program = os.path.join(BIN, "quorvane")

    def tearDown(self):
        self.desk.close()

    def test_first_start_logs_its_steps_in_order_and_copies_the_sample(self):
        code, output = self.desk.run(self.program, timeout=60)
        self.assertEqual(code, 1, output)
        self.assertTrue(desktop.in_order(self.desk.log_lines(), [
            "Initializing.", "Initializing: Done.", "Check for first run.",
        ]), self.desk.log_text())
        sample = os.path.join(self.desk.documents_folder, "Sample Project.qvx")
        self.assertTrue(os.path.isfile(sample), "the first run copies the sample project")
        self.assertTrue(os.path.isdir(os.path.join(self.desk.documents_folder,
                                                   "Sample Project.files")))


if __name__ == "__main__":
    BIN, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
