"""The tower's rooms, the flashback and the ending.

The scenes address their actors by instance id and walk them to fixed points (game/scene_*.cpp):
the forecourt's scene Evonag 2, Nisemono 3 and the hero's double 4; the talk Nisemono 7 and
Evonag 8; the finale the hero's figure 23, Nisemono 24 and Evonag 25; the flashback 0 and 1; the
ending 0, 1 and 2. Positions before them are padded with props, and the walks are kept clear.

The puzzle rooms follow the tower's progress counter: floor button (flag 14), the skeletons'
watcher (1), a vase toppled onto a button (2), a wall button and a button in an alcove (3), the
eye (4), four gates round a lever (5), two plates held at once (6) and the last lever (7). The
order of the gates in a file is the puzzle's: the first gate is the one the solution opens.
"""

from rooms import (MUS_FLASHBACK, MUS_TOWER, MUS_TOWER_OUTSIDE, T_CHECKPOINT, T_COMMENT, T_DOOR, T_MUSIC,
                   T_PERSON, T_PLAYER, T_STATIC, T_VASE, TILE, Room)

T_SCENE_OUTSIDE, T_SCENE_INSIDE, T_FLASHBACK, T_CREDITS = 31, 47, 48, 55
S_ROPE_FIXED, S_LADDER = 63, 55  # static objects: sprite id + 1
T_GATE, T_BUTTON, T_SKELETON, T_WATCHER, T_LEVER, T_PUSHOVER, T_WALL_BUTTON = 43, 44, 46, 49, 50, 52, 53

TOWER, CASTLE = 4, 3
FACING_UP, FACING_RIGHT, FACING_DOWN, FACING_LEFT = 0, 1, 2, 3

# Talking characters' looks.
HERO_LOOK, NISEMONO, EVONAG, GHOST = 6, 8, 9, 16

# Places (content/locations.json by index).
L_MAP_TOWER, L_CLIFF_TOP, L_THRONE_ROOM_AFTER = 1, 19, 20
L_ROOF, L_TALK, L_FIRST_HALL, L_PUZZLE_1 = 21, 23, 24, 25
L_TOWER_TOP = 38


def l_into(n):
    """The place in puzzle room n reached from room n - 1 (n from 2 to 7)."""
    return 26 + 2 * (n - 2)


def l_back(n):
    """The place in puzzle room n reached from room n + 1 (n from 1 to 6)."""
    return 27 + 2 * (n - 1)


# The hero's remarks (vkm_strings_comments_*.ini).
C_RUNES, C_TABLET = 8, 9
C_SEALED_DOOR, C_GRAVES, C_SIGN, C_NAILS, C_TREASURE, C_SKULLS = 200, 201, 202, 203, 205, 206

# Outer-wall pieces of the tower tileset: the inner wall's ids 144 on.
OUTER = 144
GRASS = (96, 97, 98, 99)


def grass(c, r):
    h = (c * 5 + r * 11 + c * r) % 23
    return GRASS[3] if h == 2 else (GRASS[1] if h in (7, 15) else (GRASS[2] if h == 11 else GRASS[0]))


def gravel_tile(inside, c, r):
    """A cell of a gravel path on grass, edged towards the grass around it."""
    n, s, w, e = inside(c, r - 1), inside(c, r + 1), inside(c - 1, r), inside(c + 1, r)
    if not n:
        return 112 if not w else (114 if not e else 113)
    if not s:
        return 144 if not w else (146 if not e else 145)
    if not w:
        return 128
    if not e:
        return 130
    if not inside(c - 1, r - 1):
        return 115
    if not inside(c + 1, r - 1):
        return 116
    if not inside(c - 1, r + 1):
        return 131
    if not inside(c + 1, r + 1):
        return 132
    return 129


def tower_room(cols=40, rows=23, size=None, marks=None, south_gaps=(), base=0, doorways=()):
    """A tower room with walls all round; marks put wall-face pieces by column, doorways open
    two columns of the north wall."""
    r = Room(cols, rows, size or [cols * TILE, rows * TILE], background=TOWER)
    face = ["-" if c % 5 else "=" for c in range(1, cols - 1)]
    for c, k in (marks or {}).items():
        face[c - 1] = k
    for c in doorways:
        face[c - 1] = "D"
        face[c] = "D"
    r.box("".join(face), base, south_gaps=list(south_gaps))
    return r


