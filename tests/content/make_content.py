#!/usr/bin/env python3
"""Writes the game's content files under Resources/ from the tables below.

The committed files are plain JSON; this script only keeps them consistent with one another
(every picture a window names gets a manifest entry of the right size, every navigation state
gets a tag of its own). Edit the tables, run the script, then `embervale --check-content`
(the ctest label "content" runs it on the source and the assembled tree).

    python3 tests/content/make_content.py [RESOURCES_DIR]
"""

import json
import os
import sys

import chinese_text

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BASE_SIZE = (1024, 768)
POP_SIZE = (720, 560)

# ---------------------------------------------------------------------------------------------
# Picture registry: every picture the content names, with its size and look.


# Every picture is drawn from Resources/art/normal/<name>.svg at the size given here; the hue
# and caption passed along name the look the art shows (for whoever draws it) and are not
# written to the manifest.
#
# Where a room's background shows its name, the sign's box (x, y, width, height in the picture,
# from the top left): the art's "sign" element must lie inside it, and the content checker keeps
# every board and prop off it.
SIGNS = {
    "bg_ward.png": (110, 140, 260, 70),
    "bg_hall.png": (604, 140, 228, 64),
    "bg_registration.png": (390, 112, 250, 64),
    "bg_consulting.png": (690, 130, 300, 64),
    "bg_corridor.png": (330, 94, 300, 60),
    "bg_washroom.png": (190, 104, 260, 64),
    "bg_courtyard.png": (390, 120, 280, 64),
    "bg_gate.png": (350, 104, 320, 64),
    "bg_ending.png": (352, 104, 320, 72),
    "main_bg.png": (212, 96, 600, 150),
}

# Where a room's floor begins: the row of the background (from the top) where the wall meets
# the floor. Whatever stands in the room (the hotspot pictures of STANDING) has its foot at
# that row or below it, which the content checker holds, so nothing floats above the floor.
FLOORS = {
    "bg_ward.png": 545,
    "bg_hall.png": 545,
    "bg_registration.png": 528,
    "bg_corridor.png": 545,
}
# The hotspot looks that stand on the floor (doors in the back wall, people, furniture).
STANDING = {
    "ward_door", "hall_to_ward", "hall_to_registration", "hall_to_corridor", "hall_patient",
    "hall_nurse",
    "clerk_busy", "clerk_fee", "clerk_thanks", "clerk_done", "registration_boy",
    "registration_to_hall", "registration_to_doctor", "corridor_to_hall", "corridor_to_washroom",
    "corridor_to_courtyard", "corridor_locker",
}


class Pictures:
    def __init__(self):
        self.entries = {}

    def add(self, name, width, height, color, caption, text_color=None, border=None, shape=None):
        entry = {"file": "normal/" + name, "width": width, "height": height}
        if name in SIGNS:
            entry["sign"] = list(SIGNS[name])
        if name in FLOORS:
            entry["floor"] = FLOORS[name]
        if name.rsplit("_", 1)[0] in STANDING:
            entry["stands"] = True
        old = self.entries.get(name)
        if old is not None and (old["width"], old["height"]) != (width, height):
            raise SystemExit("picture %s named with two sizes" % name)
        self.entries.setdefault(name, entry)

    def hotspot_pair(self, stem, width, height, hue, caption, shape=None):
        """The active and inactive pictures of one hotspot look: the art draws the active one
        lit up, so a screenshot shows which hotspot was hit."""
        active = stem + "_on.png"
        sleep = stem + "_off.png"
        bright, dim = hue
        self.add(active, width, height, bright, caption, text_color="#000000",
                 border="#ffff33", shape=shape)
        self.add(sleep, width, height, dim, caption, text_color="#e8e8e8", shape=shape)
        return active, sleep


PICS = Pictures()

# Hues as (bright, dim) pairs.
WARM = ("#ffb060", "#7a4a20")
COOL = ("#70c8ff", "#2a5070")
GREEN = ("#90f090", "#2f6030")
PINK = ("#ff90c0", "#703050")
GREY = ("#e0e0e0", "#505050")
GOLD = ("#ffe070", "#6a5a20")
DOOR = ("#c0a0ff", "#403060")

# ---------------------------------------------------------------------------------------------
# Window model helpers


class Tags:
    """Hands out the tags of the navigation and flavour states: 702xxxx, a block that no rule
    state uses, so each of these states is unique across the whole game."""

    def __init__(self):
        self.next = 7020001

    def take(self):
        tag = self.next
        self.next += 1
        return tag


NAV_TAGS = Tags()


def state(tag, msg, pics, target=-1, not_needed="", music="", clicked="", active="", sleep=""):
    active_pic, sleep_pic = pics
    return {
        "tag": tag,
        "fileName": active_pic,
        "sleepFileName": sleep_pic,
        "gWindTag": target,
        "npcActiveMusicFile": active,
        "npcSleepMusicFile": sleep,
        "musicFile": music,
        "npcClickedMusicFile": clicked,
        "notNeedThisMsg": not_needed,
        "messagesVec": [{"msg": msg}],
    }


def centre(origin, extent):
    middle = origin + extent / 2
    return int(middle) if middle == int(middle) else middle


def player_name(caption):
    """The name a hint gives a thing: its caption as the player reads it on the picture,
    without what the brackets say of its state ("Clerk (busy)": "the clerk")."""
    base = caption.split(" (")[0]
    base = base[0].lower() + base[1:] if not base[1:2].isupper() else base
    # A door is named by where it leads: "To the hall" is the door to the hall.
    return "the door " + base if base.startswith("to ") else "the " + base


def hotspot(tag, board, states, hot=False, z=0, name=None, person=False, picture=None):
    """`picture` is where the hotspot's picture lies when that is not its board (someone
    standing behind a bench is tapped on what shows above it)."""
    x, y, w, h = board
    px, py, pw, ph = picture or board
    spot = {
        "priority": 0,
        "hot": hot,
        "myBoarder_x": x,
        "myBoarder_y": y,
        "myBoarder_w": w,
        "myBoarder_h": h,
        "tag": tag,
        "pos_x": centre(px, pw),
        "pos_y": centre(py, ph),
        "zOrder": z,
        "currentStateIndex": 0,
        "NPC_State": states,
    }
    # The name hints use (a hint names only what the player can see); a person is given
    # things, a thing has things used on it.
    spot["name"] = name
    if person:
        spot["person"] = True
    return spot


