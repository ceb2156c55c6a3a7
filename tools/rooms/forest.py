"""The Whispering Forest: the edge where the hero arrives, the clearing where Evonag and Nisemono
let the chickens loose, the path, the hunter's clearing with Hans and his chicken hunt, the hollow
where the ladder lies and the dead end under the cliff, with the ledge and the rope down to the
tower's roof above it.

The scenes and events address their characters by instance id (the place in the file) and walk
them to fixed points, and the events look for their areas in collision layer 4; the notes by each
room say which ids and points it keeps.
"""

from rooms import (MUS_FOREST, PROP, T_CHECKPOINT, T_COMMENT, T_DOOR, T_EVENT, T_MUSIC, T_PERSON, T_PLAYER, T_STATIC,
                   TILE, Room)

T_SCENE_FOREST, T_CHICKEN, T_SKELETON = 38, 35, 46
FOREST_TILES = 5

FACING_UP, FACING_RIGHT, FACING_DOWN, FACING_LEFT = 0, 1, 2, 3

# Talking characters' custom ints.
NISEMONO, EVONAG, CHICKEN_LOOK, HANS = 8, 9, 12, 13

# Events' custom ints.
LADDER_GROUND, DEAD_END, LADDER_MARK, CHICKEN_HUNT, CAMERA_GLANCE, ROPE, EXIT = 1, 2, 3, 4, 5, 6, 7

# The hero's remarks (EVENT_COMMENT_<n>_<k> in vkm_strings_comments_*.ini).
C_HUNTERS_GEAR, C_EMPTY_CRATES, C_OLD_GRAVE = 100, 101, 102

# The forest scene's custom ints.
ARRIVAL, OVERHEARD_TALK, WALK_AWAY = 0, 1, 2

# The places the forest's links use (indexes of locations.json).
L_FOREST, L_PATH, L_EDGE, L_HUNTER, L_PATH_BY_HUNTER, L_HOLLOW, L_HUNTER_BY_HOLLOW = 5, 12, 13, 14, 15, 16, 17
L_DEAD_END, L_CLIFF_TOP, L_TOWER_ROOF, L_WAY_OUT = 18, 19, 21, 22
L_CLEARING, L_CLEARING_BY_PATH, L_HOLLOW_BY_DEAD_END = 41, 42, 43

# Tiles of the forest sheet.
GRASS_DARK, GRASS_DARK_LEFT, GRASS_DARK_CORNER = 8, 9, 10
FLOWERS = (96, 97, 98, 99)
VOID = 14
CLIFF_TOP = (112, 128, 144)  # the plateau's NW, W, SW; +1 the middle column, +2 the east one
CLIFF_FACE, CLIFF_FACE_LOW = 160, 161  # over 176, 177
PALISADE_TOP = (208, 224, 240)
PALISADE_FACE, PALISADE_GATE = 256, 263  # over 272; the gate 263 264 over 279 280

# Completion when each room is first entered (Hans's rope raises it to 63).
DONE_EDGE, DONE_CLEARING, DONE_PATH, DONE_HUNTER, DONE_HOLLOW, DONE_DEAD_END = 45, 48, 52, 55, 65, 68


def wood_face(cols):
    """The trunks under the wood's edge: plain with a variant now and then."""
    return "".join("=" if c % 7 == 3 else "-" for c in range(1, cols - 1))


def wood(cols, rows, south=(), comment=None):
    """Grass with the wood's edge all round, openings in the south wall for every column pair."""
    r = Room(cols, rows, background=FOREST_TILES, comment=comment)
    r.box(wood_face(cols), 0, south_gaps=list(south))
    sprinkle(r)
    return r


def sprinkle(r):
    """Flowers, leaves and mushrooms here and there on the open grass."""
    for row in range(r.rows):
        for c in range(r.cols):
            if r.tiles[row][c] in (0, 1, 2, 3) and (c * 17 + row * 31 + c * row) % 23 == 0:
                r.put(c, row, FLOWERS[(c + row) % 4])