def cross_wall(r, top, c0, c1, gates=(), marks=None):
    """An east-west wall inside a room: its top at row `top`, its face on the two rows below,
    one-column openings for the gates at the columns in `gates`."""
    for c in range(c0, c1 + 1):
        if c in gates:
            r.put(c, top, 8, False)
            r.put(c, top + 1, 73, False)
            r.put(c, top + 2, 89, False)
            continue
        r.put(c, top, 49, True)
        k = (marks or {}).get(c, 64 + (1 if c % 5 == 0 else 0))
        r.put(c, top + 1, k, True)
        r.put(c, top + 2, k + 16, True)
    for c in range(c0, c1 + 1):  # the floor's shadow under the face
        if r.tiles[top + 3][c] in (0, 1, 2, 3):
            r.put(c, top + 3, 8)


def side_wall(r, c, r0, r1):
    """A north-south wall one column wide from row r0 to row r1."""
    for row in range(r0, r1 + 1):
        r.put(c, row, 52, True)


def pit(r, c0, r0, c1, r1):
    """A pit: the hero cannot cross it, projectiles fly over it (layer 2)."""
    r.patch(c0, r0, c1, r1, "B")
    for row in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            r.solid[row][c] = True
    r.shape(2, c0 * TILE, r0 * TILE, (c1 - c0 + 1) * TILE, (r1 - r0 + 1) * TILE)


def gate_at(r, c, top):
    """The gate of the opening at column c of a cross wall whose top is row `top`."""
    return r.add(T_GATE, c * TILE, (top + 1) * TILE, 0)


def below_doorway(c):
    return (c * TILE + 8, 56)


ABOVE_SOUTH_GAP = (312, 300)


def north_exit(r, c, location):
    r.add(T_DOOR, c * TILE, TILE, 0)
    r.teleport(c * TILE, 16, 32, 14, location, FACING_UP)


def south_exit(r, c0, c1, location):
    r.teleport(c0 * TILE, 352, (c1 - c0 + 1) * TILE, 16, location, FACING_DOWN)


def torches(r, xs, y=40):
    for x in xs:
        r.prop("brazier", x, y)


# The forecourt.

OUTSIDE_COLS, OUTSIDE_ROWS = 45, 82
OUTSIDE_DOOR = (35, 36)  # the sealed door's columns
OUTSIDE_FACE_ROW = 45
OUTSIDE_BODY = 26  # the tower's west side; west of it the outer wall stands further back
OUTSIDE_BACK_FACE_ROW = 38
OUTSIDE_ROAD = (23, 26)  # the road's columns at the south edge
OUTSIDE_SPAWN = (392, 1248)


