#!/usr/bin/env python3
"""Sanity check of the shipped content under Resources/.

Checks that every content file is JSON in the format the game reads, that the windows carry the
tags, state orders, targets and starting states that the puzzle rules are written against, that
every picture and sound the content or the code names has a manifest entry, and that boards and
fixed prop points lie where the screens can reach them (on their pictures, clear of the inventory
bar and the message bar).

    python3 tests/content/check_content.py [RESOURCES_DIR]

Prints one line per problem and exits 1 when there is any, 0 when the content is clean.
"""

import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BASE_SIZE = (1024, 768)
POP_SIZE = (720, 560)
START_WINDOW = 1000003

# The content contract: for each window file, its tag, its type and its hotspots. A hotspot maps
# to a list of (state tag, target window) in list order when the rules depend on its states, or
# to ("nav", target) for a navigation or flavour hotspot with one state of its own (-1: none).
NAV = "nav"
TALK = "talk"
CONTRACT = {
    "window_start.txt": (1000003, "New_Base", {
        2000001: (NAV, -1), 2000002: (NAV, 1000004), 2000003: (NAV, 1100002),
        2000004: (NAV, 1100005), 2000005: (NAV, 1100003), 2000006: (NAV, 1100004)}),
    "window_hospital.txt": (1000004, "New_Base", {
        2000401: (NAV, 1000003), 2000402: (NAV, 1000005), 2000403: (NAV, 1000006),
        2000404: (NAV, 1100001), 4100009: (TALK, None), 4100010: (TALK, None)}),
    "window_ending.txt": (1000009, "New_Base", {2000901: (NAV, -1)}),
    "pop_Clock.txt": (1100003, "New_Pop", {3000004: [5000026, 5000025, 7000301]}),
    "pop_Baoi.txt": (1100001, "New_Pop", {2000101: (NAV, -1)}),
    "pop_Guizi.txt": (1100005, "New_Pop", {3000003: [7000501, 5000001]}),
    "pop_Kuzi.txt": (1100004, "New_Pop", {3000005: [7000401, 7000402]}),
    "pop_Zhentou.txt": (1100002, "New_Pop", {2000201: (NAV, -1)}),
    "window_House.txt": (1000005, "New_Base", {
        4000001: [6000001, 5000009, 5000010, 7000511], 4100011: (TALK, None),
        2000501: (NAV, 1000004), 2000502: (NAV, 1000007)}),
    "window_YiYuan.txt": (1000007, "New_Base", {
        4000005: [6000001, 5000005, 6000002, 5000006, 50000061, 50000062, 50000063, 7000711,
                  7000712],
        2000701: (NAV, 1000005)}),
    "pop_ZouLangChuangHu.txt": (1100008, "New_Pop", {3000006: [7000801, 5000023]}),
    "pop_ZouLangLaJiTong.txt": (1100006, "New_Pop", {}),
    "pop_ZouLangXiangzi.txt": (1100007, "New_Pop", {4000007: [7000721, 7000722]}),
    "window_Zhoulang.txt": (1000006, "New_Base", {
        4000003: [6000001, 5000015, 5000016, 5000017, 5000018, 7000601],
        2000601: (NAV, 1000004), 2000602: (NAV, 1000008), 2000603: (NAV, 1000011),
        2000604: (NAV, 1100008), 2000605: (NAV, 1100006), 2000606: (NAV, 1100007)}),
    "pop_CeSuosShuiguan.txt": (1100010, "New_Pop", {
        4000008: [5000012, 5000011], 4000009: [7001001]}),
    "window_CeSuo.txt": (1000008, "New_Base", {
        4000004: [6000001, 5000007, 7000811, 7000812], 2000801: (NAV, 1100009),
        2000802: (NAV, 1100010), 2000803: (NAV, 1000006)}),
    "pop_CeSuoLaJiTong.txt": (1100009, "New_Pop", {2000951: (NAV, -1)}),
    "window_Mingong.txt": (1000011, "New_Base", {
        4000002: [6000001, 5000019, 5000021, 5000022, 7001101], 2001101: (NAV, 1000006)}),
    "window_EndBaozi.txt": (1000010, "New_Base", {
        4100001: [7001011, 5000027, 5000028, 5000029], 2001001: (NAV, 1000004),
        2001002: (NAV, -1)}),
}

# Hotspots that must be "hot" (their message shows when the window opens).
HOT = {2000001, 4100010, 2000901, 2000101, 3000005, 2000201, 2000951}

# Every state of the guard leads to the ending.
ALL_STATES_TARGET = {4100001: 1000009}

# States whose item rules answer with the state's not-needed message.
NOT_NEEDED = {
    3000004: [5000026],
    4000001: [5000009, 5000010],
    4000002: [5000019, 5000021, 5000022],
    4000003: [5000015, 5000016, 5000017, 5000018],
    4000004: [5000007],
    4000005: [5000006, 50000061, 50000062, 50000063],
    4000007: [7000721, 7000722],
    4000008: [5000011, 5000012],
}

