"""Helpers that lay out a room of the castle, tower or forest tilesets and write it as a room source.

The three tilesets share one layout (content/gfx/tiles/README.md): floors 0-15, wall tops 16-50,
a two-tile wall face 64-95 under a north wall. A Room keeps a tile grid, a solid grid for
collision layer 0, free shapes for the other layers and the objects in file order, since the
objects' instance ids are their places in the file.
"""

import json

TILE = 16

# Wall-face pieces: one character a column, the upper tile (the lower one is 16 more).
FACE = {
    "-": 64, "=": 65, "<": 66, ">": 67, "W": 68, "B": 69, "T": 70, "P": 74, "A": 75, "S": 78, "F": 79,
}

# Object type ids of the game's factory.
T_PLAYER, T_WORLDMAP_FIGURE, T_LEVEL_ENTRY, T_DOOR, T_TELEPORT, T_COMMENT = 3, 5, 7, 9, 10, 11
T_MUSIC, T_INTRO, T_PERSON, T_STATIC, T_SPINNER = 25, 26, 27, 28, 29
T_DUMMY, T_EVENT, T_CHECKPOINT, T_VASE = 32, 33, 40, 51

# Static objects store their sprite id + 1.
PROP = {
    "tree": 114, "pine": 115, "dead_tree": 116, "bush": 117, "rock": 118, "stump": 119, "barrel": 120,
    "crate": 121, "table": 122, "chair": 123, "bookshelf": 124, "wall_torch": 125, "brazier": 126,
    "throne": 127, "grave": 128, "sign": 59,
}

MUS_MAP, MUS_CASTLE, MUS_TOWER_OUTSIDE, MUS_FOREST, MUS_TOWER, MUS_FLASHBACK = 1, 4, 6, 7, 8, 9