# What a hotspot says when an item is dropped on it that no rule wants: a way onward needs
# no item, and a thing with a close-up is used from inside it.
NOT_NEEDED_TO_GO = "No need for that here. Just go through."
NOT_NEEDED_BEFORE_A_CLOSER_LOOK = "Take a closer look first: tap it."


def nav(tag, board, msg, stem, caption, hue=DOOR, target=-1, hot=False, clicked="",
        not_needed=None, name=None, picture=None, z=0):
    """A navigation or flavour hotspot: one state of its own, a message, maybe a target."""
    drawn = picture or board
    pics = PICS.hotspot_pair(stem, drawn[2], drawn[3], hue, caption)
    if not_needed is None:
        not_needed = ("" if target == -1 else NOT_NEEDED_BEFORE_A_CLOSER_LOOK
                      if str(target).startswith("11") else NOT_NEEDED_TO_GO)
    return hotspot(tag, board, [state(NAV_TAGS.take(), msg, pics, target, clicked=clicked,
                                      not_needed=not_needed)], hot, z=z,
                   name=name or player_name(caption), picture=picture)


def looks(stem, board, hue, caption, shape=None):
    return PICS.hotspot_pair(stem, board[2], board[3], hue, caption, shape)


# A door at the bottom right keeps its board above the bar's buttons (y > 230); its picture
# reaches further down, to the floor line, where the doors beside it stand.
DOOR_FOOT = 210


def door_to_floor(board):
    x, y, w, h = board
    return (x, DOOR_FOOT, w, h + y - DOOR_FOOT)


def window(kind, tag, bg, caption, color, hotspots, music="", effect="", name=None):
    size = BASE_SIZE if kind == "New_Base" else POP_SIZE
    PICS.add(bg, size[0], size[1], color, caption, text_color="#ffffff")
    # Hints say where a step is taken by this name: the caption on the picture, or for a
    # close-up without one, the name of what it is a close-up of.
    wind = {"NewWindType": kind, "tag": tag, "name": name or player_name(caption),
            "bg_file": bg, "bgMp3File": music, "effectFile": effect}
    if hotspots:
        wind["npc_vec"] = hotspots
    return wind


# ---------------------------------------------------------------------------------------------
# The windows. Base boards stay within y 130..680 and clear of the bar's buttons at the bottom
# right (x >= 880, y <= 230); pop-up boards are in the 720 x 560 picture's own space.


def ward():
    # The pillow lies on the mattress at the head end, its board above the bed's, which is
    # tapped on the mattress and the frame below the pillow.
    bed = (60, 140, 380, 106)
    bed_picture = (60, 140, 380, 200)
    door = (860, 232, 150, 400)
    pillow = (92, 248, 170, 80)
    cabinet = (470, 140, 150, 190)
    clock = (500, 470, 120, 120)
    trousers = (650, 140, 170, 220)
    return window("New_Base", 1000003, "bg_ward.png",
                  "Ward 3", "#3a4a5a", name="ward 3", hotspots=[
        nav(2000001, bed,
            "Fever! See the doctor, find two masks, get out!", "ward_bed", "Bed", GREY, hot=True,
            picture=bed_picture),
        nav(2000002, door, "Into the hospital hall. Mind the coughing crowd.", "ward_door",
            "Door to the hall", DOOR, target=1000004, picture=door_to_floor(door)),
        nav(2000003, pillow, "You lift the pillow...", "ward_pillow", "Pillow", GREY,
            target=1100002),
        nav(2000004, cabinet, "Your bedside cabinet. It has a drawer.", "ward_cabinet",
            "Bedside cabinet", WARM, target=1100005),
        nav(2000005, clock, "The wall clock ticks loudly. Its back looks loose.", "ward_clock",
            "Wall clock", GOLD, target=1100003, clicked="clock bird.wav"),
        nav(2000006, trousers, "Your trousers, folded on a chair.", "ward_trousers",
            "Trousers on a chair", COOL, target=1100004),
    ], music="music_ward.wav")


def hall():
    return window("New_Base", 1000004, "bg_hall.png",
                  "Hospital hall",
                  "#4a4a3a", name="the main hall", hotspots=[
        nav(2000401, (30, 200, 140, 380), "Back to ward 3. Your bed misses you.", "hall_to_ward",
            "To ward 3", DOOR, target=1000003),
        nav(2000402, (220, 210, 180, 300), "The registration hall. Bring cash.",
            "hall_to_registration", "To registration", DOOR, target=1000005),
        nav(2000403, (840, 232, 160, 380), "The corridor: washroom, courtyard, lots of junk.",
            "hall_to_corridor", "To the corridor", DOOR, target=1000006,
            picture=door_to_floor((840, 232, 160, 380))),
        # In front of the nurse, who stands behind it at the wall.
        nav(2000404, (440, 150, 200, 100), "Someone left a newspaper on the bench.",
            "hall_newspaper", "Newspaper on a bench", GREY, target=1100001,
            clicked="newspaper.wav", z=1),
        # Not hot: the first line describes him and is never told (see talker()).
        talker(4100009, (660, 150, 150, 300), "hall_patient", "Old patient", GREEN, 7009091, [
            "An old patient coughs on the bench. A chatty sort.",
            "'Short of cash? Old clocks hide more than time.'",
            "'Cough... The gate guard wants TWO masks.'",
        ]),
        # Her feet on the floor behind the bench; she is tapped above it.
        talker(4100010, (440, 252, 150, 252), "hall_nurse", "Nurse", PINK, 7009101, [
            "'Out of bed? Then register: the desk is next door.'",
            "'No hot water? Someone keeps shutting the valve.'",
            "'Granny in the corridor trades for rings. Anything!'",
        ], hot=True, picture=(440, 204, 150, 300)),
    ], music="music_hall.wav", effect="open door.wav")


def talker(tag, board, stem, caption, hue, first_tag, lines, hot=False,
           not_needed="'No thanks, keep it. You may need it.'", picture=None):
    """A person with three lines. A tap moves the talker on and tells the new state's line, and
    the last state's line stays: so the lines are told from the second on, and the first is
    seen only when the talker is hot (told as the window opens)."""
    pics = looks(stem, picture or board, hue, caption)
    states = [state(first_tag + i, line, pics, not_needed=not_needed)
              for i, line in enumerate(lines)]
    return hotspot(tag, board, states, hot, name=player_name(caption), person=True,
                   picture=picture)