def grass(r, c, row):
    r.put(c, row, (0, 1, 0, 0, 2, 0, 3)[(c * 5 + row * 3) % 7], False)


def north_gap(r, c0, c1):
    """A way out through the north wall over columns c0..c1."""
    for c in range(c0, c1 + 1):
        for row in range(3):
            grass(r, c, row)
        r.put(c, 3, GRASS_DARK)
    r.put(c0 - 1, 1, 67)
    r.put(c0 - 1, 2, 83)
    r.put(c1 + 1, 1, 66)
    r.put(c1 + 1, 2, 82)
    r.put(c0 - 1, 0, 48)
    r.put(c1 + 1, 0, 50)


def side_gap(r, east, r0, r1):
    """A way out through the east or the west wall over rows r0..r1."""
    c = r.cols - 1 if east else 0
    for row in range(r0, r1 + 1):
        grass(r, c, row)
    r.put(c, r0 - 1, 50 if east else 48)
    r.put(c, r1 + 1, 18 if east else 16)


def grove(r, *rects):
    """Stands of trees over the union of the rectangles: the crowns edged where the stand ends,
    two rows of trunks under every crown that has open ground below it."""
    cells = rect_cells(*rects)
    autotile(r, cells, 16, True)
    for c, row in cells:
        if (c, row + 1) in cells:
            continue
        left, right = (c - 1, row) in cells, (c + 1, row) in cells
        left_open, right_open = not left or (c - 1, row + 1) in cells, not right or (c + 1, row + 1) in cells
        k = 66 if left_open else (67 if right_open else (65 if c % 3 == 0 else 64))
        for dr in (1, 2):
            if (c, row + dr) not in cells:
                r.put(c, row + dr, k + 16 * (dr - 1), True)


def autotile(r, cells, nw, solid):
    """Edged patch over a set of cells: nw is the patch's NW tile (21 the path, 26 the pond)."""
    def has(c, row):
        return (c, row) in cells

    for c, row in cells:
        n, s, w, e = has(c, row - 1), has(c, row + 1), has(c - 1, row), has(c + 1, row)
        dr = 0 if not n else (32 if not s else 16)
        dc = 0 if not w else (2 if not e else 1)
        tile = nw + dr + dc
        if n and s and w and e:
            for corner, (dx, dy) in ((3, (-1, -1)), (4, (1, -1)), (19, (-1, 1)), (20, (1, 1))):
                if not has(c + dx, row + dy):
                    tile = nw + corner
                    break
        r.put(c, row, tile, solid)


def rect_cells(*rects):
    cells = set()
    for c0, r0, c1, r1 in rects:
        for row in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                cells.add((c, row))
    return cells


def path(r, *rects):
    """A dirt path over the union of the rectangles (column and row ranges, inclusive)."""
    autotile(r, rect_cells(*rects), 21, False)


def pond(r, *rects):
    autotile(r, rect_cells(*rects), 26, True)


def props(r, name, points):
    for x, y in points:
        r.prop(name, x, y)


def fill(r, instance_id, pool):
    """Scenery from the front of pool until the next object gets instance_id: the scenes name
    their actors by it."""
    while len(r.objects) < instance_id:
        r.prop(*pool.pop(0))
    assert len(r.objects) == instance_id, (len(r.objects), instance_id)


