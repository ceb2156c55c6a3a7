#!/usr/bin/env python3
"""Writes the castle rooms, the world map, the forest's and the tower's rooms (forest.py, tower.py)
and content/locations.json. Run it from anywhere: python3 tools/rooms/make_rooms.py [content folder].

The intro's scripts address the characters of the guardroom and the throne room by instance id
(their place in the file) and walk them to fixed points, so those rooms keep their object order
and keep the walks clear of walls, furniture and the other characters.
"""

import os
import sys

import forest
import tower

from rooms import (MUS_CASTLE, MUS_FLASHBACK, MUS_FOREST, MUS_MAP, MUS_TOWER, MUS_TOWER_OUTSIDE, T_COMMENT,
                   T_DUMMY, T_EVENT, T_INTRO, T_LEVEL_ENTRY, T_MUSIC, T_PERSON, T_PLAYER, T_SPINNER, T_STATIC,
                   T_VASE, T_WORLDMAP_FIGURE, TILE, Room, write_json)

# Talking characters' custom ints.
HELGOR, GIRL, BOY, KING, GUARD_1, GUARD_2, GUARD_3, GUARD_4, GUARD_5 = 0, 1, 2, 3, 4, 5, 7, 10, 11
GUARD_ASLEEP, MAID = 14, 15  # no dialogue

# Comments the hero makes (texts in vkm_strings_comments_*.ini).
C_BOOKS, C_THRONE, C_POT, C_MAP = 0, 2, 4, 5
C_FIREPLACE, C_WINDOW, C_GATE, C_BARRELS, C_BANNER, C_WEAPONS, C_PAINTING = 10, 11, 12, 13, 14, 15, 16

BASE_FLAGSTONES, BASE_OAK = 0, 4

FACING_UP, FACING_RIGHT, FACING_DOWN, FACING_LEFT = 0, 1, 2, 3

# The map's nodes (tile corners); teleports back to the map land on them.
MAP_CASTLE_NODE = (112, 192)
MAP_TOWER_NODE = (544, 96)
MAP_FOREST_NODE = (320, 288)

# Where a hero arrives until a level gives the place its own point.
STAND_IN_SPAWN = (312, 176)


def face_of(cols, marks):
    """The north wall's face: plain stone with the pieces of `marks` (column -> piece)."""
    face = ["-" if c % 5 else "=" for c in range(1, cols - 1)]
    for c, k in marks.items():
        face[c - 1] = k
    return "".join(face)


# Location indexes: the scenes and events use 20, 21, 22, 23, 25, 39 and 40, the map 0 to 5.
L_MAP_CASTLE, L_MAP_TOWER, L_MAP_FOREST, L_CASTLE, L_TOWER_OUTSIDE, L_FOREST = 0, 1, 2, 3, 4, 5
L_GUARDROOM, L_HALL_FROM_GUARDROOM, L_THRONE_ROOM, L_HALL_FROM_THRONE_ROOM = 6, 7, 8, 9
L_TRAINING_ROOM, L_HALL_FROM_TRAINING_ROOM = 10, 11

# Hallway: three doors in the north wall, the castle gate in the south wall.
HALL_COLS = 64
HALL_GUARDROOM_DOOR, HALL_THRONE_DOOR, HALL_TRAINING_DOOR = 10, 31, 52
HALL_GATE = (30, 33)


def below_door(c):
    return (c * TILE + 8, 56)