def ending():
    return window("New_Base", 1000009, "bg_ending.png",
                  "The end", "#205040", name="the ending", hotspots=[
        # On the road, its wheels on the far lane.
        nav(2000901, (262, 140, 500, 300),
            "The bus rattles off. You escaped! Thanks for playing.", "ending_bus", "Bus leaving", GOLD, hot=True),
    ], music="music_ending.wav", effect="motor.wav")


def clock_pop():
    panel = (130, 110, 460, 380)
    shut = looks("clock_back_shut", panel, GOLD, "Clock back (screwed shut)")
    opened = looks("clock_back_open", panel, WARM, "Clock back (open, a note inside)")
    empty = looks("clock_back_empty", panel, GREY, "Clock back (open, empty)")
    return window("New_Pop", 1100003, "pop_clock_bg.png", "Wall clock",
                  "#5a4a2a", [
        hotspot(3000004, panel, [
            state(5000026, "Four tiny screws hold the panel. Nails won't do.",
                  shut, not_needed="That won't turn them. You need a screwdriver."),
            state(5000025, "The panel is off! A 5-yuan note hides inside.",
                  opened, not_needed="The panel is off already. Take the note!"),
            state(7000301, "Only gears and dust now.", empty,
                  not_needed="Only gears and dust. Nothing to do here now."),
        ], name="the clock back"),
    ])


def newspaper_pop():
    return window("New_Pop", 1100001, "pop_newspaper_bg.png", "Newspaper",
                  "#6a6a60", [
        nav(2000101, (110, 300, 500, 180),
            "NEWS: Exit only with TWO masks and the bus fare!", "newspaper_headline", "Headline", GREY, hot=True),
    ])


def cabinet_pop():
    drawer = (170, 200, 340, 200)
    shut = looks("drawer_shut", drawer, WARM, "Drawer (shut)")
    opened = looks("drawer_open", drawer, GOLD, "Drawer (open)")
    return window("New_Pop", 1100005, "pop_cabinet_bg.png", "Cabinet",
                  "#5a3a2a", [
        # A tap opens the drawer without a text of its own, so the shut state's text is the
        # one shown on that tap: it tells the opening.
        hotspot(3000003, drawer, [
            state(7000501, "You tug the sticky drawer open.", shut,
                  not_needed="Just open the drawer: tap it."),
            state(5000001, "Inside: herbal tea and a screwdriver. Handy!", opened,
                  music="chou ti.wav", not_needed="The drawer needs nothing. Take what's in it."),
        ], name="the drawer"),
    ])


def trousers_pop():
    pocket = (250, 240, 220, 180)
    full = looks("pocket_full", pocket, COOL, "Pocket (bulging)")
    empty = looks("pocket_empty", pocket, GREY, "Pocket (empty)")
    return window("New_Pop", 1100004, "pop_trousers_bg.png", "Trousers",
                  "#2a3a5a", [
        hotspot(3000005, pocket, [
            state(7000401, "Something bulges in the pocket. Soft and papery.", full,
                  not_needed="Take what's in the pocket instead."),
            state(7000402, "The pocket is empty. Just lint.", empty,
                  not_needed="Keep your things in the bag, not in old trousers."),
        ], hot=True, name="the pocket"),
    ])


def pillow_pop():
    return window("New_Pop", 1100002, "pop_pillow_bg.png", "Pillow", "#50505a", [
        nav(2000201, (120, 360, 480, 150),
            "Under the pillow: the secret stash of every patient.", "pillow_lifted",
            "Pillow (lifted)", GREY, hot=True),
    ])


def registration():
    clerk = (380, 204, 260, 300)
    return window("New_Base", 1000005, "bg_registration.png",
                  "Registration", "#3a5a4a", name="the registration room", hotspots=[
        hotspot(4000001, clerk, [
            state(6000001, "The clerk stamps forms furiously. Ahem?",
                  looks("clerk_busy", clerk, GREEN, "Clerk (busy)")),
            state(5000009, "'Registration: 5 yuan, cash. No cash, no doctor.'",
                  looks("clerk_fee", clerk, GREEN, "Clerk (wants 5 yuan)"),
                  not_needed="'That's not money. Five yuan, please.'"),
            state(5000010, "'Registered! The doctor is through that door.'",
                  looks("clerk_thanks", clerk, GREEN, "Clerk (thanks)"),
                  not_needed="'You've paid. Go and see the doctor.'"),
            state(7000511, "'The doctor is waiting for you. Next!'",
                  looks("clerk_done", clerk, GREY, "Clerk (done)"),
                  not_needed="'You've paid. Go and see the doctor.'"),
        ], name="the clerk", person=True),
        # Not hot: the first line describes him and is never told (see talker()).
        talker(4100011, (160, 150, 140, 220), "registration_boy", "Boy", COOL, 7009111, [
            "A boy swings his legs, bored. He sees everything.",
            "'The locker is a sliding puzzle. Fix the picture!'",
            "'Cash in the washroom bin, a ring in the trash can!'",
        ]),
        nav(2000501, (20, 200, 120, 400), "Back to the hall.", "registration_to_hall",
            "To the hall", DOOR, target=1000004),
        nav(2000502, (700, 232, 180, 400), "The consulting room. Smells of disinfectant.",
            "registration_to_doctor", "To the consulting room", DOOR, target=1000007,
            name="the doctor's door"),
    ], music="music_registration.wav", effect="pull door.wav")