def forest_edge():
    """Where the road from the castle meets the wood. The hero arrives from the south and the
    scene walks him up to (879, 504); a chicken (instance 8) runs off north to (848, 353), ahead
    of him. The road goes on north to the clearing; the pad in the south leads back out."""
    r = wood(70, 40, south=[(53, 56)])
    north_gap(r, 34, 37)
    path(r, (53, 21, 56, 39), (34, 21, 56, 24), (34, 0, 37, 21))
    grove(r, (1, 3, 12, 10), (1, 11, 7, 16), (13, 3, 18, 6))
    grove(r, (42, 3, 48, 7), (44, 8, 47, 9))
    grove(r, (60, 3, 68, 9), (63, 10, 68, 14), (57, 3, 59, 5))
    grove(r, (1, 22, 5, 36), (6, 26, 10, 32))
    grove(r, (60, 26, 68, 36), (58, 31, 59, 36))
    grove(r, (20, 29, 30, 32), (23, 33, 28, 35))
    pond(r, (14, 13, 22, 18), (16, 19, 20, 20))
    scenery = [("pine", 240, 400), ("pine", 336, 400), ("pine", 592, 560), ("pine", 160, 544), ("pine", 736, 560),
               ("tree", 704, 424), ("tree", 736, 472), ("tree", 992, 256), ("tree", 1024, 304), ("tree", 400, 160),
               ("bush", 816, 480), ("bush", 928, 464), ("bush", 944, 400), ("bush", 784, 296), ("bush", 624, 224),
               ("bush", 448, 112), ("rock", 928, 432), ("rock", 416, 304), ("rock", 736, 224), ("stump", 688, 432),
               ("stump", 880, 96), ("dead_tree", 128, 352), ("dead_tree", 544, 480)]
    r.add(T_MUSIC, 0, 0, MUS_FOREST)  # 0
    fill(r, 8, scenery)
    r.add(T_PERSON, 848, 440, CHICKEN_LOOK)  # 8, runs off ahead of the hero
    r.add(T_PLAYER, 871, 580, 0)  # location 5's point; the scene shifts him 8 px right
    r.add(T_CHECKPOINT, 0, 0, DONE_EDGE)
    r.add(T_SCENE_FOREST, 0, 0, ARRIVAL)
    for p in scenery:
        r.prop(*p)
    r.prop("sign", 824, 576)
    r.add(T_EVENT, 824, 576, EXIT)  # the sign points back to the road
    r.teleport(53 * TILE, 39 * TILE, 4 * TILE, 16, L_WAY_OUT, FACING_DOWN)
    r.teleport(34 * TILE, 0, 4 * TILE, 14, L_CLEARING, FACING_UP)
    r.make_layers(4)
    return r


def clearing():
    """Evonag and Nisemono open the last crate of chickens by the east way out. The camera starts
    on Nisemono (11); they walk down to (716, 673) and (700, 673) and go. The hero comes from the
    south to (319, 920), hears the clucking and turns left, where the chicken (12) waits to run
    past him to (556, 913). Instances 28 to 30 are the crated chickens: gone while the talk
    plays, loose on every later visit."""
    r = wood(60, 63, south=[(18, 21)])
    side_gap(r, True, 44, 47)
    path(r, (18, 46, 21, 62), (18, 44, 59, 47), (36, 35, 46, 40), (40, 41, 43, 43))
    grove(r, (1, 3, 10, 16), (1, 17, 5, 22), (11, 3, 16, 7))
    grove(r, (22, 3, 34, 8), (26, 9, 31, 11))
    grove(r, (48, 3, 58, 13), (52, 14, 58, 20))
    grove(r, (1, 30, 7, 40), (8, 33, 10, 38))
    grove(r, (38, 55, 46, 58), (40, 52, 44, 54))
    grove(r, (50, 51, 58, 58), (54, 49, 58, 50))
    grove(r, (22, 22, 27, 26))
    pond(r, (13, 22, 20, 27), (15, 28, 19, 29))
    scenery = [("crate", 640, 560), ("crate", 656, 560), ("crate", 640, 576), ("crate", 672, 592),
               ("pine", 160, 704), ("pine", 96, 800), ("pine", 752, 288), ("pine", 528, 384), ("stump", 240, 640),
               ("tree", 560, 160), ("tree", 608, 224), ("tree", 320, 560), ("tree", 112, 688), ("tree", 816, 368),
               ("tree", 880, 528), ("bush", 272, 480), ("bush", 240, 512), ("bush", 496, 656), ("bush", 528, 768),
               ("bush", 848, 800), ("bush", 880, 608), ("bush", 176, 864), ("rock", 480, 448), ("rock", 384, 832),
               ("rock", 640, 496), ("dead_tree", 464, 272), ("dead_tree", 96, 928), ("stump", 432, 560),
               ("bush", 720, 176), ("rock", 736, 464), ("bush", 128, 512)]
    r.add(T_MUSIC, 0, 0, MUS_FOREST)  # 0
    fill(r, 10, scenery)
    r.add(T_PERSON, 716, 560, EVONAG)  # 10
    r.add(T_PERSON, 700, 600, NISEMONO)  # 11
    r.add(T_PERSON, 200, 912, CHICKEN_LOOK)  # 12, in the grass west of the hero's stop
    fill(r, 28, scenery)
    for x, y in ((608, 624), (592, 592), (624, 656)):  # 28 to 30
        r.add(T_CHICKEN, x, y, 0)
    r.add(T_PLAYER, 319, 950, 0)  # location 41's point
    r.add(T_CHECKPOINT, 0, 0, DONE_CLEARING)
    r.add(T_SCENE_FOREST, 0, 0, OVERHEARD_TALK)
    for p in scenery:
        r.prop(*p)
    r.add(T_COMMENT, 640, 560, C_EMPTY_CRATES)
    r.teleport(18 * TILE, 62 * TILE, 4 * TILE, 16, L_EDGE, FACING_DOWN)
    r.teleport(59 * TILE, 44 * TILE, 16, 4 * TILE, L_PATH, FACING_RIGHT)
    r.make_layers(4)
    return r