def guardroom():
    """The opening room: Helgor tells the children a story by the fire; a shout calls him away.

    Instance 3 is Helgor (the first talking character: the intro walks him to (284, 193),
    (332, 193) and out at (332, 257)); 4 and 5 are the children, who turn to watch him go.
    After the tower scene Helgor steps down to (284, 145) and walks to the map on the table at
    (380, 145), and the hero goes to (271, 152)."""
    r = Room(40, 23, [640, 360])
    marks = {9: "W", 7: "T", 12: "S", 14: "B", 18: "F", 22: "B", 25: "A", 29: "S", 32: "T", 36: "W"}
    r.box(face_of(40, marks), BASE_OAK, south_gaps=[(19, 22)])
    r.patch(14, 9, 23, 15, "A")  # the rug by the fire
    r.runner(19, 22, 19, 22)
    r.add(T_MUSIC, 0, 0, MUS_CASTLE)  # before the intro, which starts its own music
    table = (372, 120)
    r.prop("table", *table)
    r.prop("chair", 352, 128)
    r.add(T_PERSON, 284, 129, HELGOR)  # 3
    r.add(T_PERSON, 316, 161, GIRL)  # 4
    r.add(T_PERSON, 268, 193, BOY)  # 5
    r.add(T_INTRO, 0, 0, 0)
    r.add(T_PLAYER, 328, 300, 1)  # after the intro, which removes it on a new game
    r.add(T_COMMENT, *table, C_MAP)
    # Helgor's corner: a table behind him and stores at his right, so that the hero speaks to him
    # from below or from the left, never from where he would stand in the way of his walk.
    r.prop("table", 278, 120)
    r.prop("barrel", 296, 136)
    r.prop("crate", 296, 150)
    r.prop("chair", 408, 128)
    # The guards' mess table on the left, the bunks' corner and the stores on the right.
    r.prop("table", 88, 168)
    r.prop("chair", 72, 176)
    r.prop("chair", 120, 176)
    r.prop("chair", 96, 200)
    r.add(T_COMMENT, 88, 168, C_POT)
    r.prop("bookshelf", 40, 24)
    r.add(T_COMMENT, 40, 24, C_BOOKS)
    r.prop("bookshelf", 72, 24)
    r.add(T_COMMENT, 72, 24, C_BOOKS)
    for x, y in ((560, 56), (576, 56), (592, 56), (592, 72)):
        r.prop("barrel", x, y)
    r.add(T_COMMENT, 560, 56, C_BARRELS)
    for x, y in ((592, 280), (592, 296), (576, 296), (48, 296)):
        r.prop("crate", x, y)
    r.add(T_COMMENT, 288, 32, C_FIREPLACE)  # on the fireplace in the wall
    r.add(T_COMMENT, 400, 32, C_PAINTING)
    r.add(T_PERSON, 536, 104, GUARD_ASLEEP)  # after the night shift
    r.prop("wall_torch", 280, 312)
    r.prop("wall_torch", 376, 312)
    r.teleport(304, 352, 64, 16, L_HALL_FROM_GUARDROOM, FACING_DOWN)
    return r


def throne_room():
    """The intro's second part. Instance 9 is a guard who reports and goes back to (284, 209),
    11 Helgor, who comes in from the south, 13 the guard who brings the letter and leaves south,
    14 the hero spinning in from the south to (333, 90). The king stands before the throne."""
    r = Room(40, 23, [640, 360])
    marks = {2: "T", 5: "W", 8: "A", 10: "W", 14: "T", 17: "B", 23: "B", 26: "T", 29: "W", 31: "S", 34: "W",
             37: "T"}
    r.box(face_of(40, marks), BASE_FLAGSTONES, south_gaps=[(18, 22)])
    for c in range(18, 23):
        r.put(c, 3, 37 if c == 18 else (39 if c == 22 else 38))
        r.put(c, 4, 97 if c == 18 else (99 if c == 22 else 98))
    r.runner(18, 22, 5, 22)
    r.put(20, 13, 101)  # the gold star
    for c, row in ((11, 6), (28, 6), (11, 13), (28, 13)):
        r.pillar(c, row)
    r.add(T_MUSIC, 0, 0, MUS_CASTLE)  # 0
    r.prop("throne", 308, 24)
    r.add(T_COMMENT, 308, 24, C_THRONE)
    r.prop("brazier", 264, 40)
    r.prop("brazier", 368, 40)
    r.prop("wall_torch", 264, 320)  # 5
    r.prop("wall_torch", 376, 320)
    r.add(T_PERSON, 364, 209, GUARD_2)  # 7
    r.add(T_COMMENT, 128, 32, C_PAINTING)
    r.add(T_PERSON, 284, 209, GUARD_1)  # 9
    r.add(T_PERSON, 316, 40, KING)  # 10
    r.add(T_PERSON, 316, 368, HELGOR)  # 11, before the intro
    r.add(T_COMMENT, 496, 32, C_WEAPONS)
    r.add(T_PERSON, 316, 400, GUARD_2)  # 13, out of sight below Helgor
    r.add(T_SPINNER, 333, 400, 0)  # 14, out of sight
    r.add(T_INTRO, 0, 0, 1)
    r.add(T_PLAYER, 312, 300, 1)  # after the intro
    r.teleport(288, 352, 80, 16, L_HALL_FROM_THRONE_ROOM, FACING_DOWN)
    r.add(T_COMMENT, 272, 32, C_BANNER)
    for x, y in ((48, 64), (576, 64), (48, 288), (576, 288)):
        r.prop("brazier", x, y)
    return r