def outside():
    """Before the sealed door: the road comes up from the south, bends east and runs north to
    the door. Evonag (2) and Nisemono (3) talk at (556..588, 993), walk up to the door, hide
    behind the rocks east of the road at (621..640, 997); the hero's double (4) comes up from
    the road's south end at (400, 1264), walks to the door at (575, 760) and leaves south-west to
    (335, 1160). Those walks cross only grass and gravel."""
    cols, rows = OUTSIDE_COLS, OUTSIDE_ROWS
    r = Room(cols, rows, [cols * TILE, rows * TILE], background=TOWER)
    road = set()
    for row in range(47, 65):
        for c in range(34, 38):
            road.add((c, row))
    for row in range(61, 65):
        for c in range(23, 38):
            road.add((c, row))
    for row in range(61, rows):
        for c in range(OUTSIDE_ROAD[0], OUTSIDE_ROAD[1] + 1):
            road.add((c, row))

    def on_road(c, row):
        return (c, row) in road or (row >= rows and (c, rows - 1) in road)

    face_row = OUTSIDE_FACE_ROW
    body, back_face = OUTSIDE_BODY, OUTSIDE_BACK_FACE_ROW
    for row in range(rows):
        for c in range(cols):
            west = c < body
            top = back_face if west else face_row
            if row < top - 1:
                r.put(c, row, OUTER + 33, True)  # the tower's mass, the outer wall west of it
            elif row == top - 1:
                r.put(c, row, OUTER + 49, True)
            elif row < top + 2:
                continue
            elif c == body and row < face_row:
                r.put(c, row, OUTER + 32, True)  # the tower's west side
            elif c == 0:
                r.put(c, row, OUTER + 34, True)
            elif c == cols - 1:
                r.put(c, row, OUTER + 32, True)
            elif row == rows - 1 and not on_road(c, row):
                r.put(c, row, OUTER + 17, True)
            else:
                r.put(c, row, gravel_tile(on_road, c, row) if on_road(c, row) else grass(c, row), False)
    r.put(0, back_face - 1, OUTER + 36)
    r.put(body, back_face - 1, OUTER + 35)
    r.put(cols - 1, face_row - 1, OUTER + 35)
    r.put(0, rows - 1, OUTER + 20)
    r.put(cols - 1, rows - 1, OUTER + 19)
    r.put(OUTSIDE_ROAD[0] - 1, rows - 1, OUTER + 18)
    r.put(OUTSIDE_ROAD[1] + 1, rows - 1, OUTER + 16)
    marks = {3: 212, 9: 219, 14: 213, 20: 218, 24: 222, 31: 222, 33: 214, 38: 214, 41: 212}
    for c in range(cols):
        k = marks.get(c, OUTER + 64 + (1 if c % 7 == 3 else 0))
        if c == 0 or c == cols - 1:
            k = OUTER + 64
        if c in OUTSIDE_DOOR:
            k = 215 if c == OUTSIDE_DOOR[0] else 216
        if c == body:
            k = OUTER + 66  # the tower face's west end
        row = back_face if c < body else face_row
        r.put(c, row, k, True)
        r.put(c, row + 1, k + 16, True)
    for c, row in ((30, 30), (40, 30), (35, 24)):  # the tower's upper windows
        r.put(c, row, 212, True)
        r.put(c, row + 1, 228, True)

    door_x = OUTSIDE_DOOR[0] * TILE
    r.add(T_MUSIC, 0, 0, MUS_TOWER_OUTSIDE)  # 0, before the scene, which starts its own
    r.prop("dead_tree", 48, 800)  # 1
    assert r.add(T_PERSON, 556, 1040, EVONAG) == 2
    assert r.add(T_PERSON, 588, 1048, NISEMONO) == 3
    assert r.add(T_PERSON, 400, 1264, HERO_LOOK) == 4  # below the view while the others talk
    r.add(T_PLAYER, *OUTSIDE_SPAWN, 0)
    r.add(T_SCENE_OUTSIDE, 0, 0, 0)
    r.add(T_COMMENT, door_x + 8, (face_row + 1) * TILE, C_SEALED_DOOR)
    # The rocks the two hide behind, east of the road.
    for x, y in ((664, 1000), (664, 1016), (608, 1048), (624, 1052), (640, 1048), (672, 1040)):
        r.prop("rock", x, y)
    # An old graveyard in the west, dead trees and scrub round the withered field.
    for x, y in ((96, 656), (160, 664), (320, 648), (384, 700)):
        r.prop("dead_tree", x, y)
    r.prop("grave", 240, 680)
    for x in (80, 112, 144, 176):
        r.prop("grave", x, 784)
    for x in (96, 128, 160):
        r.prop("grave", x, 832)
    r.add(T_COMMENT, 80, 784, C_GRAVES)
    for x, y in ((200, 776), (16, 900), (120, 904), (240, 952), (56, 1040), (168, 1120), (24, 1200),
                 (640, 790), (672, 880), (208, 1232), (640, 1200)):
        r.prop("dead_tree", x, y)
    for x, y in ((280, 824), (296, 840), (120, 1000), (672, 1136), (688, 1152), (240, 1176), (472, 840),
                 (64, 1264)):
        r.prop("bush", x, y)
    for x, y in ((320, 900), (136, 1200), (520, 1240), (688, 960)):
        r.prop("stump", x, y)
    for x, y in ((304, 1024), (88, 1088), (336, 784), (688, 1264)):
        r.prop("rock", x, y)
    r.prop("sign", 440, 1216)
    r.add(T_COMMENT, 440, 1216, C_SIGN)
    r.teleport(OUTSIDE_ROAD[0] * TILE, rows * TILE - 16, (OUTSIDE_ROAD[1] - OUTSIDE_ROAD[0] + 1) * TILE, 16,
               L_MAP_TOWER, FACING_DOWN)
    return r


# The roof, the first hall and the talk.

