"""End-to-end measure of the frame rate while the work field zooms, in the
real program on a 1920 x 1080 screen: a wheel notch every 200 ms, the frames
counted by the program itself (its LogFrameRate switch logs each second's
frames). The figure goes to figures.txt; the floor asserted is one a loaded
machine still keeps.

    python3 test_e2e_zoom.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

FRAMES = re.compile(r"Frames drawn: (\d+) in (\d+) ms\.")


class Zoom(harness.ProgramCase):
    SCREEN = "1920x1080x24"
    NOTCH_MS = 200
    # Five notches in, five out: the scale swings and never meets its bounds.
    NOTCHES = (["4"] * 5 + ["5"] * 5) * 3

    def frame_counts(self):
        return [tuple(map(int, m.groups())) for m in map(FRAMES.fullmatch, self.desk.log_lines()) if m]

    def zoom_frame_rate(self, project, timeout):
        """Opens the project in the maximized window and zooms the work field;
        returns the frames drawn a second meanwhile, the seconds counted and
        the stalls between them."""
        self.write_setting("OPTIONS", "LogFrameRate", "1")
        proc = self.start(project)
        self.assertTrue(self.wait_log_prefix("First frame of the project drawn:", timeout), self.desk.log_text())
        wid = self.main_window()
        self.focus(wid)
        left, top, width, height = self.frame(wid)
        # The upper middle of the window: the work field, right of the tools
        # panel and above the timeline.
        self.desk.xdotool("mousemove", "--sync", str(left + width * 3 // 5), str(top + height // 4))
        # Notches in and out until the program draws them: it may still be busy
        # with its start (the reminders, the tree), and the first zoom warms
        # the caption caches. The measure begins once the field follows.
        warm = len(self.frame_counts())
        end = time.monotonic() + 60
        while time.monotonic() < end and not any(f >= 10 for f, _ in self.frame_counts()[warm:]):
            for button in ("4", "5"):
                self.desk.xdotool("click", button)
                time.sleep(self.NOTCH_MS / 1000.0)
        time.sleep(2)
        # The counts that close while the wheel turns, but the first: that
        # one holds the rest before the first notch too. A count of two
        # seconds or more holds a stall, a time nothing was drawn at all: it
        # is told apart from the rate. The wheel turns until five counts of
        # drawing are in.
        counted_before = len(self.frame_counts())
        start = time.monotonic()
        counts = stalls = []
        for i in range(int(60000 / self.NOTCH_MS)):
            time.sleep(max(0.0, start + i * self.NOTCH_MS / 1000.0 - time.monotonic()))
            self.desk.xdotool("click", self.NOTCHES[i % len(self.NOTCHES)])
            closed = self.frame_counts()[counted_before + 1:]
            counts = [c for c in closed if c[1] < 2000]
            stalls = [c for c in closed if c[1] >= 2000]
            if len(counts) >= 5:
                break
        self.desk.screenshot("zoomed-work-field")
        self.assertIsNone(proc.poll(), self.desk.log_text())
        self.assertTrue(counts, "the program logs its frame rate while the field zooms:\n"
                        + self.desk.log_text()[-2000:])
        frames, ms = sum(f for f, _ in counts), sum(m for _, m in counts)
        self.quit(proc)
        return 1000.0 * frames / ms, ms / 1000.0, len(stalls)

    def test_zooming_the_sample_project(self):
        self.first_start()
        rate, seconds, stalls = self.zoom_frame_rate(
            os.path.join(self.desk.documents_folder, "Sample Project.qvx"), 60)
        self.report("zoom, sample project at 1920x1080, a notch every 200 ms: "
                    "%.1f frames a second over %.0f s, %d stalls" % (rate, seconds, stalls))
        self.assertGreaterEqual(rate, 10)

    def test_zooming_a_full_project(self):
        if not harness.BIGPROJECT:
            self.skipTest("no project tool given")
        self.first_start()
        big = os.path.join(self.desk.home, "Full.qvx")
        subprocess.run([harness.BIGPROJECT, big], env=self.desk.env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        rate, seconds, stalls = self.zoom_frame_rate(big, 120)
        self.report("zoom, 65,500-object project at 1920x1080, a notch every 200 ms: "
                    "%.1f frames a second over %.0f s, %d stalls" % (rate, seconds, stalls))
        self.assertGreaterEqual(rate, 10)


if __name__ == "__main__":
    harness.main()