# A sound that some state of the hotspot must name (hotspot, sound).
STATE_SOUNDS = [(3000003, "chou ti.wav"), (3000006, "open window.wav"),
                (4000008, "full water.wav"), (4000002, "cock.wav"), (4000004, "toilet.wav")]
# A sound the window itself or one of its states must name (window, sound).
WINDOW_SOUNDS = [(1000010, "bus.wav")]

# Drinking the warmed remedy swaps straight to the gate, so the gate is reachable without a
# hotspot leading to it.
RULE_TARGETS = {1000010}

PROPS_KINDS = [
    "Props_Mask", "Props_Mask_KuZi", "Props_RMB_5", "Props_RMB_10", "Props_Screwdriver",
    "Props_Lighter", "Props_Key", "Props_Wanglaoji", "Props_Wanglaoji_Empty",
    "Props_Wanglaoji_Banlangen", "Props_Wanglaoji_Ban_Water", "Props_Wanglaoji_Smk",
    "Props_Wanglaoji_Ring_Pull", "Props_Paper", "Props_Ring_WC", "Props_Ring_Rubbish",
    "Props_Banlangen", "Props_Chicken"]
USABLE_KINDS = ["Props_Mask", "Props_Mask_KuZi", "Props_Wanglaoji", "Props_Wanglaoji_Smk"]
PROP_PICTURES = [
    "PKG1_prop_mask_get.png", "PKG1_prop_RMB_5_get.png", "PKG1_prop_RMB_10_get.png",
    "PKG1_prop_screwdriver_get.png", "PKG1_prop_lighter_get.png", "PKG1_prop_key_get.png",
    "PKG1_prop_wanglaoji_get_ACT1.png", "PKG1_prop_wanglaoji_get_ACT2.png",
    "PKG1_prop_wanglaoji_get_ACT3.png", "PKG1_prop_pull_tab_get.png", "PKG1_prop_bumf_get.png",
    "PKG1_prop_ring_get.png", "PKG1_prop_banlangen_get.png", "PKG1_prop_chicken_get.png",
    "PKG1_prop_mask_kuzi_get.png", "PKG1_prop_wanglaoji_get_banlangen.png",
    "PKG1_prop_wanglaoji_get_water.png", "PKG1_prop_ring_rubbish_get.png"]
STRING_KEYS = ["needKey", "guiziNotOK", "guiziOK", "addWater", "banlangen_first",
               "addBanlangen", "canDrink", "xianJiaShui", "masksFirst", "noWayBack"]


def paired(stems):
    return [name for stem in stems for name in (stem + ".png", stem + "_select.png")]


# Pictures the code names, with the sizes the layout formulas rely on (None: any size).
CODE_PICTURES = {
    "BG_overlap.png": (1500, 768), "click.png": (48, 48), "dialog_frame.png": (1400, 90),
    "packsack_bg.png": (1400, 120), "packsack.png": (90, 90), "packsack_select.png": (90, 90),
    "prop_board.png": (420, 360), "prop_board_available.png": (420, 360),
    "prop_board_yes.png": (160, 60), "prop_board_yes_select.png": (160, 60),
    "exit_board.png": (450, 300), "resume_board.png": (450, 300),
    "evaluate_board.png": (450, 300), "main_bg.png": (1024, 768),
    "main_progress_bar_bg.png": (1024, 768), "progress_bar.png": (600, 30),
    "progress_bar_border.png": (600, 30),
}
for _name in paired(["restart", "exit", "home"]):
    CODE_PICTURES[_name] = (50, 50)
for _name in paired(["exit_word_yes", "exit_word_no", "resume_word_yes", "resume_word_no",
                     "evaluate_word_yes", "evaluate_word_never"]):
    CODE_PICTURES[_name] = (160, 60)
for _name in paired(["main_play", "main_continue", "main_set", "main_share"]):
    CODE_PICTURES[_name] = None
for _name in ["game_in_loading_clock_board.png", "game_in_loading_clock_time.png",
              "game_in_loading_clock_needle1.png", "game_in_loading_clock_needle2.png",
              "game_in_loading_clock_cover.png", "game_in_loading_loading1.png",
              "game_in_loading_loading2.png", "game_in_loading_loading3.png"]:
    CODE_PICTURES[_name] = None

# The confirmation boards and their buttons, centred on one row DIALOG_BUTTON_ROW_Y above the
# board's bottom edge (KroAlert::kButtonRowY): the question must be laid out in the board's
# upper part, clear of the buttons, so the player can read what they confirm.
DIALOG_BOARDS = {
    "exit_board.png": ["exit_word_yes.png", "exit_word_no.png"],
    "resume_board.png": ["resume_word_yes.png", "resume_word_no.png"],
    "evaluate_board.png": ["evaluate_word_yes.png", "evaluate_word_never.png"],
}
DIALOG_BUTTON_ROW_Y = 72