ROOF_ROPE = (96, 24)
ROOF_SPAWN = (96, 72)
ROOF_HATCH = (27, 13)  # the hatch's top-left cell


def roof():
    """The roof below the cliffs: the rope hangs down the parapet in the north-west, the hatch
    the two thieves opened lies in the east. Up the rope is the cliff top, down the hatch the
    first hall."""
    r = tower_room(marks={3: "S", 9: "W", 14: "S", 20: "B", 26: "W", 31: "S", 36: "W"})
    r.patch(13, 7, 22, 15, "A")  # the old rune circle on the roof
    hc, hr = ROOF_HATCH
    for row in (hr, hr + 1):
        for c in (hc, hc + 1):
            r.put(c, row, 14)
    r.add(T_MUSIC, 0, 0, MUS_TOWER)
    r.add(T_STATIC, *ROOF_ROPE, S_ROPE_FIXED)
    r.add(T_PLAYER, *ROOF_SPAWN, 0)
    r.teleport(ROOF_ROPE[0], 48, 16, 8, L_CLIFF_TOP, FACING_DOWN)
    r.teleport(hc * TILE + 4, hr * TILE + 4, 24, 24, L_FIRST_HALL, FACING_DOWN)
    r.add(T_COMMENT, 288, 176, C_RUNES)  # the circle's heart
    for x, y in ((400, 192), (400, 208), (416, 240), (480, 240), (496, 240)):
        r.prop("crate", x, y)
    r.add(T_COMMENT, 400, 192, C_NAILS)
    for x, y in ((560, 64), (576, 64), (592, 80), (48, 304), (64, 304)):
        r.prop("barrel", x, y)
    for x, y in ((32, 40), (600, 296)):
        r.prop("brazier", x, y)
    return r


HALL_LADDER_C = 19
HALL_SPAWN = (HALL_LADDER_C * TILE, 88)
HALL_TALK_DOOR, HALL_PUZZLE_DOOR = 5, 33


def first_hall():
    """Under the hatch: the ladder down from the roof in the middle of the north wall, the side
    chamber of the talk through the west door, the puzzle halls through the east door. Until the
    talk has been seen it sends the hero on to it behind a black screen."""
    r = tower_room(marks={3: "W", 9: "T", 12: "S", 16: "B", 23: "B", 27: "T", 30: "S", 37: "W"},
                   doorways=(HALL_TALK_DOOR, HALL_PUZZLE_DOOR))
    r.patch(14, 8, 25, 16, "A")
    for c, row in ((8, 7), (31, 7), (8, 15), (31, 15)):
        r.pillar(c, row)
    r.add(T_MUSIC, 0, 0, MUS_TOWER)
    r.add(T_SCENE_INSIDE, 0, 0, 1)
    r.add(T_STATIC, HALL_LADDER_C * TILE, 24, S_LADDER)
    r.add(T_PLAYER, *HALL_SPAWN, 0)
    r.teleport(HALL_LADDER_C * TILE, 56, 16, 8, L_ROOF, FACING_DOWN)
    north_exit(r, HALL_TALK_DOOR, L_TALK)
    north_exit(r, HALL_PUZZLE_DOOR, L_PUZZLE_1)
    r.add(T_COMMENT, 304, 176, C_RUNES)
    r.add(T_COMMENT, 12 * TILE, 32, C_SKULLS)
    for x, y in ((40, 304), (56, 304), (40, 288), (584, 304), (568, 304)):
        r.prop("crate" if x % 32 else "barrel", x, y)
    for x, y in ((112, 56), (512, 56), (112, 304), (512, 304)):
        r.add(T_VASE, x, y, 0)
    torches(r, (256, 352))
    return r


TALK_SPAWN = (312, 300)