def hallway():
    """The castle's great hall: the guardroom, the throne room and the training room open off its
    north wall, the gate to the world lies in the south wall under the throne room's door."""
    r = Room(HALL_COLS, 23, [HALL_COLS * TILE, 360])
    marks = {3: "W", 6: "T", 14: "T", 17: "W", 21: "B", 24: "A", 27: "T", 36: "T", 39: "A", 42: "B",
             46: "W", 49: "T", 57: "T", 60: "W"}
    for c in (HALL_GUARDROOM_DOOR, HALL_THRONE_DOOR, HALL_TRAINING_DOOR):
        marks[c] = "D"
        marks[c + 1] = "D"
    face = face_of(HALL_COLS, marks)
    # A doorway is two columns: box() reads the first and skips the second.
    r.box(face, BASE_FLAGSTONES, south_gaps=[HALL_GATE])
    r.runner(30, 33, 3, 22)
    for c in (8, 20, 43, 55):
        for row in (7, 14):
            r.pillar(c, row)
    r.add(T_MUSIC, 0, 0, MUS_CASTLE)
    for c in (HALL_GUARDROOM_DOOR, HALL_THRONE_DOOR, HALL_TRAINING_DOOR):
        r.door(c)
    r.add(T_PERSON, 888, 56, GUARD_3)
    r.add(T_PERSON, 696, 184, MAID)
    r.add(T_PERSON, 592, 288, GUARD_ASLEEP)  # by the gate
    r.add(T_PLAYER, 504, 296, 0)
    for c, to in ((HALL_GUARDROOM_DOOR, L_GUARDROOM), (HALL_THRONE_DOOR, L_THRONE_ROOM),
                  (HALL_TRAINING_DOOR, L_TRAINING_ROOM)):
        r.teleport(c * TILE, 16, 32, 14, to, FACING_UP)
    r.teleport(HALL_GATE[0] * TILE, 352, (HALL_GATE[1] - HALL_GATE[0] + 1) * TILE, 16, L_MAP_CASTLE)
    r.add(T_COMMENT, 3 * TILE, 32, C_WINDOW)
    r.add(T_COMMENT, 24 * TILE, 32, C_PAINTING)
    r.add(T_COMMENT, 39 * TILE, 32, C_PAINTING)
    r.add(T_COMMENT, 42 * TILE, 32, C_BANNER)
    # Benches (chairs) and vases along the walls; barrels and crates by the gate.
    for x in (96, 112, 256, 272, 688, 704, 976 - 64, 976 - 48):
        r.prop("chair", x, 56)
    for x, y in ((40, 56), (40, 320), (968, 56), (968, 320), (224, 320), (784, 320)):
        r.add(T_VASE, x, y, 0)
    for x, y in ((432, 320), (448, 320), (432, 304), (592, 320), (576, 320)):
        r.prop("barrel" if x % 32 else "crate", x, y)
    r.add(T_COMMENT, 432, 320, C_BARRELS)
    r.add(T_COMMENT, 496, 352, C_GATE)
    for x, y in ((456, 104), (552, 104), (456, 216), (552, 216)):  # along the carpet
        r.prop("brazier", x, y)
    return r


