#!/usr/bin/env python3
"""Tests of the content checker and of the committed content.

The committed files must be clean and in step with make_content.py; and each fault the checker
exists to catch, planted in a copy of the content, must be reported.

    python3 tests/content/test_check_content.py
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(ROOT, "Resources")
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import check_content  # noqa: E402


def hotspot(wind, tag):
    return next(npc for npc in wind["npc_vec"] if npc["tag"] == tag)


def swap_doctor_states(wind):
    states = hotspot(wind, 4000005)["NPC_State"]
    states[4], states[5] = states[5], states[4]


def shrink_rubbish_over_ring(manifest):
    for entry in manifest["pictures"]:
        if entry["file"].endswith(("rubbish_4.png", "rubbish_5.png")):
            entry["width"] = 40


def reuse_nav_state_tag(wind):
    hotspot(wind, 2000002)["NPC_State"][0]["tag"] = hotspot(wind, 2000001)["NPC_State"][0]["tag"]


def drop_picture(manifest, name):
    manifest["pictures"] = [p for p in manifest["pictures"] if p["file"] != "normal/" + name]


# (case, file under Resources/, change to its JSON, text the report must contain)
FAULTS = [
    ("state order", "config/window_YiYuan.txt", swap_doctor_states, "story wants [6000001"),
    ("board in the bar strip", "config/window_start.txt",
     lambda w: hotspot(w, 2000001).update(myBoarder_y=100), "below y 130"),
    ("board on the bar buttons", "config/window_start.txt",
     lambda w: hotspot(w, 2000002).update(myBoarder_y=200), "bar's buttons"),
    ("board in the message bar", "config/window_hospital.txt",
     lambda w: hotspot(w, 2000403).update(myBoarder_h=460), "above y 680"),
    ("pop-up board off its picture", "config/pop_Clock.txt",
     lambda w: hotspot(w, 3000004).update(myBoarder_w=700), "leaves its picture"),
    ("overlapping boards", "config/window_start.txt",
     lambda w: hotspot(w, 2000003).update(myBoarder_y=230), "overlaps that of hotspot 2000001"),
    ("locker board off cell 4", "config/pop_ZouLangXiangzi.txt",
     lambda w: hotspot(w, 4000007).update(myBoarder_x=300, pos_x=380), "does not lie on cell 4"),
    ("ring left uncovered", "manifest.json", shrink_rubbish_over_ring, "no rubbish covers it"),
    ("navigation tag reused", "config/window_start.txt", reuse_nav_state_tag,
     "used more than once"),
    ("wrong target", "config/window_Zhoulang.txt",
     lambda w: hotspot(w, 2000601)["NPC_State"][0].update(gWindTag=1000005),
     "story wants 1000004"),
    ("unknown target", "config/window_Zhoulang.txt",
     lambda w: hotspot(w, 4000003)["NPC_State"][0].update(gWindTag=1000099),
     "unknown window 1000099"),
    ("missing not-needed message", "config/window_Mingong.txt",
     lambda w: hotspot(w, 4000002)["NPC_State"][2].update(notNeedThisMsg=""),
     "state 5000021: needs a notNeedThisMsg"),
    ("state without message", "config/pop_Kuzi.txt",
     lambda w: hotspot(w, 3000005)["NPC_State"][1].update(messagesVec=[]), "has no message"),
    ("one picture for both looks", "config/pop_Guizi.txt",
     lambda w: hotspot(w, 3000003)["NPC_State"][0].update(sleepFileName="drawer_shut_on.png"),
     "distinct active and inactive"),
    ("drawer without its sound", "config/pop_Guizi.txt",
     lambda w: hotspot(w, 3000003)["NPC_State"][1].update(musicFile=""), "chou ti.wav"),
    ("hot flag lost", "config/window_hospital.txt",
     lambda w: hotspot(w, 4100010).update(hot=False), "hot is False"),
    ("wrong start state", "config/window_CeSuo.txt",
     lambda w: hotspot(w, 4000004).update(currentStateIndex=1), "first state"),
    ("index outside the list", "config/pop_Kuzi.txt",
     lambda w: hotspot(w, 3000005).update(currentStateIndex=5), "outside the state list"),
    ("base window without music", "config/window_CeSuo.txt",
     lambda w: w.update(bgMp3File=""), "needs a music file"),
    ("wrong window type", "config/pop_Baoi.txt",
     lambda w: w.update(NewWindType="New_Base"), "story wants New_Pop"),
    ("picture not in the manifest", "manifest.json",
     lambda m: drop_picture(m, "ward_bed_on.png"), "ward_bed_on.png is named but not listed"),
    ("code picture of the wrong size", "manifest.json",
     lambda m: next(p for p in m["pictures"] if p["file"] == "normal/packsack_bg.png")
     .update(width=1024), "packsack_bg.png is (1024, 120)"),
    ("bad sign", "manifest.json", lambda m: m["pictures"][0].update(sign=[1, 2, "wide", 4]),
     "bad sign"),
    ("effect sound missing", "manifest.json",
     lambda m: m.update(sounds=[s for s in m["sounds"] if s["file"] != "sounds/ding.wav"]),
     "sound ding.wav is named but not listed"),
    ("usable prop without use text", "config/props.txt",
     lambda p: next(e for e in p["describs"] if e["enumName"] == "Props_Wanglaoji_Smk")
     .pop("useItemClikedMsg"), "Props_Wanglaoji_Smk is usable"),
    ("string key missing", "config/strings.txt",
     lambda s: s.update(strings=[e for e in s["strings"] if e["key"] != "needKey"]),
     "no text for needKey"),
    ("resumable shipped save", "temp/recover.txt", lambda r: r.update(needReCover=True),
     "needReCover must be False"),
    ("old save version", "temp/recover.txt", lambda r: r.update(CurrentVersionCode=1),
     "CurrentVersionCode must be 2"),
    ("rating asked on first run", "infor/infor.txt", lambda i: i.update(needCommentGame=True),
     "must not ask for a rating"),
]


class CommittedContent(unittest.TestCase):
    def test_committed_content_is_clean(self):
        self.assertEqual(check_content.check(RESOURCES), [])

    def test_committed_files_match_the_generator(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(HERE, "make_content.py"), out],
                           check=True, capture_output=True)
            for folder, _, files in os.walk(out):
                for name in files:
                    generated = os.path.join(folder, name)
                    committed = os.path.join(RESOURCES, os.path.relpath(generated, out))
                    with self.subTest(file=os.path.relpath(generated, out)):
                        self.assertTrue(os.path.exists(committed), "not committed")
                        with open(generated, encoding="utf-8") as a, \
                                open(committed, encoding="utf-8") as b:
                            self.assertEqual(a.read(), b.read(), "differs from the generator")


class PlantedFaults(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.copy = os.path.join(self.work, "Resources")
        shutil.copytree(RESOURCES, self.copy)

    def tearDown(self):
        shutil.rmtree(self.work)

    def plant(self, relative, change):
        path = os.path.join(self.copy, relative)
        with open(path, encoding="utf-8") as source:
            value = json.load(source)
        change(value)
        with open(path, "w", encoding="utf-8") as out:
            json.dump(value, out)

    def test_a_confirmation_question_over_its_buttons_is_reported(self):
        board = os.path.join(self.copy, "art", "normal", "exit_board.svg")
        for case, change, expected in [
                ("line low on the board", lambda svg: re.sub(r'(<text\b[^>]*?\by=")[-0-9.]+',
                                                             r'\g<1>250', svg),
                 "runs into the buttons"),
                ("no question at all", lambda svg: re.sub(r"<text\b.*?</text>", "", svg),
                 "needs its question as text")]:
            with self.subTest(case=case):
                shutil.rmtree(self.copy)
                shutil.copytree(RESOURCES, self.copy)
                with open(board, encoding="utf-8") as source:
                    svg = source.read()
                with open(board, "w", encoding="utf-8") as out:
                    out.write(change(svg))
                problems = check_content.check(self.copy)
                self.assertTrue(any(expected in p for p in problems),
                                "expected %r among %s" % (expected, problems))

    def test_each_fault_is_reported(self):
        for case, relative, change, expected in FAULTS:
            with self.subTest(case=case):
                shutil.rmtree(self.copy)
                shutil.copytree(RESOURCES, self.copy)
                self.plant(relative, change)
                problems = check_content.check(self.copy)
                self.assertTrue(any(expected in p for p in problems),
                                "expected %r among %s" % (expected, problems))

    def test_unparsable_file_is_reported_and_stops_the_deeper_checks(self):
        with open(os.path.join(self.copy, "config", "pop_Baoi.txt"), "w") as out:
            out.write("{ not json")
        problems = check_content.check(self.copy)
        self.assertEqual(len(problems), 1)
        self.assertIn("pop_Baoi.txt", problems[0])
        self.assertIn("not readable as JSON", problems[0])

    def test_missing_window_file_is_reported(self):
        os.remove(os.path.join(self.copy, "config", "window_Mingong.txt"))
        problems = check_content.check(self.copy)
        self.assertTrue(any("window_Mingong.txt" in p for p in problems), problems)

    def test_exit_status_tells_clean_from_broken(self):
        script = os.path.join(HERE, "check_content.py")
        clean = subprocess.run([sys.executable, script, RESOURCES], capture_output=True)
        self.assertEqual(clean.returncode, 0)
        self.plant("temp/recover.txt", lambda r: r.update(popWindTag=1100002))
        broken = subprocess.run([sys.executable, script, self.copy], capture_output=True,
                                text=True)
        self.assertEqual(broken.returncode, 1)
        self.assertIn("popWindTag", broken.stdout)


if __name__ == "__main__":
    unittest.main()