def talk_room():
    """The lever chamber where the two thieves come down and split up: Nisemono (7) walks from
    (200, 233) to (256, 161), Evonag (8) from (360, 249) round to (256, 137) before the lever. The
    hero enters from the first hall through the south."""
    r = tower_room(marks={3: "T", 7: "S", 11: "W", 15: "B", 24: "B", 28: "W", 32: "S", 36: "T"},
                   south_gaps=[(18, 21)])
    r.patch(12, 12, 27, 18, "A")
    r.runner(18, 21, 19, 22)
    r.add(T_PLAYER, *TALK_SPAWN, 0)  # 0, before the scene, which removes it
    r.add(T_MUSIC, 0, 0, MUS_TOWER)
    r.prop("brazier", 48, 40)
    r.prop("brazier", 576, 40)
    r.prop("bookshelf", 96, 24)
    r.prop("bookshelf", 512, 24)
    r.add(T_COMMENT, 96, 24, C_TABLET)  # 6
    assert r.add(T_PERSON, 200, 233, NISEMONO) == 7
    assert r.add(T_PERSON, 360, 249, EVONAG) == 8
    r.add(T_SCENE_INSIDE, 0, 0, 0)
    # The levers Evonag is so sure of: none of them opens anything.
    for x in (276, 420, 468):
        r.add(T_LEVER, x, 148, 0)
    r.prop("wall_torch", 360, 320)
    for x, y in ((40, 288), (40, 304), (56, 304), (584, 304), (584, 288)):
        r.prop("crate", x, y)
    south_exit(r, 18, 21, L_FIRST_HALL)
    return r


# The puzzle halls: the way in from the south, the way on through the north wall's doorway.

EXIT_C = 19


def puzzle_base(marks):
    r = tower_room(marks=marks, doorways=(EXIT_C,), south_gaps=[(18, 21)])
    r.runner(18, 21, 20, 22)
    r.add(T_MUSIC, 0, 0, MUS_TOWER)
    return r


def puzzle_exits(r, on_to, back_to):
    north_exit(r, EXIT_C, on_to)
    south_exit(r, 18, 21, back_to)


def puzzle_1():
    """A floor button opens the gate of the wall across the hall."""
    r = puzzle_base({3: "W", 8: "T", 13: "S", 26: "S", 31: "T", 36: "W"})
    cross_wall(r, 9, 1, 38, gates=(EXIT_C,), marks={6: 75, 14: 68, 25: 68, 33: 75})
    gate_at(r, EXIT_C, 9)
    r.add(T_BUTTON, 520, 240, 0)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    puzzle_exits(r, l_into(2), L_FIRST_HALL)
    for x, y in ((496, 224), (544, 224), (496, 256), (496, 272), (544, 272)):
        r.prop("crate", x, y)
    for x, y in ((48, 208), (64, 208), (576, 320), (48, 320)):
        r.add(T_VASE, x, y, 0)
    torches(r, (256, 352))
    r.prop("brazier", 256, 192)
    r.prop("brazier", 352, 192)
    return r


def puzzle_2():
    """Three of the tower's guardians; the gate opens when the last of them is gone."""
    r = puzzle_base({4: "A", 9: "S", 15: "T", 24: "T", 30: "S", 35: "A"})
    cross_wall(r, 8, 1, 38, gates=(EXIT_C,), marks={5: 75, 12: 78, 27: 78, 34: 75})
    gate_at(r, EXIT_C, 8)
    for c, row in ((9, 14), (29, 14)):
        r.pillar(c, row)
    r.add(T_WATCHER, 0, 0, 1)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    r.add(T_CHECKPOINT, 0, 0, 72)
    for x, y, quick in ((200, 200, 0), (424, 200, 0), (312, 176, 1)):
        r.add(T_SKELETON, x, y, quick)
    puzzle_exits(r, l_into(3), l_back(1))
    for x, y in ((48, 192), (576, 192), (48, 320), (576, 320)):
        r.add(T_VASE, x, y, 0)
    r.add(T_COMMENT, 5 * TILE, 9 * TILE + 16, C_SKULLS)
    return r


def puzzle_3():
    """The button lies on a ledge beyond a pit: a shuriken topples the tall vase beside it."""
    r = puzzle_base({3: "W", 10: "T", 16: "S", 23: "S", 29: "T", 36: "W"})
    cross_wall(r, 8, 1, 38, gates=(EXIT_C,))
    gate_at(r, EXIT_C, 8)
    pit(r, 26, 11, 28, 21)  # the ledge east of it, columns 29 to 38
    r.add(T_PUSHOVER, 30 * TILE, 13 * TILE, 0)
    r.add(T_BUTTON, 30 * TILE + 12, 13 * TILE + 18, 2)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    puzzle_exits(r, l_into(4), l_back(2))
    for x, y in ((560, 272), (576, 272), (576, 256), (48, 192), (48, 208)):
        r.prop("crate", x, y)
    for x, y in ((80, 320), (224, 192)):
        r.add(T_VASE, x, y, 0)
    torches(r, (256, 352))
    return r