def training_room():
    """Straw dummies for the sword, a throwing lane for the shuriken, the box of shuriken by the
    west wall (an event area of layer 4), two guards keeping an eye on the practice."""
    r = Room(40, 23, [640, 360])
    marks = {3: "S", 6: "T", 9: "W", 13: "S", 16: "B", 20: "T", 24: "B", 27: "S", 31: "W", 34: "T", 37: "S"}
    r.box(face_of(40, marks), BASE_FLAGSTONES, south_gaps=[(18, 21)])
    r.patch(4, 5, 15, 10, "B")  # the sword yard, on grass
    r.runner(18, 21, 11, 22)
    for c in range(22, 38):  # the throwing lane, marked by a carpet strip
        r.put(c, 12, 22)
    r.add(T_MUSIC, 0, 0, MUS_CASTLE)
    r.add(T_PERSON, 200, 200, GUARD_4)
    r.add(T_PERSON, 456, 232, GUARD_5)
    r.add(T_PLAYER, 312, 300, 0)
    for x, y in ((96, 96), (144, 96), (192, 96), (96, 144), (192, 144)):
        r.add(T_DUMMY, x, y, 0)
    for x, y in ((576, 160), (576, 208)):
        r.add(T_DUMMY, x, y, 0)
    supply = (48, 200)
    r.prop("crate", *supply)
    r.shape(4, supply[0] - 2, supply[1] - 2, 20, 20)
    r.add(T_EVENT, *supply, 0)
    r.make_layers(4)
    for x, y in ((48, 232), (48, 248), (64, 248)):
        r.prop("crate", x, y)
    for x, y in ((560, 56), (576, 56), (592, 56)):
        r.prop("barrel", x, y)
    r.add(T_COMMENT, 48, 32, C_WEAPONS)
    r.add(T_COMMENT, 208, 32, C_WEAPONS)
    for x, y in ((256, 64), (384, 64)):
        r.add(T_VASE, x, y, 0)
    r.teleport(288, 352, 64, 16, L_HALL_FROM_TRAINING_ROOM, FACING_DOWN)
    return r