# Pictures the rules place in pop-up windows: (window, picture, centre) in the picture's space.
RULE_PICTURES = [
    (1100002, "PKG1_SCE_2_SL_1_mask.png", (370, 277)),
    (1100004, "PKG1_SCE_2_SL_4_mask.png", (360, 329)),
    (1100005, "PKG1_SCE_2_SL_2_wanglaoji.png", (282, 339)),
    (1100005, "PKG1_SCE_2_SL_2_screwdriver.png", (382, 289)),
    (1100003, "PKG1_SCE_2_SL_3_RMB_5.png", (237, 421)),
    (1100008, "PKG1_SCE_4_SL_3_key.png", (448, 68)),
    (1100009, "PKG1_SCE_6_SL_1_RMB_10.png", (408, 392)),
    (1100006, "PKG1_SCE_4_SL_1_ring.png", (354, 260)),
    (1100007, "PKG1_SCE_4_SL_2_cabinet_4_inside.png", (246, 289)),
    (1100007, "PKG1_SCE_4_SL_2_cabinet_4_door.png", (105, 267)),
    (1100007, "PKG1_SCE_4_SL_2_bumf.png", (238, 253)),
]
RUBBISH = [(447, 106), (271, 367), (395, 352), (301, 286), (373, 260), (317, 165), (461, 236),
           (233, 245), (492, 345), (537, 242)]
for _piece, _point in enumerate(RUBBISH, start=1):
    RULE_PICTURES.append((1100006, "PKG1_SCE_4_SL_1_rubbish_%d.png" % _piece, _point))