def puzzle_4():
    """A button in the wall opens the alcove in the east; the button in the alcove the gate."""
    r = puzzle_base({4: "S", 9: "W", 15: "T", 24: "T", 30: "W", 35: "S"})
    cross_wall(r, 8, 1, 38, gates=(EXIT_C,))
    cross_wall(r, 13, 28, 38, gates=(33,))
    side_wall(r, 27, 11, 15)
    gate_at(r, EXIT_C, 8)  # the first gate: the way on
    gate_at(r, 33, 13)  # the second: the alcove
    r.put(8, 10, 8, False)  # the wall button's niche in the face
    r.add(T_WALL_BUTTON, 8 * TILE, 10 * TILE, 0)
    r.add(T_BUTTON, 33 * TILE, 11 * TILE + 8, 3)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    puzzle_exits(r, l_into(5), l_back(3))
    for x, y in ((48, 320), (64, 320), (48, 304), (576, 320)):
        r.prop("barrel", x, y)
    for x, y in ((224, 208), (400, 208)):
        r.add(T_VASE, x, y, 0)
    return r


def puzzle_5():
    """The eye in the wall beyond the pit: only a shuriken reaches it. Two guardians."""
    r = puzzle_base({3: "W", 9: "A", 15: "S", 24: "S", 30: "A", 36: "W"})
    cross_wall(r, 7, 1, 38, gates=(EXIT_C,))
    gate_at(r, EXIT_C, 7)
    pit(r, 1, 10, 18, 12)
    pit(r, 21, 10, 38, 12)  # the bridge to the gate: columns 19 and 20
    r.put(30, 9, 8, False)
    r.add(T_WALL_BUTTON, 30 * TILE, 9 * TILE, 1)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    r.add(T_CHECKPOINT, 0, 0, 76)
    for x, y in ((120, 256), (488, 256)):
        r.add(T_SKELETON, x, y, 0)
    puzzle_exits(r, l_into(6), l_back(4))
    for x, y in ((64, 224), (560, 224)):
        r.add(T_PUSHOVER, x, y, 0)
    for x, y in ((48, 320), (576, 320)):
        r.add(T_VASE, x, y, 0)
    return r


def puzzle_6():
    """Four gates. The lever by the way in swaps the two lower gates: the west one leads to the
    guardians, whose end opens the gate north of them; the east one to the button that opens the
    last gate, before the way on."""
    r = puzzle_base({4: "S", 10: "T", 29: "T", 35: "S"})
    cross_wall(r, 4, 1, 38, gates=(EXIT_C,))  # the last gate, at the vestibule
    cross_wall(r, 10, 1, 18, gates=(10,))  # over the guardians' hall
    cross_wall(r, 10, 19, 38)
    side_wall(r, 19, 13, 15)
    side_wall(r, 20, 13, 15)
    cross_wall(r, 16, 1, 38, gates=(10, 29))
    gate_at(r, 10, 10)  # 0: the watcher's
    gate_at(r, 10, 16)  # 1: west, open at the start
    gate_at(r, 29, 16)  # 2: east
    gate_at(r, EXIT_C, 4)  # 3: the button's
    r.add(T_LEVER, 10 * TILE, 20 * TILE, 1)  # by the west gate
    r.add(T_BUTTON, 29 * TILE, 14 * TILE, 5)
    r.add(T_WATCHER, 0, 0, 5)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    r.add(T_CHECKPOINT, 0, 0, 80)
    for x, y in ((64, 216), (224, 224)):
        r.add(T_SKELETON, x, y, 0)
    puzzle_exits(r, l_into(7), l_back(5))
    for x, y in ((48, 320), (576, 320), (560, 224), (592, 224)):
        r.add(T_VASE, x, y, 0)
    return r