def forest_path():
    """A long path east to the hunter's clearing. Coming in from the west, the hero sees a
    chicken (instance 8) strut off to (412, 145); two skeletons lurk further on."""
    r = wood(80, 30)
    side_gap(r, False, 13, 16)
    side_gap(r, True, 13, 16)
    path(r, (0, 13, 22, 16), (19, 16, 22, 19), (19, 17, 40, 20), (37, 12, 40, 19), (37, 12, 58, 15),
         (55, 12, 58, 16), (55, 13, 79, 16))
    grove(r, (1, 20, 14, 25), (4, 18, 10, 19))
    grove(r, (28, 3, 40, 6), (32, 7, 36, 8))
    grove(r, (44, 20, 60, 25), (48, 18, 54, 19))
    grove(r, (66, 3, 78, 7), (70, 8, 78, 9))
    grove(r, (70, 21, 78, 25))
    grove(r, (10, 3, 14, 5))
    pond(r, (58, 4, 62, 7), (59, 8, 61, 8))
    r.add(T_MUSIC, 0, 0, MUS_FOREST)  # 0
    props(r, "pine", [(96, 96), (256, 64), (288, 80), (544, 336), (640, 400), (880, 96), (1040, 400)])
    scenery = [("bush", 400, 176), ("bush", 432, 128), ("bush", 608, 288), ("bush", 656, 160), ("bush", 1008, 300),
               ("bush", 1184, 300), ("bush", 160, 176)]
    fill(r, 8, scenery)
    r.add(T_PERSON, 330, 150, CHICKEN_LOOK)  # 8; the scene turns it right
    r.add(T_PLAYER, 40, 228, 0)  # location 12's point
    r.add(T_CHECKPOINT, 0, 0, DONE_PATH)
    r.add(T_SCENE_FOREST, 0, 0, WALK_AWAY)
    r.add(T_SKELETON, 760, 200, 0)
    r.add(T_SKELETON, 1000, 260, 0)
    for p in scenery:
        r.prop(*p)
    props(r, "tree", [(448, 208), (496, 352), (800, 64), (1056, 128), (256, 400)])
    props(r, "rock", [(640, 160), (1104, 368), (1216, 320)])
    props(r, "stump", [(352, 336), (1088, 320)])
    props(r, "grave", [(912, 160), (928, 176)])  # where the skeletons came from
    r.add(T_COMMENT, 912, 160, C_OLD_GRAVE)
    r.teleport(0, 13 * TILE, 16, 4 * TILE, L_CLEARING_BY_PATH, FACING_LEFT)
    r.teleport(79 * TILE, 13 * TILE, 16, 4 * TILE, L_HUNTER, FACING_UP)
    r.make_layers(4)
    return r


