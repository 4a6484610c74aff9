"""The pictures of README: the sample project as a first start shows it, and
a property editor over the window with its timeline. Taken into the artefact
folder on every run; `scripts/readme-pictures` runs this case with
QV_README_PICTURES naming the folder (docs/) that keeps them, made small.

    python3 test_e2e_readme.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def keep_small(shot, target, width=800):
    """The screenshot scaled down to `width` with a palette of its own: a
    picture of a few dozen kilobytes."""
    if shutil.which("convert"):
        subprocess.run(["convert", shot, "-resize", f"{width}x", "-colors", "96", "-strip",
                        "PNG8:" + target], check=True, timeout=60)
    else:
        shutil.copyfile(shot, target)


class ReadmePictures(harness.ProgramCase):
    def test_the_sample_project_and_an_editor_with_the_timeline(self):
        proc, wid, _ = self.open_sample_copy("Sample.qvx", settings=(("POSITION", "MainMaximized", "1"),))
        self.assertTrue(self.desk._wait(lambda: self.frame(wid)[2] >= 1200, 10, step=0.2),
                        "the window is maximized: %s" % (self.frame(wid),))
        time.sleep(1.5)
        project = self.desk.screenshot("readme-sample-project")
        self.create_task_from_the_main_menu(wid)
        editor = self.new_window([wid])
        self.desk.xdotool("windowmove", "--sync", editor, "470", "150")
        time.sleep(1.5)
        self.focus(editor)
        time.sleep(0.5)
        with_editor = self.desk.screenshot("readme-editor-and-timeline")
        self.desk.keys("Escape")
        self.wait_closed(editor)
        for shot in (project, with_editor):
            self.assertGreater(os.path.getsize(shot), 10000, "a picture was taken: " + shot)
        folder = os.environ.get("QV_README_PICTURES")
        if folder:
            os.makedirs(folder, exist_ok=True)
            keep_small(project, os.path.join(folder, "sample-project.png"))
            keep_small(with_editor, os.path.join(folder, "editor-and-timeline.png"))
        proc.kill()


if __name__ == "__main__":
    harness.main()