def consulting_room():
    doctor = (400, 200, 260, 380)
    not_chicken = "'I said chicken. That is not a chicken.'"
    return window("New_Base", 1000007, "bg_consulting.png",
                  "Consulting room", "#4a5a5a", [
        hotspot(4000005, doctor, [
            state(6000001, "The doctor is buried in paperwork. Ahem?",
                  looks("doctor_busy", doctor, COOL, "Doctor (busy)")),
            state(5000005, "'Not registered? Desk next door, 5 yuan.'",
                  looks("doctor_register", doctor, COOL, "Doctor (register first)")),
            state(6000002, "'Ah, registered. Come in, sit down.'",
                  looks("doctor_come_in", doctor, COOL, "Doctor (come in)")),
            state(5000006, "'Flu! Banlangen cures it. I swap it for a chicken.'",
                  looks("doctor_prescribes", doctor, GREEN, "Doctor (wants a chicken)"),
                  not_needed=not_chicken),
            state(50000061, "'Hmm. Rather skinny, this one...'",
                  looks("doctor_skinny", doctor, GREEN, "Doctor (too skinny?)"),
                  not_needed=not_chicken),
            state(50000062, "'Still not sure. Show me again?'",
                  looks("doctor_unsure", doctor, GREEN, "Doctor (still unsure)"),
                  not_needed=not_chicken),
            state(50000063, "'Oh, fine. Hand it over.'",
                  looks("doctor_fine", doctor, GOLD, "Doctor (fine, hand it over)"),
                  not_needed="'The chicken, please, not that.'"),
            state(7000711, "'Deal. Banlangen: in a cup, hot water, warm it.'",
                  looks("doctor_gives", doctor, GOLD, "Doctor (gives the remedy)"),
                  not_needed="'No more trading. Brew your remedy!'"),
            state(7000712, "'Drink it only with 2 masks and the fare on you!'",
                  looks("doctor_get_well", doctor, GREY, "Doctor (get well)"),
                  not_needed="'No more trading. Brew your remedy!'"),
        ], name="the doctor", person=True),
        nav(2000701, (30, 200, 140, 400), "Back to registration.", "doctor_to_registration",
            "To registration", DOOR, target=1000005),
    ], music="music_doctor.wav", effect="open door2.wav")


def corridor_window_pop():
    sash = (140, 140, 440, 380)
    return window("New_Pop", 1100008, "pop_corridor_window_bg.png",
                  "Window", "#3a4a6a", [
        # Each tap opens or shuts the sash without a text of its own: the text shown is that
        # of the state the tap leaves, so each tells what the tap does.
        hotspot(3000006, sash, [
            state(7000801, "You push the window open. Brr! What's on the ledge?",
                  looks("sash_shut", sash, COOL, "Window sash (shut)"),
                  music="open window.wav", not_needed="The window opens by hand: tap it."),
            state(5000023, "You pull the window shut. Much warmer.",
                  looks("sash_open", sash, GOLD, "Window sash (open)"), music="open window.wav",
                  not_needed="The window shuts by hand: tap it."),
        ], name="the window sash"),
    ])


def trash_can_pop():
    # No caption: the rubbish covers the picture and a caption would peek out between it.
    return window("New_Pop", 1100006, "pop_trashcan_bg.png", "", "#4a4030", [],
                  name="the trash can")


def locker_pop():
    cell4 = (166, 209, 160, 160)
    # No caption: it would show through the gap in the tile grid.
    return window("New_Pop", 1100007, "pop_locker_bg.png", "", "#30303a", name="the locker",
                  hotspots=[
        hotspot(4000007, cell4, [
            state(7000721, "Click! The little cabinet door swings open.",
                  looks("locker_cabinet_locked", cell4, GOLD, "Cabinet tile", shape="frame"),
                  not_needed="Only a key fits here, once the tiles are in order."),
            state(7000722, "The cabinet is empty now.",
                  looks("locker_cabinet_empty", cell4, GREY, "Cabinet (empty)", shape="frame"),
                  not_needed="The cabinet is empty; nothing more to do here."),
        ], name="the cabinet tile"),
    ])


def corridor():
    lady = (420, 150, 160, 260)
    not_ring = "'That's not a ring, dearie. Rings!'"
    return window("New_Base", 1000006, "bg_corridor.png",
                  "Corridor", "#3a3a4a", [
        hotspot(4000003, lady, [
            state(6000001, "An old lady sorts a tin of rings, humming.",
                  looks("lady_sorting", lady, PINK, "Old lady (sorting rings)")),
            state(5000015, "'I collect rings. Bring me three, dearie!'", looks("lady_wants3", lady, PINK, "Old lady (wants 3)"),
                  not_needed=not_ring),
            state(5000016, "'One ring! Two more, dearie.'",
                  looks("lady_wants2", lady, PINK, "Old lady (wants 2)"), not_needed=not_ring),
            state(5000017, "'Two! Just one more.'",
                  looks("lady_wants1", lady, PINK, "Old lady (wants 1)"), not_needed=not_ring),
            state(5000018, "'Three! Take my lighter. I quit smoking.'",
                  looks("lady_gives", lady, GOLD, "Old lady (gives the lighter)"),
                  not_needed="'I have all the rings I need now.'"),
            state(7000601, "'Thank you, dear. Stay warm out there.'",
                  looks("lady_thanks", lady, GREY, "Old lady (thanks)"),
                  not_needed="'I have all the rings I need now, dear.'"),
        ], name="the old lady", person=True),
        nav(2000601, (20, 200, 120, 420), "Back to the hall.", "corridor_to_hall", "To the hall",
            DOOR, target=1000004),
        nav(2000602, (170, 210, 150, 360), "The washroom. Hold your breath.",
            "corridor_to_washroom", "To the washroom", DOOR, target=1000008,
            name="the door to the WC"),
        nav(2000603, (860, 232, 150, 380), "Out to the courtyard, where the workers rest.",
            "corridor_to_courtyard", "To the courtyard", DOOR, target=1000011,
            picture=door_to_floor((860, 232, 150, 380))),
        nav(2000604, (400, 420, 240, 180), "A grimy corridor window.", "corridor_window",
            "Window", COOL, target=1100008),
        nav(2000605, (590, 150, 110, 150), "A trash can, overflowing. Dig in?",
            "corridor_trash_can", "Trash can", GREEN, target=1100006),
        nav(2000606, (705, 210, 150, 300), "A locker with a sliding-tile front.",
            "corridor_locker", "Locker", WARM, target=1100007),
    ], music="music_corridor.wav", effect="open door.wav")


def pipe_pop():
    tap = (200, 120, 180, 160)
    return window("New_Pop", 1100010, "pop_pipe_bg.png",
                  "Hot-water pipe", "#4a3a3a", [
        hotspot(4000008, tap, [
            state(5000012, "The tap is dry. Is the valve on the pipe shut?",
                  looks("tap_off", tap, GREY, "Tap (off)"),
                  not_needed="No water comes out. Open the valve first."),
            state(5000011, "Hot water gushes from the tap.",
                  looks("tap_running", tap, COOL, "Tap (hot water running)"),
                  music="full water.wav", not_needed="Hot water won't help with that."),
        ], name="the tap"),
        hotspot(4000009, (440, 330, 160, 160), [
            state(7001001, "A stiff red valve.",
                  looks("valve", (440, 330, 160, 160), WARM, "Valve"),
                  not_needed="The valve turns by hand: tap it."),
        ], name="the valve"),
    ])