LOCKER_CELLS = [(246 + 160 * (cell % 3), 449 - 160 * (cell // 3)) for cell in range(9)]
for _tile in range(1, 9):
    RULE_PICTURES.append((1100007, "PKG1_SCE_4_SL_2_cabinet_%d.png" % _tile,
                          LOCKER_CELLS[_tile - 1]))
# A prop picked up during a drop rule is first placed at the hotspot; these lie on the bar.
OTHER_RULE_PICTURES = []

EFFECT_SOUNDS = ["bus.wav", "chou ti.wav", "clock bird.wav", "newspaper.wav", "pull door.wav",
                 "motor.wav", "cock.wav", "drink.wav", "find.wav", "full water.wav",
                 "open door.wav", "open door2.wav", "open window.wav", "toilet.wav",
                 "woman scream.wav", "ding.wav", "button.wav"]

# The inventory bar and the message bar: where base-window boards may not reach.
BASE_BOARD_MIN_Y = 130
BASE_BOARD_MAX_Y = 680
BAR_BUTTON_BOX = (880, 0, 1024 - 880, 230)  # x, y, w, h: bar buttons at the bottom right



class Report:
    def __init__(self):
        self.problems = []

    def fail(self, where, text):
        self.problems.append("%s: %s" % (where, text))

    def expect(self, condition, where, text):
        if not condition:
            self.fail(where, text)
        return condition


def load_json(report, path):
    try:
        with open(path, encoding="utf-8") as source:
            return json.load(source)
    except (OSError, ValueError) as error:
        report.fail(path, "not readable as JSON (%s)" % error)
        return None


def rect_inside(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ix >= ox and iy >= oy and ix + iw <= ox + ow and iy + ih <= oy + oh


def rects_overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def centred_rect(centre, size):
    return (centre[0] - size[0] / 2, centre[1] - size[1] / 2, size[0], size[1])


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def is_own_tag(tag):
    return is_int(tag) and 7000000 <= tag <= 7099999


# ---------------------------------------------------------------------------------------------
# Format


STATE_STRINGS = ["fileName", "sleepFileName", "npcActiveMusicFile", "npcSleepMusicFile",
                 "musicFile", "npcClickedMusicFile", "notNeedThisMsg"]
HOTSPOT_NUMBERS = ["myBoarder_x", "myBoarder_y", "myBoarder_w", "myBoarder_h", "pos_x", "pos_y"]


def check_state_format(report, where, st):
    if not report.expect(isinstance(st, dict), where, "state is not an object"):
        return
    report.expect(is_int(st.get("tag")), where, "state tag is not an integer")
    for key in STATE_STRINGS:
        report.expect(isinstance(st.get(key, ""), str), where, "%s is not a string" % key)
    for key in ["fileName", "sleepFileName"]:
        report.expect(key in st, where, "state has no %s" % key)
    target = st.get("gWindTag")
    report.expect(is_int(target) and (target == -1 or target > 1000000), where,
                  "gWindTag %r is neither -1 nor a window tag" % (target,))
    has_x, has_y = "pos_x" in st, "pos_y" in st
    report.expect(has_x == has_y, where, "state has only one of pos_x / pos_y")
    if has_x and has_y:
        report.expect(is_number(st["pos_x"]) and is_number(st["pos_y"]), where,
                      "state position is not numeric")
    messages = st.get("messagesVec")
    if report.expect(isinstance(messages, list) and messages, where, "state has no message"):
        for message in messages:
            report.expect(isinstance(message, dict) and isinstance(message.get("msg"), str) and
                          message["msg"].strip(), where, "message without text: %r" % message)


def check_window_format(report, name, wind):
    if not report.expect(isinstance(wind, dict), name, "window is not an object"):
        return False
    report.expect(wind.get("NewWindType") in ("New_Pop", "New_Base"), name,
                  "NewWindType %r" % wind.get("NewWindType"))
    report.expect(is_int(wind.get("tag")), name, "tag is not an integer")
    report.expect(isinstance(wind.get("bg_file"), str) and wind.get("bg_file"), name,
                  "bg_file missing")
    for key in ["bgMp3File", "effectFile"]:
        report.expect(isinstance(wind.get(key, ""), str), name, "%s is not a string" % key)
    hotspots = wind.get("npc_vec", [])
    if not report.expect(isinstance(hotspots, list), name, "npc_vec is not an array"):
        return False
    for npc in hotspots:
        where = "%s hotspot %s" % (name, npc.get("tag") if isinstance(npc, dict) else "?")
        if not report.expect(isinstance(npc, dict), where, "hotspot is not an object"):
            continue
        report.expect(is_int(npc.get("tag")), where, "tag is not an integer")
        report.expect(is_int(npc.get("priority")), where, "priority is not an integer")
        report.expect(isinstance(npc.get("hot"), bool), where, "hot is not a boolean")
        report.expect(is_int(npc.get("zOrder")), where, "zOrder is not an integer")
        for key in HOTSPOT_NUMBERS:
            report.expect(is_number(npc.get(key)), where, "%s is not a number" % key)
        states = npc.get("NPC_State")
        if not report.expect(isinstance(states, list) and states, where, "no NPC_State"):
            continue
        index = npc.get("currentStateIndex", 0)
        report.expect(is_int(index) and 0 <= index < len(states), where,
                      "currentStateIndex %r outside the state list" % (index,))
        for position, st in enumerate(states):
            check_state_format(report, "%s state #%d" % (where, position), st)
    return True


# ---------------------------------------------------------------------------------------------
# Contract


def state_tags(npc):
    return [st.get("tag") for st in npc["NPC_State"]]


def check_contract(report, windows):
    own_tags = {}
    for name, (tag, kind, hotspots) in CONTRACT.items():
        wind = windows.get(name)
        if wind is None:
            continue
        report.expect(wind["tag"] == tag, name, "tag %r, story wants %d" % (wind["tag"], tag))
        report.expect(wind["NewWindType"] == kind, name, "type %s, story wants %s" %
                      (wind["NewWindType"], kind))
        present = [npc["tag"] for npc in wind.get("npc_vec", [])]
        report.expect(sorted(present) == sorted(hotspots), name,
                      "hotspots %s, story wants %s" % (sorted(present), sorted(hotspots)))
        report.expect(len(set(present)) == len(present), name, "a hotspot tag repeats")
        for npc in wind.get("npc_vec", []):
            where = "%s hotspot %d" % (name, npc["tag"])
            report.expect(npc.get("hot") == (npc["tag"] in HOT), where,
                          "hot is %r, story wants %r" % (npc.get("hot"), npc["tag"] in HOT))
            report.expect(npc.get("currentStateIndex", 0) == 0, where,
                          "does not start in its first state")
            expected = hotspots.get(npc["tag"])
            tags = state_tags(npc)
            if expected is None:
                continue
            if isinstance(expected, list):
                report.expect(tags == expected, where,
                              "states %s, story wants %s" % (tags, expected))
                every = ALL_STATES_TARGET.get(npc["tag"], -1)
                for st in npc["NPC_State"]:
                    report.expect(st["gWindTag"] == every, where, "state %d leads to %d, story "
                                  "wants %d" % (st["tag"], st["gWindTag"], every))
            elif expected[0] == TALK:
                report.expect(len(tags) == 3 and all(is_own_tag(t) for t in tags), where,
                              "a talker needs three 70xxxxx hint states, has %s" % tags)
                for st in npc["NPC_State"]:
                    report.expect(st["gWindTag"] == -1, where, "a talker leads nowhere")
            else:
                target = expected[1]
                if report.expect(len(tags) == 1, where, "needs exactly one state"):
                    report.expect(is_own_tag(tags[0]), where,
                                  "state tag %r is not a 70xxxxx tag" % tags[0])
                    got = npc["NPC_State"][0]["gWindTag"]
                    report.expect(got == target, where,
                                  "leads to %r, story wants %r" % (got, target))
            if isinstance(expected, tuple):
                for t in tags:
                    own_tags.setdefault(t, []).append(where)
    # The navigation and talker state tags are used nowhere else in the game.
    every_state = {}
    for name, wind in windows.items():
        for npc in wind.get("npc_vec", []):
            for t in state_tags(npc):
                every_state.setdefault(t, []).append("%s hotspot %d" % (name, npc["tag"]))
    for t in own_tags:
        uses = every_state.get(t, [])
        report.expect(len(uses) == 1, "state %d" % t, "used more than once: %s" % uses)


def find_hotspot(windows, hotspot_tag):
    for name, wind in windows.items():
        for npc in wind.get("npc_vec", []):
            if npc["tag"] == hotspot_tag:
                return name, npc
    return None, None


def state_sounds(st):
    return {st.get(key, "") for key in
            ["npcActiveMusicFile", "npcSleepMusicFile", "musicFile", "npcClickedMusicFile"]}


def check_rule_texts_and_sounds(report, windows):
    for hotspot_tag, states in NOT_NEEDED.items():
        name, npc = find_hotspot(windows, hotspot_tag)
        if npc is None:
            continue
        for st in npc["NPC_State"]:
            if st["tag"] in states:
                report.expect(st.get("notNeedThisMsg", "").strip(),
                              "%s hotspot %d state %d" % (name, hotspot_tag, st["tag"]),
                              "needs a notNeedThisMsg")
    for hotspot_tag, sound in STATE_SOUNDS:
        name, npc = find_hotspot(windows, hotspot_tag)
        if npc is not None:
            names = set().union(*(state_sounds(st) for st in npc["NPC_State"]))
            report.expect(sound in names, "%s hotspot %d" % (name, hotspot_tag),
                          "no state plays %s" % sound)
    by_tag = {wind["tag"]: (name, wind) for name, wind in windows.items()}
    for window_tag, sound in WINDOW_SOUNDS:
        if window_tag not in by_tag:
            continue
        name, wind = by_tag[window_tag]
        names = {wind.get("effectFile", ""), wind.get("bgMp3File", "")}
        for npc in wind.get("npc_vec", []):
            for st in npc["NPC_State"]:
                names |= state_sounds(st)
        report.expect(sound in names, name, "nothing in the window plays %s" % sound)


def check_navigation(report, windows):
    by_tag = {wind["tag"]: (name, wind) for name, wind in windows.items()}
    report.expect(len(by_tag) == len(windows), "windows", "two windows share a tag")
    edges = {}
    for tag, (name, wind) in by_tag.items():
        targets = set()
        for npc in wind.get("npc_vec", []):
            for st in npc["NPC_State"]:
                if st["gWindTag"] != -1:
                    report.expect(st["gWindTag"] in by_tag, "%s hotspot %d" % (name, npc["tag"]),
                                  "leads to unknown window %d" % st["gWindTag"])
                    targets.add(st["gWindTag"])
        edges[tag] = targets
        if wind["NewWindType"] == "New_Base":
            report.expect(wind.get("bgMp3File"), name, "a base window needs a music file")
    seen, todo = set(), [START_WINDOW] + sorted(RULE_TARGETS)
    while todo:
        tag = todo.pop()
        if tag in seen or tag not in edges:
            continue
        seen.add(tag)
        todo.extend(edges[tag])
    for tag, (name, wind) in by_tag.items():
        report.expect(tag in seen, name, "cannot be reached from the start window")
    # Every base window but the ending has a way to another base window.
    for tag, (name, wind) in by_tag.items():
        if wind["NewWindType"] != "New_Base" or tag == 1000009:
            continue
        base_targets = [t for t in edges[tag]
                        if t in by_tag and by_tag[t][1]["NewWindType"] == "New_Base"]
        report.expect(base_targets, name, "has no way back to another base window")


# ---------------------------------------------------------------------------------------------
# Geometry


def picture_size(pictures, name):
    entry = pictures.get(name)
    return None if entry is None else (entry["width"], entry["height"])


def check_geometry(report, windows, pictures, art_dir):
    by_tag = {wind["tag"]: (name, wind) for name, wind in windows.items()}
    for name, wind in windows.items():
        is_base = wind["NewWindType"] == "New_Base"
        space = BASE_SIZE if is_base else POP_SIZE
        bg_size = picture_size(pictures, wind["bg_file"])
        report.expect(bg_size in (None, space), name, "background %s is %s, wants %s" %
                      (wind["bg_file"], bg_size, space))
        area = (0, 0, space[0], space[1])
        boards = []
        for npc in wind.get("npc_vec", []):
            where = "%s hotspot %d" % (name, npc["tag"])
            board = tuple(npc[k] for k in ["myBoarder_x", "myBoarder_y", "myBoarder_w",
                                           "myBoarder_h"])
            report.expect(board[2] > 0 and board[3] > 0, where, "empty board")
            report.expect(rect_inside(board, area), where, "board %s leaves its picture" %
                          (board,))
            if is_base:
                report.expect(board[1] >= BASE_BOARD_MIN_Y, where,
                              "board reaches below y %d (inventory bar)" % BASE_BOARD_MIN_Y)
                report.expect(board[1] + board[3] <= BASE_BOARD_MAX_Y, where,
                              "board reaches above y %d (message bar)" % BASE_BOARD_MAX_Y)
                report.expect(not rects_overlap(board, BAR_BUTTON_BOX), where,
                              "board overlaps the bar's buttons at the bottom right")
            for other_tag, other in boards:
                report.expect(not rects_overlap(board, other), where,
                              "board overlaps that of hotspot %d" % other_tag)
            boards.append((npc["tag"], board))
            for st in npc["NPC_State"]:
                centre = (st["pos_x"], st["pos_y"]) if "pos_x" in st else \
                         (npc["pos_x"], npc["pos_y"])
                pics = [st["fileName"], st["sleepFileName"]]
                report.expect(all(pics) and pics[0] != pics[1], where,
                              "state %d needs distinct active and inactive pictures" % st["tag"])
                sizes = {p: picture_size(pictures, p) for p in pics if p}
                for pic, size in sizes.items():
                    if size is None:
                        continue
                    drawn = centred_rect(centre, size)
                    report.expect(rect_inside(drawn, area), where,
                                  "picture %s leaves the window" % pic)
                    report.expect(rect_inside(board, drawn), where, "board is not covered by "
                                  "picture %s, so taps hit what is not drawn" % pic)
                if len(sizes) == 2 and None not in sizes.values():
                    a, b = (art_source(art_dir, p) for p in pics)
                    report.expect(a is None or a != b, where, "state %d: active and "
                                  "inactive pictures look alike" % st["tag"])
    # Fixed points of the rules.
    for window_tag, pic, centre in RULE_PICTURES:
        size = picture_size(pictures, pic)
        if size is None or window_tag not in by_tag:
            continue
        report.expect(rect_inside(centred_rect(centre, size), (0, 0) + POP_SIZE),
                      by_tag[window_tag][0], "%s at %s leaves the pop-up picture" % (pic, centre))
    check_trash_can(report, pictures)
    check_locker(report, windows, pictures)


def check_trash_can(report, pictures):
    ring = picture_size(pictures, "PKG1_SCE_4_SL_1_ring.png")
    pieces = [picture_size(pictures, "PKG1_SCE_4_SL_1_rubbish_%d.png" % n) for n in range(1, 11)]
    if ring is None or None in pieces:
        return
    ring_rect = centred_rect((354, 260), ring)
    covers = [centred_rect(point, size) for point, size in zip(RUBBISH, pieces)]
    # Sample the ring's picture: every point must lie under some piece of rubbish.
    steps = 12
    for i in range(steps + 1):
        for j in range(steps + 1):
            x = ring_rect[0] + ring_rect[2] * i / steps
            y = ring_rect[1] + ring_rect[3] * j / steps
            hidden = any(rect_inside((x, y, 0, 0), c) for c in covers)
            if not report.expect(hidden, "pop_ZouLangLaJiTong.txt",
                                 "the ring shows at (%.0f, %.0f): no rubbish covers it" % (x, y)):
                return


def check_locker(report, windows, pictures):
    for tile in range(1, 9):
        size = picture_size(pictures, "PKG1_SCE_4_SL_2_cabinet_%d.png" % tile)
        report.expect(size in (None, (160, 160)), "locker", "tile %d is %s, wants 160 x 160" %
                      (tile, size))
    wind = windows.get("pop_ZouLangXiangzi.txt")
    if wind is None:
        return
    cell4 = centred_rect(LOCKER_CELLS[3], (160, 160))
    for npc in wind.get("npc_vec", []):
        if npc["tag"] != 4000007:
            continue
        board = tuple(npc[k] for k in ["myBoarder_x", "myBoarder_y", "myBoarder_w",
                                       "myBoarder_h"])
        report.expect(rect_inside(board, cell4), "pop_ZouLangXiangzi.txt hotspot 4000007",
                      "board %s does not lie on cell 4 %s" % (board, cell4))


# ---------------------------------------------------------------------------------------------
# Props, strings, shipped settings, manifest


def check_props(report, path, props):
    if props is None:
        return set()
    elements = props.get("describs") if isinstance(props, dict) else None
    if not report.expect(isinstance(elements, list), path, "no describs array"):
        return set()
    by_kind = {}
    sounds = set()
    for element in elements:
        kind = element.get("enumName")
        report.expect(kind in PROPS_KINDS, path, "unknown enumName %r" % kind)
        report.expect(kind not in by_kind, path, "%s described twice" % kind)
        by_kind[kind] = element
        for key, value in element.items():
            report.expect(isinstance(value, str), path, "%s.%s is not a string" % (kind, key))
        for key in ["doubleClikedMusic", "useItemClikedMusic", "gettedMusic"]:
            if element.get(key):
                sounds.add(element[key])
    for kind in PROPS_KINDS:
        element = by_kind.get(kind, {})
        report.expect(element.get("desc", "").strip(), path, "%s has no desc" % kind)
        report.expect(element.get("gettedMsg", "").strip(), path, "%s has no gettedMsg" % kind)
        if kind in USABLE_KINDS:
            report.expect(element.get("useItemClikedMsg", "").strip(), path,
                          "%s is usable but has no useItemClikedMsg" % kind)
    return sounds


def check_strings(report, path, strings):
    if strings is None:
        return
    elements = strings.get("strings") if isinstance(strings, dict) else None
    if not report.expect(isinstance(elements, list), path, "no strings array"):
        return
    table = {}
    for element in elements:
        key = element.get("key")
        report.expect(key not in table, path, "key %r twice" % key)
        table.setdefault(key, element.get("value"))
    for key in STRING_KEYS:
        value = table.get(key)
        report.expect(isinstance(value, str) and value.strip(), path, "no text for %s" % key)


def check_settings(report, infor_path, infor, recover_path, recover):
    if infor is not None:
        report.expect(infor.get("isFirstRunApp") is True, infor_path, "first run must be true")
        report.expect(infor.get("needCommentGame", False) is False, infor_path,
                      "must not ask for a rating")
        report.expect(infor.get("clientId") == 0, infor_path, "clientId must be 0")
    if recover is not None:
        expected = {"CurrentVersionCode": 2, "needReCover": False, "baseWindTag": -1,
                    "popWindTag": -1}
        for key, value in expected.items():
            report.expect(recover.get(key) == value and type(recover.get(key)) is type(value),
                          recover_path, "%s must be %r" % (key, value))


def art_source(art_dir, picture):
    """The SVG text a picture is drawn from, or None when it cannot be read (the asset
    generator reports missing art)."""
    path = os.path.join(art_dir, "normal", picture[:-len(".png")] + ".svg")
    try:
        with open(path, encoding="utf-8") as source:
            return source.read()
    except OSError:
        return None


def check_manifest(report, path, manifest):
    pictures, sounds = {}, {}
    if not isinstance(manifest, dict):
        return pictures, sounds
    for index, entry in enumerate(manifest.get("pictures", [])):
        where = "%s picture %d (%s)" % (path, index, entry.get("file"))
        file_name = entry.get("file", "")
        if not report.expect(isinstance(file_name, str) and file_name.startswith("normal/") and
                             file_name.endswith(".png") and ".." not in file_name, where,
                             "file must be normal/<name>.png"):
            continue
        name = file_name[len("normal/"):]
        report.expect(name not in pictures, where, "listed twice")
        for key in ["width", "height"]:
            report.expect(is_int(entry.get(key)) and 0 < entry[key] <= 4096, where,
                          "bad %s" % key)
        sign = entry.get("sign")
        if sign is not None:
            report.expect(isinstance(sign, list) and len(sign) == 4 and
                          all(is_int(v) for v in sign), where, "bad sign %r" % (sign,))
        pictures[name] = entry
    for index, entry in enumerate(manifest.get("sounds", [])):
        where = "%s sound %d (%s)" % (path, index, entry.get("file"))
        file_name = entry.get("file", "")
        if not report.expect(isinstance(file_name, str) and file_name.startswith("sounds/") and
                             file_name.endswith(".wav") and ".." not in file_name, where,
                             "file must be sounds/<name>.wav"):
            continue
        name = file_name[len("sounds/"):]
        report.expect(name not in sounds, where, "listed twice")
        report.expect(is_number(entry.get("seconds")) and entry["seconds"] > 0, where,
                      "bad seconds")
        kind = entry.get("kind")
        report.expect(kind in ("tone", "chirp", "noise", "music"), where, "bad kind")
        report.expect(is_number(entry.get("volume", 0.5)) and 0 < entry.get("volume", 0.5) <= 1,
                      where, "bad volume")
        if kind in ("tone", "chirp", "music"):
            report.expect(is_number(entry.get("tone")) and entry["tone"] > 0, where, "bad tone")
        if kind == "chirp":
            report.expect(is_number(entry.get("tone2")) and entry["tone2"] > 0, where,
                          "a chirp needs tone2")
        sounds[name] = entry
    return pictures, sounds


def check_dialog_boards(report, pictures, art_dir):
    """The question of each confirmation board is drawn in its upper part, every line of it
    ending above the row of buttons the game lays over the board."""
    for board, buttons in DIALOG_BOARDS.items():
        entry = pictures.get(board)
        svg = art_source(art_dir, board) if entry else None
        if svg is None:
            continue
        where = "art/normal/%s" % board.replace(".png", ".svg")
        tallest = max((pictures[b]["height"] for b in buttons if b in pictures), default=0)
        buttons_top = entry["height"] - (DIALOG_BUTTON_ROW_Y + tallest / 2)
        lines = [(float(y), float(size)) for y, size in re.findall(
            r'<text\b[^>]*?\by="([-0-9.]+)"[^>]*?\bfont-size="([0-9.]+)"', svg)]
        if not report.expect(lines, where, "a confirmation board needs its question as text"):
            continue
        for baseline, size in lines:
            # Descenders reach about a quarter of the font size below the baseline.
            report.expect(baseline + size / 4 <= buttons_top, where,
                          "the question line at y %g runs into the buttons (from y %g)" %
                          (baseline, buttons_top))

def named_by_windows(windows):
    pictures, sounds = set(), set()
    for wind in windows.values():
        pictures.add(wind["bg_file"])
        for key in ["bgMp3File", "effectFile"]:
            if wind.get(key):
                sounds.add(wind[key])
        for npc in wind.get("npc_vec", []):
            for st in npc["NPC_State"]:
                pictures |= {p for p in (st["fileName"], st["sleepFileName"]) if p}
                sounds |= {s for s in state_sounds(st) if s}
    return pictures, sounds


def check_coverage(report, windows, prop_sounds, pictures, sounds):
    named_pictures, named_sounds = named_by_windows(windows)
    named_pictures |= set(CODE_PICTURES) | set(PROP_PICTURES)
    named_pictures |= {pic for _, pic, _ in RULE_PICTURES}
    named_sounds |= set(EFFECT_SOUNDS) | prop_sounds
    for name in sorted(named_pictures - set(pictures)):
        report.fail("manifest", "picture %s is named but not listed" % name)
    for name in sorted(named_sounds - set(sounds)):
        report.fail("manifest", "sound %s is named but not listed" % name)
    for name, size in CODE_PICTURES.items():
        if size is not None and name in pictures:
            got = (pictures[name]["width"], pictures[name]["height"])
            report.expect(got == size, "manifest", "%s is %s, the layout wants %s" %
                          (name, got, size))
    for name in PROP_PICTURES:
        if name in pictures:
            got = (pictures[name]["width"], pictures[name]["height"])
            report.expect(got[0] >= 100 and got[1] >= 100, "manifest",
                          "%s is %s, too small for the bar" % (name, got))
    for name in named_sounds & set(sounds):
        window_music = any(w.get("bgMp3File") == name for w in windows.values())
        if window_music:
            report.expect(sounds[name]["kind"] == "music", "manifest",
                          "window music %s should be of kind music" % name)


def check(resources):
    report = Report()
    config = os.path.join(resources, "config")
    windows = {}
    for name in CONTRACT:
        path = os.path.join(config, name)
        wind = load_json(report, path)
        if wind is not None and check_window_format(report, name, wind):
            windows[name] = wind
    props_path = os.path.join(config, "props.txt")
    strings_path = os.path.join(config, "strings.txt")
    infor_path = os.path.join(resources, "infor", "infor.txt")
    recover_path = os.path.join(resources, "temp", "recover.txt")
    manifest_path = os.path.join(resources, "manifest.json")
    props = load_json(report, props_path)
    strings = load_json(report, strings_path)
    infor = load_json(report, infor_path)
    recover = load_json(report, recover_path)
    manifest = load_json(report, manifest_path)
    # Structural problems make the checks below meaningless; report those first.
    if report.problems:
        return report.problems
    check_contract(report, windows)
    check_rule_texts_and_sounds(report, windows)
    check_navigation(report, windows)
    prop_sounds = check_props(report, props_path, props)
    check_strings(report, strings_path, strings)
    check_settings(report, infor_path, infor, recover_path, recover)
    pictures, sounds = check_manifest(report, manifest_path, manifest)
    check_coverage(report, windows, prop_sounds, pictures, sounds)
    check_geometry(report, windows, pictures, os.path.join(resources, "art"))
    check_dialog_boards(report, pictures, os.path.join(resources, "art"))
    return report.problems


def main():
    resources = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources")
    problems = check(resources)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s) in %s" % (len(problems), resources))
        return 1
    print("content under %s is clean" % resources)
    return 0


if __name__ == "__main__":
    sys.exit(main())