def puzzle_7():
    """Two plates side by side: each rises again when left, both held at once open the gate."""
    r = puzzle_base({3: "W", 8: "A", 14: "T", 25: "T", 31: "A", 36: "W"})
    cross_wall(r, 8, 1, 38, gates=(EXIT_C,))
    gate_at(r, EXIT_C, 8)
    r.patch(16, 13, 23, 17, "A")
    r.add(T_BUTTON, 19 * TILE - 8, 15 * TILE, 6)
    r.add(T_BUTTON, 20 * TILE - 8, 15 * TILE, 6)
    r.add(T_PLAYER, *ABOVE_SOUTH_GAP, 0)
    r.add(T_CHECKPOINT, 0, 0, 84)
    for x, y in ((96, 192), (528, 192), (96, 288)):
        r.add(T_SKELETON, x, y, 1 if x == 528 else 0)
    puzzle_exits(r, L_TOWER_TOP, l_back(6))
    r.add(T_COMMENT, 304, 224, C_RUNES)
    for x, y in ((48, 320), (576, 320)):
        r.add(T_VASE, x, y, 0)
    torches(r, (224, 384), 192)
    return r


# The tower's top.

FINALE_PASSAGE_C = 15  # the gate and the covered stair up to the treasure
FINALE_SPAWN = (312, 320)
FINALE_HIDDEN = (FINALE_PASSAGE_C * TILE, 178)  # in the covered stair, where the finale picks up


def finale():
    """The treasure chamber over the stair hall. The hero comes up from the south, pulls the
    lever, which opens the gate, and goes up the stair behind it, under the wall (a layer drawn
    over everything hides him there); the stair's trigger area starts the finale. His figure (23)
    comes out of the stair at (239, 184) and walks up to (239, 136); Nisemono (24) and Evonag (25)
    come in by the far door at (380, 97). Back from the flashback the hero stands in the stair."""
    cols, rows = 40, 23
    r = Room(cols, rows, [640, 360], background=TOWER)
    marks = {12: "S", 14: "W", 18: "T", 21: "T", 25: "W", 27: "S"}
    face = ["-" if c % 5 else "=" for c in range(1, cols - 1)]
    for c, k in marks.items():
        face[c - 1] = k
    r.box("".join(face), 0)  # the stair up from the last hall lies behind the hero: no way back
    # The chamber: columns 10 to 27, rows 3 to 10; outside it the tower's mass.
    for row in range(3, 11):
        for c in range(1, cols - 1):
            if not 10 <= c <= 27:
                r.put(c, row, 33, True)
    for row in range(3, 11):
        r.put(9, row, 32, True)
        r.put(28, row, 34, True)
    for c in range(1, 10):
        r.put(c, 1, 33, True)
        r.put(c, 2, 33, True)
    for c in range(28, cols - 1):
        r.put(c, 1, 33, True)
        r.put(c, 2, 33, True)
    r.put(9, 1, 32)
    r.put(9, 2, 32)
    r.put(28, 1, 34)
    r.put(28, 2, 34)
    r.patch(15, 4, 22, 9, "A")  # the rune slabs round the treasure
    for row in (5, 6, 7):  # the far door the two come in by
        r.put(27, row, 14, False)
        r.put(28, row, 14, True)
    # The wall between chamber and stair hall, the stair through it under the cover.
    top = 11
    for c in range(1, cols - 1):
        for row in (top, top + 1):
            r.put(c, row, 33, True)
        r.put(c, top + 2, 49, True)
        k = 64 + (1 if c % 5 == 0 else 0)
        r.put(c, top + 3, k, True)
        r.put(c, top + 4, k + 16, True)
    cover = [[None] * cols for _ in range(rows)]
    for row in (top, top + 1, top + 2):
        r.put(FINALE_PASSAGE_C, row, 14, False)
        for c in range(FINALE_PASSAGE_C - 1, FINALE_PASSAGE_C + 2):  # wider than the hero
            cover[row][c] = 49 if row == top + 2 else 33
    r.put(FINALE_PASSAGE_C, top + 3, 73, False)
    r.put(FINALE_PASSAGE_C, top + 4, 89, False)
    r.shade(1, top + 5, cols - 2, rows - 2)
    r.runner(18, 21, 18, 22)
    r.extra_layers.append((-100000, cover))
    r.shape(4, FINALE_PASSAGE_C * TILE, top * TILE, 16, 2 * TILE)
    r.make_layers(4)

    r.add(T_MUSIC, 0, 0, MUS_TOWER)  # 0
    torches(r, (208, 432), 56)  # 1, 2
    r.prop("bookshelf", 176, 48)  # 3
    r.prop("bookshelf", 400, 48)
    r.add(T_COMMENT, 296, 64, C_TREASURE)  # 5
    r.prop("throne", 296, 48)  # the old king's seat with the treasure on it
    for x in (48, 80, 528, 560, 592):
        r.prop("barrel", x, 264)  # 7 to 11
    for x, y in ((48, 320), (64, 320), (576, 320), (592, 320), (48, 304)):
        r.prop("crate", x, y)  # 12 to 16
    for x in (96, 160, 448, 512, 544, 32):
        r.prop("wall_torch", x, 232)  # 17 to 22
    assert r.add(T_PERSON, 239, 400, HERO_LOOK) == 23  # out of sight until the finale places him
    assert r.add(T_PERSON, 380, 440, NISEMONO) == 24
    assert r.add(T_PERSON, 420, 440, EVONAG) == 25
    gate_at(r, FINALE_PASSAGE_C, top + 2)
    r.add(T_LEVER, 392, 272, 2)
    r.add(T_PLAYER, *FINALE_SPAWN, 0)
    r.add(T_SCENE_INSIDE, 0, 0, 2)
    r.add(T_COMMENT, 12 * TILE, 14 * TILE + 16, C_SKULLS)
    return r