def worldmap():
    """The map: the castle in the west, the old tower in the north-east behind the hills, the
    Whispering Forest in the south. The first layer is the picture, the second the paths, stored
    hidden but for the castle's node: the intro opens the road east to the tower (the castle's
    exit A), Helgor the road south to the forest (exit B)."""
    cols, rows = 40, 23
    r = Room(cols, rows, [640, 360], background=1)
    for row in range(rows):
        for c in range(cols):
            h = (c * 11 + row * 7 + c * row * 3) % 37
            r.put(c, row, 131 if h == 4 else (129 if h in (9, 22) else (130 if h == 15 else (132 if h == 30 else 128))))

    def blob(c0, r0, c1, r1, nw, inside):
        for row in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                dr = 0 if row == r0 else (32 if row == r1 else 16)
                dc = 0 if c == c0 else (2 if c == c1 else 1)
                r.put(c, row, inside if (dr, dc) == (16, 1) else nw + dr + dc)

    blob(14, 10, 18, 14, 149, 166)  # the lake the east road crosses
    r.put(16, 11, 179)
    r.put(16, 13, 179)
    blob(21, 15, 30, 22, 144, 161)  # the Whispering Forest
    for c, row in ((23, 17), (25, 19), (27, 18), (24, 20), (28, 20)):
        r.put(c, row, 180)
    # The hills and peaks round the tower, the withered land at its foot.
    for c, row in ((30, 1), (37, 2), (28, 4)):
        r.put(c, row, 154)
        r.put(c + 1, row, 155)
        r.put(c, row + 1, 170)
        r.put(c + 1, row + 1, 171)
    for c, row in ((32, 1), (38, 5), (26, 2)):
        r.put(c, row, 156)
        r.put(c, row + 1, 172)
    for c, row in ((33, 7), (36, 7), (31, 8), (37, 9), (25, 6), (39, 1)):
        r.put(c, row, 141 if (c + row) % 2 else 140)
    for c, row in ((33, 3), (36, 4), (32, 6), (36, 6), (35, 7), (33, 6), (37, 4)):
        r.put(c, row, 133)
    for c, row in ((32, 5), (37, 6), (33, 9)):
        r.put(c, row, 142)
    # The castle, its village and the woods round it.
    for dr in range(3):  # 3 x 3, its gate (190) above the castle's node
        for dc in range(3):
            r.put(6 + dc, 9 + dr, 157 + 16 * dr + dc)
    for c, row in ((3, 13), (4, 14), (10, 14), (11, 13)):
        r.put(c, row, 143)
    for c, row in ((2, 3), (4, 2), (9, 4), (12, 6), (2, 8), (3, 17), (12, 19), (14, 17), (1, 20), (10, 21)):
        r.put(c, row, 138)
    for c, row in ((5, 4), (13, 3), (16, 5), (18, 2), (20, 7), (3, 19), (16, 20), (18, 16), (6, 21)):
        r.put(c, row, 139)
    for c, row in ((11, 8), (22, 10), (24, 13), (12, 16), (20, 3), (9, 15), (5, 16)):
        r.put(c, row, 136)
    for c, row in ((19, 9), (26, 11), (15, 7), (2, 12)):
        r.put(c, row, 137)
    # The tower: its top row must stand at (544, 48) and (560, 48).
    for dr in range(3):
        for dc in range(2):
            r.put(34 + dc, 3 + dr, 192 + 16 * dr + dc)

    hidden = 64
    paths = [[None] * cols for _ in range(rows)]
    castle_c, castle_r = MAP_CASTLE_NODE[0] // TILE, MAP_CASTLE_NODE[1] // TILE
    tower_c, tower_r = MAP_TOWER_NODE[0] // TILE, MAP_TOWER_NODE[1] // TILE
    forest_c, forest_r = MAP_FOREST_NODE[0] // TILE, MAP_FOREST_NODE[1] // TILE
    paths[castle_r][castle_c] = 0
    for c in range(castle_c + 1, tower_c):
        on_lake = 14 <= c <= 18
        paths[castle_r][c] = (17 if on_lake else 1) + hidden
    paths[castle_r][tower_c] = 37 + hidden  # from the west, on up
    for row in range(tower_r + 1, castle_r):
        paths[row][tower_c] = 2 + hidden
    paths[tower_r][tower_c] = hidden
    for row in range(castle_r + 1, forest_r):
        paths[row][castle_c] = 2 + hidden
    paths[forest_r][castle_c] = 35 + hidden  # from the north, on east
    for c in range(castle_c + 1, forest_c):
        paths[forest_r][c] = 1 + hidden
    paths[forest_r][forest_c] = hidden
    r.extra_layers.append((999, paths))

    r.declare.append([T_LEVEL_ENTRY, 0])
    none = 255

    def entry(node, location, level, name, unlock_a=0, dir_a=none, unlock_b=0, dir_b=none):
        data = [level & 255, level >> 8, name, FACING_UP, unlock_a & 255, unlock_a >> 8, dir_a, unlock_b & 255,
                unlock_b >> 8, dir_b]
        r.add(T_LEVEL_ENTRY, node[0], node[1], location, data)

    r.add(T_MUSIC, 0, 0, MUS_MAP)
    entry(MAP_CASTLE_NODE, L_CASTLE, 0, "MAP_CASTLE", 1, 2, 2, 4)  # exit A east, exit B south
    entry(MAP_TOWER_NODE, L_TOWER_OUTSIDE, 1, "MAP_TOWER")
    entry(MAP_FOREST_NODE, L_FOREST, 2, "MAP_FOREST")
    r.add(T_WORLDMAP_FIGURE, *MAP_CASTLE_NODE, 0)  # after the entries
    return r