def washroom():
    cubicle = (560, 180, 240, 460)
    return window("New_Base", 1000008, "bg_washroom.png",
                  "Washroom", "#3a4a4a", [
        hotspot(4000004, cubicle, [
            state(6000001, "'Occupied! Go away!'",
                  looks("cubicle_occupied", cubicle, COOL, "Cubicle (occupied)")),
            state(5000007, "'Wait! Any paper out there? Slide it under!'", looks("cubicle_paper", cubicle, COOL, "Cubicle (wants paper)"),
                  not_needed="'That's not paper! PAPER, please!'"),
            state(7000811, "'Saved! Here, I found this ring on the floor.'",
                  looks("cubicle_thanks", cubicle, GOLD, "Cubicle (thanks)"),
                  music="toilet.wav", not_needed="Nobody is in there any more."),
            state(7000812, "Flush! The cubicle is empty. Its guest fled.",
                  looks("cubicle_empty", cubicle, GREY, "Cubicle (empty)"),
                  not_needed="Nobody is in there any more."),
        ], name="the cubicle"),
        nav(2000801, (380, 150, 120, 140), "The washroom bin. Ugh.", "washroom_bin", "Bin",
            GREEN, target=1100009),
        nav(2000802, (180, 400, 300, 180), "A hot-water pipe with a tap and a valve.",
            "washroom_pipe", "Hot-water pipe", WARM, target=1100010),
        nav(2000803, (20, 200, 120, 420), "Back to the corridor.", "washroom_to_corridor",
            "To the corridor", DOOR, target=1000006),
    ], music="music_washroom.wav", effect="pull door.wav")


def washroom_bin_pop():
    return window("New_Pop", 1100009, "pop_washroom_bin_bg.png", "Washroom bin",
                  "#3a4a30", [
        nav(2000951, (200, 120, 320, 380), "Crumpled tissues and... is that money?",
            "washroom_bin_inside", "Bin (inside)", GREEN, hot=True),
    ])


def courtyard():
    worker = (380, 150, 300, 300)
    return window("New_Base", 1000011, "bg_courtyard.png",
                  "Courtyard", "#4a5a3a", [
        hotspot(4000002, worker, [
            state(6000001, "A worker dozes, a rooster under his arm.",
                  looks("worker_dozing", worker, WARM, "Worker (dozing)")),
            state(5000019, "'Got a light, pal? Lost my lighter.'",
                  looks("worker_light", worker, WARM, "Worker (wants a light)"),
                  not_needed="'Can't light a smoke with that.'"),
            state(5000021, "'Thanks! My rooster? 10 yuan and he's yours.'",
                  looks("worker_offer", worker, GOLD, "Worker (sells the rooster)"),
                  not_needed="'Ten yuan, friend. Cash.'"),
            state(5000022, "'Deal! Treat him well.' The rooster protests.",
                  looks("worker_deal", worker, GOLD, "Worker (deal)"), music="cock.wav",
                  not_needed="'We've done our business.'"),
            state(7001101, "The worker naps again, richer and rooster-free.",
                  looks("worker_done", worker, GREY, "Worker (done)"),
                  not_needed="The worker snores. Let him sleep."),
        ], name="the worker", person=True),
        nav(2001101, (20, 200, 120, 420), "Back to the corridor.", "courtyard_to_corridor",
            "To the corridor", DOOR, target=1000006),
    ], music="music_courtyard.wav", effect="open door2.wav")


# The guard takes nothing: he looks at what you carry when you walk up to the gate.
GUARD_NOT_NEEDED = "'Don't hand me things. Just walk up to the gate.'"


def gate():
    guard = (420, 180, 180, 380)
    return window("New_Base", 1000010, "bg_gate.png",
                  "Hospital gate", "#5a4a3a", [
        hotspot(4100001, guard, [
            state(7001011, "The gate guard watches everyone leaving. Closely.",
                  looks("guard_watching", guard, COOL, "Gate guard"), target=1000009,
                  not_needed=GUARD_NOT_NEEDED),
            state(5000027, "'Two masks, the fare? Off you go. No sneezing!'",
                  looks("guard_through", guard, GREEN, "Gate guard (lets you through)"),
                  target=1000009, clicked="bus.wav", not_needed=GUARD_NOT_NEEDED),
            state(5000028, "'Two masks on your face, or you stay in!'",
                  looks("guard_masks", guard, PINK, "Gate guard (two masks!)"), target=1000009,
                  not_needed="'Masks go on your FACE. Use them from your bag.'"),
            state(5000029, "'The bus isn't free, you know. Got the fare?'",
                  looks("guard_fare", guard, PINK, "Gate guard (bus fare?)"), target=1000009,
                  not_needed=GUARD_NOT_NEEDED),
        ], name="the gate guard", person=True),
        nav(2001001, (20, 200, 120, 420), "Back to the hall.", "gate_to_hall", "To the hall",
            DOOR, target=1000004),
        # Inside the gate, clear of its right pillar.
        nav(2001002, (605, 240, 180, 260),
            "Steamed buns! Your fever says: later.", "gate_bun_stall",
            "Steamed-bun stall", WARM, not_needed="'Buns, one yuan!' Keep the fare for the bus."),
    ], music="music_gate.wav", effect="bus.wav")


WINDOW_FILES = [
    ("window_start.txt", ward),
    ("window_hospital.txt", hall),
    ("window_ending.txt", ending),
    ("pop_Clock.txt", clock_pop),
    ("pop_Baoi.txt", newspaper_pop),
    ("pop_Guizi.txt", cabinet_pop),
    ("pop_Kuzi.txt", trousers_pop),
    ("pop_Zhentou.txt", pillow_pop),
    ("window_House.txt", registration),
    ("window_YiYuan.txt", consulting_room),
    ("pop_ZouLangChuangHu.txt", corridor_window_pop),
    ("pop_ZouLangLaJiTong.txt", trash_can_pop),
    ("pop_ZouLangXiangzi.txt", locker_pop),
    ("window_Zhoulang.txt", corridor),
    ("pop_CeSuosShuiguan.txt", pipe_pop),
    ("window_CeSuo.txt", washroom),
    ("pop_CeSuoLaJiTong.txt", washroom_bin_pop),
    ("window_Mingong.txt", courtyard),
    ("window_EndBaozi.txt", gate),
]