HUT_DOOR = (416, 112)


def hunter():
    """Hans's clearing: his hut with the palisade round its yard, the chickens loose in it.
    Hans (instance 13, the first talking character) stands at his door; the hunt's area lies
    over his feet so that it answers first while the hunt runs, and is left behind when he
    comes out with the rope to (428, 177). The hut's door is the room's first door: locked while
    the chickens run and while Hans is inside. The sign by the south way in glances at him."""
    r = wood(60, 40, south=[(28, 31)])
    side_gap(r, False, 20, 23)
    path(r, (28, 24, 31, 39), (24, 10, 29, 12), (25, 13, 28, 23), (24, 20, 31, 23), (0, 20, 24, 23))
    # The hut: palisade walls, the door in its face at the tiles' gate.
    for row in range(3, 7):
        for c in range(21, 32):
            dr = 0 if row == 3 else (32 if row == 6 else 16)
            dc = 0 if c == 21 else (2 if c == 31 else 1)
            r.put(c, row, PALISADE_TOP[0] + dr + dc, True)
    for c in range(21, 32):
        top = PALISADE_FACE + (2 if c == 21 else (3 if c == 31 else 0))
        r.put(c, 7, top, True)
        r.put(c, 8, top + 16, True)
    gate = HUT_DOOR[0] // TILE
    for c, k in ((gate, PALISADE_GATE), (gate + 1, PALISADE_GATE + 1)):
        r.put(c, 7, k, False)
        r.put(c, 8, k + 16, False)
    grove(r, (1, 3, 12, 11), (1, 12, 6, 15))
    grove(r, (44, 3, 58, 9), (50, 10, 58, 14))
    grove(r, (1, 28, 14, 34), (4, 26, 10, 27))
    grove(r, (44, 28, 58, 34), (48, 26, 58, 27))
    pond(r, (39, 15, 45, 19), (41, 20, 44, 21))
    r.add(T_MUSIC, 0, 0, MUS_FOREST)  # 0
    r.add(T_DOOR, *HUT_DOOR, 0)  # the first door
    chickens = [(272, 256), (560, 272), (624, 208), (352, 352), (688, 384), (240, 384)]
    for x, y in chickens:
        r.add(T_CHICKEN, x, y, 0)
    # By the hut: its barrels, the crates, the chopping block.
    fill(r, 13, [("barrel", 528, 128), ("barrel", 544, 128), ("crate", 304, 128), ("crate", 320, 128),
                 ("stump", 368, 224)])
    r.add(T_PERSON, 428, 160, HANS)  # 13
    r.add(T_PLAYER, 472, 580, 0)  # location 14's point
    r.add(T_CHECKPOINT, 0, 0, DONE_HUNTER)
    r.shape(4, 416, 176, 32, 20)  # the hunt's area, lower and wider than Hans's box
    r.add(T_EVENT, 420, 178, CHICKEN_HUNT)
    r.add(T_COMMENT, 304, 128, C_HUNTERS_GEAR)
    r.prop("sign", 528, 560)
    r.add(T_EVENT, 528, 560, CAMERA_GLANCE)
    props(r, "tree", [(96, 224), (160, 400), (800, 240), (848, 352), (256, 528), (640, 512)])
    props(r, "bush", [(208, 160), (656, 144), (768, 288), (256, 432), (656, 448)])
    props(r, "rock", [(624, 336), (304, 464)])
    r.teleport(28 * TILE, 39 * TILE, 4 * TILE, 16, L_PATH_BY_HUNTER, FACING_DOWN)
    r.teleport(0, 20 * TILE, 16, 4 * TILE, L_HOLLOW, FACING_LEFT)
    r.make_layers(4)
    return r