# The flashback and the ending.

def castle_yard(comment):
    """The castle's training yard, without the view ever moving."""
    r = Room(40, 23, [640, 360], background=CASTLE, comment=comment)
    face = ["-" if c % 5 else "=" for c in range(1, 39)]
    for c, k in {3: "W", 8: "B", 13: "T", 19: "W", 25: "T", 30: "B", 35: "W"}.items():
        face[c - 1] = k
    r.box("".join(face), 0, south_gaps=[(18, 21)])
    r.patch(6, 6, 33, 18, "B")
    r.runner(18, 21, 19, 22)
    return r


def flashback():
    """Years ago in the training yard: Nisemono (0) and young Olvek (1) face each other."""
    r = castle_yard(None)
    assert r.add(T_PERSON, 296, 176, NISEMONO) == 0
    assert r.add(T_PERSON, 328, 176, HERO_LOOK) == 1
    r.add(T_MUSIC, 0, 0, MUS_FLASHBACK)
    r.add(T_FLASHBACK, 0, 0, 0)
    for x, y in ((160, 112), (208, 112), (432, 112), (480, 112)):
        r.prop("chair", x, y)  # the benches round the yard
    for x, y in ((48, 56), (64, 56), (576, 56), (592, 56)):
        r.prop("barrel", x, y)
    return r


def ending():
    """Home again: the hero (0) and the two who follow him (1, 2) walk in from the west to
    (144, 212); the credit signs slide down over the middle."""
    r = castle_yard(None)
    assert r.add(T_PERSON, 0, 214, HERO_LOOK) == 0
    assert r.add(T_PERSON, -24, 212, GHOST) == 1
    assert r.add(T_PERSON, -48, 212, GHOST) == 2
    r.add(T_CREDITS, 0, 0, 0)
    for x, y in ((48, 56), (64, 56), (576, 56), (592, 56), (576, 72)):
        r.prop("barrel", x, y)
    for x, y in ((40, 280), (584, 280)):
        r.prop("brazier", x, y)
    return r


def rooms():
    """The rooms by name (content/rooms/<name>.json)."""
    made = {
        "tower/outside": outside(),
        "tower/rope": roof(),
        "tower/entrance": first_hall(),
        "tower/scene": talk_room(),
        "tower/finale": finale(),
        "flashback": flashback(),
        "ending": ending(),
    }
    for n, make in enumerate((puzzle_1, puzzle_2, puzzle_3, puzzle_4, puzzle_5, puzzle_6, puzzle_7), 1):
        made["tower/puzzle_%d" % n] = make()
    return made


def spawns():
    """Where the hero arrives, by place index."""
    top = below_doorway(EXIT_C)
    s = {
        4: OUTSIDE_SPAWN,
        L_ROOF: ROOF_SPAWN,
        L_TALK: TALK_SPAWN,
        L_FIRST_HALL: HALL_SPAWN,
        L_PUZZLE_1: ABOVE_SOUTH_GAP,
        L_TOWER_TOP: FINALE_SPAWN,
        39: (0, 0),
        40: FINALE_HIDDEN,
    }
    for n in range(2, 8):
        s[l_into(n)] = ABOVE_SOUTH_GAP
        s[l_back(n - 1)] = top
    return s