def room(name):
    return "rooms/" + name + ".trm"


def locations():
    """The named places by index; the forest and the tower give theirs their own points."""
    spawn = STAND_IN_SPAWN
    rec = [
        ("Map: Quillmarch Castle", room("worldmap"), MAP_CASTLE_NODE),
        ("Map: the Old Tower", room("worldmap"), MAP_TOWER_NODE),
        ("Map: the Whispering Forest", room("worldmap"), MAP_FOREST_NODE),
        ("Quillmarch Castle", room("castle/hallway"), (HALL_GATE[0] * TILE + 24, 296)),
        ("The Old Tower", room("tower/outside"), spawn),
        ("The Whispering Forest", room("forest/entry"), spawn),
        ("Guardroom", room("castle/break_room"), (328, 300)),
        ("Great hall, by the guardroom", room("castle/hallway"), below_door(HALL_GUARDROOM_DOOR)),
        ("Throne room", room("castle/throne_room"), (312, 300)),
        ("Great hall, by the throne room", room("castle/hallway"), below_door(HALL_THRONE_DOOR)),
        ("Training room", room("castle/training_room"), (312, 300)),
        ("Great hall, by the training room", room("castle/hallway"), below_door(HALL_TRAINING_DOOR)),
        ("Forest path", room("forest/path"), spawn),
        ("Forest edge", room("forest/entry"), spawn),
        ("Hunter's clearing", room("forest/hunter"), spawn),
        ("Forest path, by the clearing", room("forest/path"), spawn),
        ("Ladder hollow", room("forest/ladder"), spawn),
        ("Hunter's clearing, by the hollow", room("forest/hunter"), spawn),
        ("Dead end", room("forest/dead_end"), spawn),
        ("Cliff top", room("forest/cliff"), spawn),
        ("Throne room, back from the tower", room("castle/throne_room"), (316, 120)),
        ("Tower roof", room("tower/rope"), spawn),
        ("Map: the Whispering Forest, way out", room("worldmap"), MAP_FOREST_NODE),
        ("Tower, scene room", room("tower/scene"), spawn),
        ("Tower, first hall", room("tower/entrance"), spawn),
        ("Tower, puzzle room 1", room("tower/puzzle_1"), spawn),
    ]
    for n in range(2, 8):
        rec.append(("Tower, puzzle room %d" % n, room("tower/puzzle_%d" % n), spawn))
        rec.append(("Tower, puzzle room %d" % (n - 1), room("tower/puzzle_%d" % (n - 1)), spawn))
    rec.append(("Tower top", room("tower/finale"), spawn))
    rec.append(("Flashback", room("flashback"), spawn))
    rec.append(("Tower top, after the flashback", room("tower/finale"), spawn))
    assert len(rec) == 41, len(rec)
    for index, name in forest.NEW_PLACES:  # the forest's own, after the castle's
        assert index == len(rec), (index, len(rec))
        rec.append((name, None, None))
    for index, (name, xy) in forest.PLACES.items():
        rec[index] = (rec[index][0], room(name), xy)
    for i, xy in tower.spawns().items():
        rec[i] = (rec[i][0], rec[i][1], xy)
    return [{"name": n, "room": p, "x": xy[0], "y": xy[1]} for n, p, xy in rec]


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    rooms_dir = os.path.join(content, "rooms")
    made = {
        "castle/break_room": guardroom(),
        "castle/throne_room": throne_room(),
        "castle/hallway": hallway(),
        "castle/training_room": training_room(),
        "worldmap": worldmap(),
    }
    made.update(forest.rooms())
    made.update(tower.rooms())
    for name, r in made.items():
        path = os.path.join(rooms_dir, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_json(path, r.to_json())
    write_json(os.path.join(content, "locations.json"), locations())


if __name__ == "__main__":
    main()