def hollow():
    """A sunken hollow west of the hunter's clearing. The ladder lies in the grass at its bottom,
    guarded by skeletons; the path on north ends under the cliff."""
    r = wood(50, 32)
    side_gap(r, True, 14, 17)
    north_gap(r, 10, 13)
    path(r, (10, 0, 13, 17), (10, 14, 49, 17), (21, 18, 24, 27))
    grove(r, (1, 3, 8, 12), (1, 13, 4, 16))
    grove(r, (16, 3, 28, 8), (19, 9, 25, 10))
    grove(r, (38, 3, 48, 9), (42, 10, 48, 11))
    grove(r, (1, 22, 10, 28), (4, 20, 8, 21))
    grove(r, (40, 22, 48, 28), (44, 20, 48, 21))
    pond(r, (30, 21, 36, 26), (31, 27, 35, 27))
    r.add(T_MUSIC, 0, 0, MUS_FOREST)
    r.add(T_PLAYER, 744, 236, 0)  # location 16's point
    r.add(T_CHECKPOINT, 0, 0, DONE_HOLLOW)
    r.add(T_EVENT, 352, 424, LADDER_GROUND)
    for x, y in ((304, 376), (448, 392), (560, 288)):
        r.add(T_SKELETON, x, y, 1 if x == 448 else 0)
    props(r, "dead_tree", [(176, 320), (608, 448), (256, 176)])
    props(r, "grave", [(272, 448), (288, 456), (432, 448)])
    r.add(T_COMMENT, 272, 448, C_OLD_GRAVE)
    props(r, "bush", [(144, 240), (576, 160), (496, 176), (560, 320)])
    props(r, "rock", [(384, 320), (624, 304), (192, 320)])
    props(r, "stump", [(560, 448)])
    r.teleport(49 * TILE, 14 * TILE, 16, 4 * TILE, L_HUNTER_BY_HOLLOW, FACING_RIGHT)
    r.teleport(10 * TILE, 0, 4 * TILE, 14, L_DEAD_END, FACING_UP)
    r.make_layers(4)
    return r


LEDGE_ROWS = (2, 7)  # the plateau over the cliff: the hero walks at y 88 on it
CLIFF_ROW = 8  # the only solid row of the face: the climb stops at y 88 above it and 136 below
MARK = (1055, 120)  # the ladder mark's box reaches from the ledge's edge to the face's foot
ROPE_ROCK = (576, 32)


def dead_end():
    """The path ends under a cliff far too high to climb, but lower at its east end, where a
    ladder gets the hero up (the climb runs between (1055, 136) and (1055, 88)). On the ledge
    above, a rock to tie the hunter's rope to: the way down to the tower's roof. A sign on the
    ledge points down the back way to the road."""
    cols, rows = 72, 30
    r = wood(cols, rows, south=[(34, 37)])
    # Above the ledge the drop: nothing but the dark.
    for c in range(cols):
        for row in (0, 1):
            r.put(c, row, VOID, True)
    top, bottom = LEDGE_ROWS
    for c in range(1, cols - 1):
        for row in range(top, bottom + 1):
            dr = 0 if row == top else (32 if row == bottom else 16)
            dc = 0 if c == 1 else (2 if c == cols - 2 else 1)
            r.put(c, row, CLIFF_TOP[0] + dr + dc, False)
        low = c in (65, 66, 67)
        face = CLIFF_FACE_LOW if low else (CLIFF_FACE + (1 if c % 5 == 0 else 0))
        r.put(c, CLIFF_ROW, face, True)
        r.put(c, CLIFF_ROW + 1, face + 16, False)
        r.put(c, CLIFF_ROW + 2, GRASS_DARK)
    for row in range(top, CLIFF_ROW + 2):
        r.put(0, row, 34, True)
        r.put(cols - 1, row, 32, True)
    path(r, (34, 14, 37, 29), (30, 11, 40, 14), (40, 12, 66, 14), (63, 10, 67, 14))
    grove(r, (1, 18, 14, 24), (4, 16, 10, 17))
    grove(r, (52, 20, 70, 25), (58, 18, 70, 19))
    grove(r, (18, 15, 24, 18))
    r.add(T_MUSIC, 0, 0, MUS_FOREST)
    r.add(T_PLAYER, 568, 420, 0)  # location 18's point
    r.add(T_CHECKPOINT, 0, 0, DONE_DEAD_END)
    r.shape(4, 16, 150, 1000, 18)  # the foot of the high part
    r.add(T_EVENT, 480, 152, DEAD_END)
    r.add(T_EVENT, *MARK, LADDER_MARK)
    r.prop("rock", *ROPE_ROCK)
    r.add(T_EVENT, *ROPE_ROCK, ROPE)
    r.prop("sign", 96, 40)
    r.add(T_EVENT, 96, 40, EXIT)
    r.add(T_SKELETON, 400, 240, 0)
    r.add(T_SKELETON, 800, 232, 1)
    props(r, "rock", [(320, 48), (832, 64), (960, 40), (1104, 72)])
    props(r, "bush", [(224, 72), (704, 48), (416, 80)])
    props(r, "dead_tree", [(256, 352), (784, 320)])
    props(r, "rock", [(272, 304), (768, 304), (1088, 224)])
    props(r, "bush", [(448, 352), (688, 384), (1008, 240)])
    r.teleport(34 * TILE, 29 * TILE, 4 * TILE, 16, L_HOLLOW_BY_DEAD_END, FACING_DOWN)
    r.make_layers(4)
    return r