# ---------------------------------------------------------------------------------------------
# Props and strings

PROPS = [
    ("Props_Mask", "A paper mask from under the pillow. Wear it!", "Got a mask!",
     "Mask on. One layer between you and the flu."),
    ("Props_Mask_KuZi", "A crumpled second mask. Wear it too!",
     "Got another mask!", "Second mask on. Double protection!"),
    ("Props_RMB_5", "A 5-yuan note. A registration fee... or a bus fare.",
     "Got 5 yuan!", None),
    ("Props_RMB_10", "A 10-yuan note, slightly damp. Don't ask.", "Got 10 yuan!", None),
    ("Props_Screwdriver", "A small screwdriver. Screws, beware.", "Got a screwdriver!", None),
    ("Props_Lighter", "A cheap lighter. It still sparks.", "Got a lighter!", None),
    ("Props_Key", "A small key. Looks like it fits a locker.", "Got a key!", None),
    ("Props_Wanglaoji", "A can of herbal tea. Drink it?", "Got a can of herbal tea!",
     "Glug! You keep the empty can and its pull ring."),
    ("Props_Wanglaoji_Empty", "An empty can. It could hold something else.",
     "Got an empty can.", None),
    ("Props_Wanglaoji_Banlangen", "Remedy powder in the can. Add hot water.",
     "The remedy is in the can.", None),
    ("Props_Wanglaoji_Ban_Water", "Remedy and water, but lukewarm. Warm it up.",
     "Remedy and water in the can.", None),
    ("Props_Wanglaoji_Smk", "Hot remedy. Got 2 masks and the fare? Then drink!", "The remedy is ready!",
     "Gulp! Strength floods back. Masks on, fare out!"),
    ("Props_Wanglaoji_Ring_Pull", "The can's pull ring. A ring is a ring, right?",
     "Got a pull ring.", None),
    ("Props_Paper", "Some paper. Someone may need it urgently.",
     "Got some paper!", None),
    ("Props_Ring_WC", "A ring from the washroom floor. Maybe rinse it.", "Got a ring!", None),
    ("Props_Ring_Rubbish", "A ring dug out of the rubbish. Still shiny.", "Got a ring!", None),
    ("Props_Banlangen", "Banlangen, the herbal remedy. It needs a cup.",
     "Got the banlangen!", None),
    ("Props_Chicken", "A scrawny rooster. It glares at you.", "Got a rooster!", None),
]

USE_SOUND = {"Props_Wanglaoji": "drink.wav", "Props_Wanglaoji_Smk": "drink.wav"}

# What hints call each item: its picture's name as its description and "Got ..." tell it.
PROP_NAMES = {
    "Props_Mask": "a paper mask",
    "Props_Mask_KuZi": "the second mask",
    "Props_RMB_5": "a 5-yuan note",
    "Props_RMB_10": "a 10-yuan note",
    "Props_Screwdriver": "a screwdriver",
    "Props_Lighter": "a lighter",
    "Props_Key": "a small key",
    "Props_Wanglaoji": "a can of herbal tea",
    "Props_Wanglaoji_Empty": "the empty can",
    "Props_Wanglaoji_Banlangen": "the can of remedy powder",
    "Props_Wanglaoji_Ban_Water": "the lukewarm remedy",
    "Props_Wanglaoji_Smk": "the hot remedy",
    "Props_Wanglaoji_Ring_Pull": "the pull ring",
    "Props_Paper": "some paper",
    "Props_Ring_WC": "a ring",
    "Props_Ring_Rubbish": "a ring",
    "Props_Banlangen": "the banlangen",
    "Props_Chicken": "a rooster",
}
GOT_SOUND = {"Props_Chicken": "cock.wav"}

STRINGS = [
    ("needKey", "The cabinet tile has a keyhole. You need a key."),
    ("guiziNotOK", "That tile can't move. Slide a tile next to the gap."),
    ("guiziOK", "The picture is whole! Tile 4 has a keyhole."),
    ("addWater", "Hot water in, the powder dissolves. Lukewarm."),
    ("banlangen_first", "Water alone won't cure you. Remedy in first."),
    ("addBanlangen", "Banlangen into the can. Now some hot water."),
    ("canDrink", "Hot! Drink only with 2 masks and the fare on you."),
    ("xianJiaShui", "Heating dry powder? Add hot water first."),
    ("masksFirst", "Not yet: find both masks first. The guard checks."),
    ("noWayBack", "Not back in there! The bus is coming: see the guard."),
    # The settings and pause panels.
    ("settingsTitle", "Settings"),
    ("settingsMusicOn", "Music: on"),
    ("settingsMusicOff", "Music: off"),
    ("settingsEffectsOn", "Sound effects: on"),
    ("settingsEffectsOff", "Sound effects: off"),
    # Names the language the game speaks now, in that language.
    ("settingsLanguage", "Language: English"),
    ("settingsFullscreenOn", "Fullscreen: on"),
    ("settingsFullscreenOff", "Fullscreen: off"),
    ("panelBack", "Back"),
    ("pauseTitle", "Paused"),
    ("pauseContinue", "Continue"),
    ("pauseSettings", "Settings"),
    ("pauseMainMenu", "Main menu"),
    ("pauseQuit", "Save and quit"),
    # The credits card at the ending.
    ("creditsTitle", "Thanks for playing!"),
    ("creditsLine1", "Embervale, a hospital escape"),
    ("creditsLine2", "Story, art and code: the Embervale team"),
    ("creditsLine3", "Fonts: DejaVu Sans, WenQuanYi Micro Hei"),
    ("creditsLine4", "Built with SDL, librsvg, jsoncpp and Box2D"),
    ("creditsPlayAgain", "Play again"),
]

# ---------------------------------------------------------------------------------------------
# Pictures the code names