LEGEND_KEYS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+,-./:;<=>?@^_`|~()[]{}'\"#"


def floor_tile(c, r, base=0):
    """Flagstones (base 0) or the second floor (base 4), with a few cracked or detailed ones."""
    h = (c * 7 + r * 13 + c * r) % 29
    if h == 3:
        return base + 3
    if h in (5, 17):
        return base + 1
    if h == 11:
        return base + 2
    return base


class Room:
    def __init__(self, cols, rows, size=None, background=3, comment=None):
        self.cols, self.rows = cols, rows
        self.size = size or [cols * TILE, rows * TILE]
        self.background = background
        self.comment = comment
        self.tiles = [[None] * cols for _ in range(rows)]
        self.solid = [[False] * cols for _ in range(rows)]
        self.shapes = {}  # layer -> free shapes
        self.objects = []
        self.declare = []
        self.extra_layers = []  # further tile layers of the same background, [(depth, tiles)]

    # Tiles and walls.
    def put(self, c, r, tile, solid=None):
        if 0 <= c < self.cols and 0 <= r < self.rows:
            self.tiles[r][c] = tile
            if solid is not None:
                self.solid[r][c] = solid

    def floor(self, c0, r0, c1, r1, base=0):
        """Floor over columns c0..c1 and rows r0..r1 (inclusive), not solid."""
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.put(c, r, floor_tile(c, r, base), False)

    def shade(self, c0, r0, c1, r1, base=0):
        """The floor's shadow under a north wall (row r0) and right of a west wall (column c0)."""
        dark = 8 if base == 0 else 11
        for c in range(c0, c1 + 1):
            self.put(c, r0, dark)
        for r in range(r0, r1 + 1):
            self.put(c0, r, dark + 1)
        self.put(c0, r0, dark + 2)

    def box(self, face, base=0, south_gaps=()):
        """Walls all round: the north wall's face from `face` (one character a column inside the side
        walls), an opening in the south wall for every (first, last) column pair of south_gaps."""
        cols, rows = self.cols, self.rows
        assert len(face) == cols - 2, (len(face), cols - 2)
        self.floor(1, 3, cols - 2, rows - 2, base)
        self.shade(1, 3, cols - 2, rows - 2, base)
        for c in range(cols):
            self.put(c, 0, 49, True)
            self.put(c, rows - 1, 17, True)
        for r in range(rows):
            self.put(0, r, 34, True)
            self.put(cols - 1, r, 32, True)
        self.put(0, 0, 36)
        self.put(cols - 1, 0, 35)
        self.put(0, rows - 1, 20)
        self.put(cols - 1, rows - 1, 19)
        c = 1
        while c < cols - 1:
            k = face[c - 1]
            if k == "D":  # a doorway two columns wide
                self.put(c, 1, 71, False)
                self.put(c + 1, 1, 72, False)
                self.put(c, 2, 87, False)
                self.put(c + 1, 2, 88, False)
                c += 2
                continue
            if k == "G":
                self.put(c, 1, 73, False)
                self.put(c, 2, 89, False)
            else:
                self.put(c, 1, FACE[k], True)
                self.put(c, 2, FACE[k] + 16, True)
            c += 1
        for first, last in south_gaps:
            for c in range(first, last + 1):
                self.put(c, rows - 1, floor_tile(c, rows - 1, base), False)
            self.put(first - 1, rows - 1, 18)
            self.put(last + 1, rows - 1, 16)

    def patch(self, c0, r0, c1, r1, kind="A"):
        """An edged floor patch: A the carpet (castle), B the grass (castle) or the pond (forest)."""
        nw = 21 if kind == "A" else 26
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                dr = 0 if r == r0 else (32 if r == r1 else 16)
                dc = 0 if c == c0 else (2 if c == c1 else 1)
                self.put(c, r, nw + dr + dc)

    def runner(self, c0, c1, r0, r1):
        """A carpet that runs on under the walls at its ends: no edge at the top or the bottom."""
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.put(c, r, 37 if c == c0 else (39 if c == c1 else 38))

    def pillar(self, c, r):
        """A free-standing pillar: its top and a pilaster face below, all three tiles solid."""
        self.put(c, r, 31, True)
        self.put(c, r + 1, 74, True)
        self.put(c, r + 2, 90, True)

    def shape(self, layer, x, y, w, h, kind=0):
        self.shapes.setdefault(layer, []).append({"kind": kind, "x": x, "y": y, "w": w, "h": h})

    # Objects, in file order.
    def add(self, type_id, x, y, custom=0, extra=None):
        o = {"type": type_id, "x": x, "y": y, "custom": custom}
        if extra is not None:
            o["extra"] = extra
        self.objects.append(o)
        return len(self.objects) - 1

    def prop(self, name, x, y):
        return self.add(T_STATIC, x, y, PROP[name])

    def teleport(self, x, y, w, h, location, facing=None):
        """A pad of layer 1 and the teleport on its top-left cell."""
        if [T_TELEPORT, 0] not in self.declare:
            self.declare.append([T_TELEPORT, 0])
        self.shape(1, x, y, w, h)
        return self.add(T_TELEPORT, x, y, location, [] if facing is None else [facing])

    def door(self, c):
        """The door of the doorway whose left column is c (it stands at the face's top-left)."""
        return self.add(T_DOOR, c * TILE, TILE, 0)

    def make_layers(self, upto):
        """Collision layers up to `upto` exist even when empty (events look for layer 4)."""
        for layer in range(1, upto + 1):
            self.shapes.setdefault(layer, [])

    # Output.
    def _grid(self, rows):
        used = sorted({t for row in rows for t in row if t is not None})
        assert len(used) <= len(LEGEND_KEYS), len(used)
        key = {t: LEGEND_KEYS[i] for i, t in enumerate(used)}
        return {k: t for t, k in key.items()}, ["".join(" " if t is None else key[t] for t in row) for row in rows]

    def to_json(self, file=None):
        legend, grid = self._grid(self.tiles)
        layers = [{"legend": legend, "grid": grid}]
        for depth, rows in self.extra_layers:
            l2, g2 = self._grid(rows)
            layers.append({"depth": depth, "legend": l2, "grid": g2})
        out = {}
        if self.comment:
            out["comment"] = self.comment
        if file:
            out["file"] = file
        out["size"] = self.size
        if self.declare:
            out["declare"] = self.declare
        out["backgrounds"] = [{"id": self.background, "x": 0, "y": 0, "layers": layers}]
        collision = []
        if any(any(row) for row in self.solid):
            collision.append({"layer": 0, "cell": [TILE, TILE],
                              "grid": ["".join("#" if s else " " for s in row).rstrip() for row in self.solid]})
        for layer in sorted(self.shapes):
            collision.append({"layer": layer, "shapes": self.shapes[layer]})
        if collision:
            out["collision"] = collision
        out["objects"] = self.objects
        return out


def write_json(path, data):
    """One line per object, per grid row and per shape, so that a change reads well in a diff."""
    def dump(v, indent):
        pad = " " * indent
        if isinstance(v, dict) and any(isinstance(x, (dict, list)) for x in v.values()) and indent < 8:
            items = [pad + " " + json.dumps(k) + ": " + dump(x, indent + 1).lstrip() for k, x in v.items()]
            return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list) and v and isinstance(v[0], (dict, str)) and indent < 8:
            return pad + "[\n" + ",\n".join(dump(x, indent + 1) for x in v) + "\n" + pad + "]"
        return pad + json.dumps(v, ensure_ascii=False)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(data, 0) + "\n")