ROOMS = {
    "forest/entry": forest_edge,
    "forest/clearing": clearing,
    "forest/path": forest_path,
    "forest/hunter": hunter,
    "forest/ladder": hollow,
    "forest/dead_end": dead_end,
}


# Where a prop stands on the ground (its box's middle), from its picture's corner.
PROP_FOOT = {"tree": (16, 43), "pine": (16, 43), "dead_tree": (16, 43), "sign": (8, 28)}


def props_in_the_open(r):
    """The props whose foot is on a solid tile (in a stand of trees, in the pond, in a wall)."""
    names = {v: k for k, v in PROP.items()}
    bad = []
    for o in r.objects:
        if o["type"] != T_STATIC:
            continue
        dx, dy = PROP_FOOT.get(names[o["custom"]], (8, 11))
        c, row = (o["x"] + dx) // TILE, (o["y"] + dy) // TILE
        if not (0 <= c < r.cols and 0 <= row < r.rows) or r.solid[row][c]:
            bad.append(o)
    return bad


def rooms():
    made = {name: make() for name, make in ROOMS.items()}
    for name, r in made.items():
        assert not props_in_the_open(r), (name, props_in_the_open(r))
    return made


def room(name):
    return "rooms/" + name + ".trm"


# Where each of the forest's places puts the hero, by index.
PLACES = {
    L_FOREST: ("forest/entry", (871, 580)),
    L_PATH: ("forest/path", (40, 228)),
    L_EDGE: ("forest/entry", (568, 40)),
    L_HUNTER: ("forest/hunter", (472, 580)),
    L_PATH_BY_HUNTER: ("forest/path", (1224, 228)),
    L_HOLLOW: ("forest/ladder", (744, 236)),
    L_HUNTER_BY_HOLLOW: ("forest/hunter", (40, 340)),
    L_DEAD_END: ("forest/dead_end", (568, 420)),
    L_CLIFF_TOP: ("forest/dead_end", (ROPE_ROCK[0], 64)),
    L_CLEARING: ("forest/clearing", (319, 950)),
    L_CLEARING_BY_PATH: ("forest/clearing", (904, 716)),
    L_HOLLOW_BY_DEAD_END: ("forest/ladder", (184, 40)),
}

# The places the forest adds after the castle's 41.
NEW_PLACES = [
    (L_CLEARING, "Clearing"),
    (L_CLEARING_BY_PATH, "Clearing, by the path"),
    (L_HOLLOW_BY_DEAD_END, "Ladder hollow, by the dead end"),
]