def code_pictures():
    add = PICS.add
    add("BG_overlap.png", 1500, 768, "#00000099", "")
    add("click.png", 48, 48, "#ffffffaa", "", shape="ellipse")
    # Chrome that text and items are drawn over carries no caption: a centred caption would
    # show through behind the message text and the inventory items.
    add("dialog_frame.png", 1400, 90, "#202030e0", "", border="#c0c0ff")
    add("packsack_bg.png", 1400, 120, "#403020e0", "", border="#c0a080")
    for name, caption in [("packsack", "Bag"), ("restart", "Restart"), ("exit", "Exit"),
                          ("home", "Home"), ("message_log", "Messages")]:
        size = 90 if name == "packsack" else 50
        add(name + ".png", size, size, "#806040", caption, text_color="#ffffff")
        add(name + "_select.png", size, size, "#ffc080", caption, text_color="#000000",
            border="#ffff33")
    add("prop_board.png", 420, 360, "#303040f0", "", border="#c0c0ff")
    add("prop_board_available.png", 420, 360, "#304030f0", "", border="#c0ffc0")
    add("prop_board_yes.png", 160, 60, "#407040", "Use", text_color="#ffffff")
    add("prop_board_yes_select.png", 160, 60, "#80e080", "Use", text_color="#000000",
        border="#ffff33")
    for board, question in [("exit", "Quit the game?"), ("resume", "Restart from scratch?"),
                            ("evaluate", "Enjoying it? Rate the game!")]:
        add(board + "_board.png", 450, 300, "#303048f0", question, text_color="#ffffff",
            border="#c0c0ff")
    words = [("exit_word_yes", "Yes"), ("exit_word_no", "No"), ("resume_word_yes", "Yes"),
             ("resume_word_no", "No"), ("evaluate_word_yes", "Rate it"),
             ("evaluate_word_never", "Never")]
    for name, caption in words:
        add(name + ".png", 160, 60, "#505070", caption, text_color="#ffffff")
        add(name + "_select.png", 160, 60, "#a0a0ff", caption, text_color="#000000",
            border="#ffff33")
    add("main_bg.png", 1024, 768, "#203040", "Embervale - hospital escape", text_color="#ffffff")
    for name, caption in [("main_play", "Play"), ("main_continue", "Continue"),
                          ("main_set", "Settings"), ("main_share", "Share")]:
        add(name + ".png", 260, 90, "#405070", caption, text_color="#ffffff")
        add(name + "_select.png", 260, 90, "#80b0ff", caption, text_color="#000000",
            border="#ffff33")
    # The panels (settings, pause, credits): their words are labels, in either language.
    add("panel_board.png", 560, 560, "#f4edd8", "", border="#2e2a3a")
    add("panel_button.png", 400, 72, "#3f5a80", "")
    add("panel_button_select.png", 400, 72, "#6f839f", "", border="#ffff33")
    add("main_progress_bar_bg.png", 1024, 768, "#102030", "Embervale - loading...",
        text_color="#ffffff")
    add("progress_bar.png", 600, 30, "#60c060", "")
    add("progress_bar_border.png", 600, 30, "#ffffff", "", shape="frame")
    add("game_in_loading_clock_board.png", 300, 300, "#404050", "", border="#c0c0c0",
        shape="ellipse")
    add("game_in_loading_clock_time.png", 240, 240, "#80a0ff", "", shape="ellipse")
    add("game_in_loading_clock_needle1.png", 12, 100, "#ff4040", "")
    add("game_in_loading_clock_needle2.png", 12, 80, "#ffffff", "")
    add("game_in_loading_clock_cover.png", 60, 60, "#202020", "", shape="ellipse")
    for frame in range(1, 4):
        add("game_in_loading_loading%d.png" % frame, 200, 50, "#202030",
            "Loading" + "." * frame, text_color="#ffffff")


def prop_pictures():
    gets = [
        ("PKG1_prop_mask_get.png", "Mask"),
        ("PKG1_prop_RMB_5_get.png", "5 yuan"),
        ("PKG1_prop_RMB_10_get.png", "10 yuan"),
        ("PKG1_prop_screwdriver_get.png", "Screwdriver"),
        ("PKG1_prop_lighter_get.png", "Lighter"),
        ("PKG1_prop_key_get.png", "Key"),
        ("PKG1_prop_wanglaoji_get_ACT1.png", "Herbal tea can"),
        ("PKG1_prop_wanglaoji_get_ACT2.png", "Can (open)"),
        ("PKG1_prop_wanglaoji_get_ACT3.png", "Can (steaming)"),
        ("PKG1_prop_pull_tab_get.png", "Pull ring"),
        ("PKG1_prop_bumf_get.png", "Paper"),
        ("PKG1_prop_ring_get.png", "Ring"),
        ("PKG1_prop_banlangen_get.png", "Banlangen"),
        ("PKG1_prop_chicken_get.png", "Rooster"),
        # Every kind its own picture: the second mask, the can with the remedy and with water,
        # the ring from the rubbish.
        ("PKG1_prop_mask_kuzi_get.png", "Second mask"),
        ("PKG1_prop_wanglaoji_get_banlangen.png", "Can (remedy)"),
        ("PKG1_prop_wanglaoji_get_water.png", "Can (remedy, water)"),
        ("PKG1_prop_ring_rubbish_get.png", "Ring (rubbish)"),
    ]
    for name, caption in gets:
        PICS.add(name, 160, 160, "#f0e0b0", caption, text_color="#000000", border="#806030")
    scene = [
        ("PKG1_SCE_2_SL_1_mask.png", 140, 90, "#f0f0ff", "Mask"),
        ("PKG1_SCE_2_SL_4_mask.png", 120, 80, "#f0f0ff", "Mask"),
        ("PKG1_SCE_2_SL_2_wanglaoji.png", 70, 110, "#e03030", "Tea can"),
        ("PKG1_SCE_2_SL_2_screwdriver.png", 150, 40, "#e0c020", "Screwdriver"),
        ("PKG1_SCE_2_SL_3_RMB_5.png", 120, 60, "#a070c0", "5 yuan"),
        ("PKG1_SCE_4_SL_3_key.png", 90, 50, "#ffd040", "Key"),
        ("PKG1_SCE_6_SL_1_RMB_10.png", 120, 60, "#60a0e0", "10 yuan"),
        ("PKG1_SCE_4_SL_2_bumf.png", 90, 70, "#ffffff", "Paper"),
    ]
    for name, width, height, color, caption in scene:
        PICS.add(name, width, height, color, caption, text_color="#000000", border="#000000")
    PICS.add("PKG1_SCE_4_SL_1_ring.png", 60, 60, "#ffe060", "Ring", text_color="#000000",
             border="#a08000", shape="ellipse")
    rubbish = ["#806050", "#607050", "#707060", "#8a7a50", "#6a5a6a", "#5a6a7a", "#7a5a4a",
               "#6a7a5a", "#8a6a6a", "#5a5a4a"]
    for piece, color in enumerate(rubbish, start=1):
        PICS.add("PKG1_SCE_4_SL_1_rubbish_%d.png" % piece, 130, 100, color,
                 "Rubbish %d" % piece, text_color="#ffffff", border="#202020")
    tiles = ["#c05050", "#c08050", "#c0c050", "#50a0c0", "#50c050", "#5080c0", "#8050c0",
             "#c050a0"]
    for tile, color in enumerate(tiles, start=1):
        caption = "Tile 4 (keyhole)" if tile == 4 else "Tile %d" % tile
        PICS.add("PKG1_SCE_4_SL_2_cabinet_%d.png" % tile, 160, 160, color, caption,
                 text_color="#ffffff", border="#202020")
    PICS.add("PKG1_SCE_4_SL_2_cabinet_4_inside.png", 160, 160, "#201810", "Cabinet (inside)",
             text_color="#c0a080", border="#604020")
    PICS.add("PKG1_SCE_4_SL_2_cabinet_4_door.png", 150, 320, "#8a6a40", "Cabinet door (open)",
             text_color="#ffffff", border="#402000")


# ---------------------------------------------------------------------------------------------
# Sounds

EFFECTS = [
    ("bus.wav", 1.5, "noise", 120, None, 0.5),
    ("chou ti.wav", 0.5, "noise", 300, None, 0.5),
    ("clock bird.wav", 0.6, "chirp", 1200, 1800, 0.5),
    ("newspaper.wav", 0.4, "noise", 2000, None, 0.4),
    ("pull door.wav", 0.5, "chirp", 220, 140, 0.5),
    ("motor.wav", 1.5, "noise", 90, None, 0.5),
    ("cock.wav", 0.8, "chirp", 600, 1100, 0.5),
    ("drink.wav", 0.6, "chirp", 320, 200, 0.5),
    ("find.wav", 0.3, "tone", 880, None, 0.5),
    ("full water.wav", 1.0, "noise", 800, None, 0.4),
    ("open door.wav", 0.5, "chirp", 300, 180, 0.5),
    ("open door2.wav", 0.5, "chirp", 250, 360, 0.5),
    ("open window.wav", 0.6, "chirp", 420, 260, 0.5),
    ("toilet.wav", 1.2, "noise", 400, None, 0.5),
    ("woman scream.wav", 0.8, "chirp", 900, 1400, 0.4),
    ("ding.wav", 0.3, "tone", 1320, None, 0.5),
    ("button.wav", 0.1, "tone", 660, None, 0.4),
]


def sound_entry(name, seconds, kind, tone, tone2, volume):
    entry = {"file": "sounds/" + name, "seconds": seconds, "kind": kind, "tone": tone,
             "volume": volume}
    if tone2 is not None:
        entry["tone2"] = tone2
    return entry


def collect_sounds(windows, props):
    sounds = {name: sound_entry(*row) for row in EFFECTS for name in [row[0]]}
    music_tones = iter([262, 294, 330, 349, 392, 440, 494, 523, 587, 659])
    for wind in windows:
        names = [wind["effectFile"]]
        for npc in wind.get("npc_vec", []):
            for st in npc["NPC_State"]:
                names += [st["npcActiveMusicFile"], st["npcSleepMusicFile"], st["musicFile"],
                          st["npcClickedMusicFile"]]
        for name in names:
            if name and name not in sounds:
                sounds[name] = sound_entry(name, 0.5, "tone", 660, None, 0.5)
        music = wind["bgMp3File"]
        if music and music not in sounds:
            sounds[music] = sound_entry(music, 4.0, "music", next(music_tones), None, 0.25)
    for element in props:
        for key in ("doubleClikedMusic", "useItemClikedMusic", "gettedMusic"):
            name = element.get(key)
            if name and name not in sounds:
                sounds[name] = sound_entry(name, 0.5, "tone", 660, None, 0.5)
    return list(sounds.values())


def props_document():
    elements = []
    for kind, desc, got, use in PROPS:
        element = {"enumName": kind, "name": PROP_NAMES[kind], "desc": desc, "gettedMsg": got,
                   "gettedMusic": GOT_SOUND.get(kind, "find.wav")}
        if use:
            element["useItemClikedMsg"] = use
        if kind in USE_SOUND:
            element["useItemClikedMusic"] = USE_SOUND[kind]
        elements.append(element)
    return {"describs": elements}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=3, ensure_ascii=False)
        out.write("\n")


def main():
    resources = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources")
    windows = []
    for file_name, build in WINDOW_FILES:
        wind = build()
        windows.append(wind)
        write_json(os.path.join(resources, "config", file_name), wind)
    props = props_document()
    write_json(os.path.join(resources, "config", "props.txt"), props)
    write_json(os.path.join(resources, "config", "strings.txt"),
               {"strings": [{"key": key, "value": value} for key, value in STRINGS]})
    write_json(os.path.join(resources, "infor", "infor.txt"),
               {"isFirstRunApp": True, "needCommentGame": False, "clientId": 0,
                "backgroundSoundOpen": True, "effctiveSoundOpen": True})
    write_json(os.path.join(resources, "temp", "recover.txt"),
               {"CurrentVersionCode": 2, "needReCover": False, "baseWindTag": -1,
                "popWindTag": -1, "chessBoardOpened": False, "useMaskNum": 0})
    write_json(os.path.join(resources, "config", "text_zh.txt"),
               chinese_text.table(WINDOW_FILES, windows, props["describs"], STRINGS))
    code_pictures()
    prop_pictures()
    manifest = {"pictures": list(PICS.entries.values()),
                "sounds": collect_sounds(windows, props["describs"])}
    write_json(os.path.join(resources, "manifest.json"), manifest)
    print("wrote %d windows, %d pictures, %d sounds under %s" %
          (len(windows), len(manifest["pictures"]), len(manifest["sounds"]), resources))


if __name__ == "__main__":
    main()
