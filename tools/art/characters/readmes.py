"""README files written next to the pictures, with the sizes of what was actually drawn."""

PPU = 200  # pixels per world unit the pictures are drawn at

HEADER = ('<!-- Written by tools/art/characters/make.py together with the pictures; '
          'edit the generator, not this file. -->\n\n')


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(HEADER + text, encoding='utf-8')


def _size(img):
    h, w = img.shape[:2]
    return '%d x %d px (%.2f x %.2f world units)' % (w, h, w / PPU, h / PPU)


def monsters(small, bigs, sboss, bboss):
    big_sizes = '\n'.join('| 1/%d.png | %s | %s |' % (k, name, _size(im))
                          for k, (name, im) in enumerate(zip(BIG_NAMES, bigs)))
    return f"""# Monster pictures

The game loads `MonsterImages/<type>/<k>` for k = 0, 1, 2 ... until a number is missing.
All pictures are drawn at **{PPU} pixels per world unit** (load them with that pixels-per-unit
value, or set the renderer's size to the world size below). They face **right**; the game
mirrors a monster while it moves left. The pivot is the picture's centre; each picture holds
its own soft drop shadow under the feet.

| Type | Pictures | Use | Size |
|---|---|---|---|
| 0 small monster (collider radius 0.12) | `0/0.png` | the only picture, no animation | {_size(small)} |
| 1 big monster (radius 0.15) | `1/0.png` .. `1/{len(bigs) - 1}.png` | one look per round (picture number mod 10), no animation | about {bigs[0].shape[0]} px tall |
| 2 small boss (radius 0.2) | `2/0.png` .. `2/{len(sboss) - 1}.png` | {len(sboss)} frames, looped at 6 per second (a {len(sboss) / 6:.2f} s breathing cycle) | {_size(sboss[0])}, every frame |
| 3 big boss (radius 0.4) | `3/0.png` .. `3/{len(bboss) - 1}.png` | {len(bboss)} frames, looped at 6 per second (a {len(bboss) / 6:.2f} s idle cycle) | {_size(bboss[0])}, every frame |

The frames of one boss share one canvas size and one pivot, so the loop does not jitter.
Code that turns a picture's height in pixels into world units (to put a boss's HP bar above its
head, say) must divide by {PPU}, not by the engine's default 100 pixels per unit.

## The ten big-monster looks

| Picture | Creature | Size |
|---|---|---|
{big_sizes}
"""


BIG_NAMES = ['spiked crab', 'many-eyed toad', 'bat demon', 'hooded wraith', 'angry toadstool',
             'spine-back beast', 'floating eyeball', 'tusked boar', 'snapping plant', 'toxic spider']


def hero(pics):
    one = next(iter(pics.values()))
    return f"""# Hero pictures

A small caped adventurer, drawn at **{PPU} pixels per world unit**; every picture is
{_size(one)} with the same pivot (the centre), so frames can be swapped freely.

| Pictures | Use |
|---|---|
| `walk_<dir>_<k>.png`, dir = down, up, left, right; k = 0..3 | walk cycle, about 8 frames per second (frames 0 and 2 are the long strides, 1 and 3 the passing poses) |
| `idle_<dir>.png` | standing still, facing that way |
| `hurt.png` | a white-hot silhouette reddening at its edges, exactly over `idle_down.png`; draw it over the hero for a flash (or tint the hero instead) |

`down` faces the viewer, `up` shows the back and the cape, `right` is the mirror of `left`.
"""


def pet(pics):
    one = next(iter(pics.values()))
    return f"""# Pet pictures

A puppy with a teal collar, seen from the side **facing right**; the game mirrors it when it
walks left. Drawn at **{PPU} pixels per world unit**; every picture is {_size(one)} with the same
pivot (the centre).

| Pictures | Use |
|---|---|
| `idle_0..3.png` | sitting by the hero: breathing and wagging, looped at about 6 per second |
| `run_0..5.png` | galloping to a coin or back to the hero, looped at about 12 per second |
| `fetch_0..3.png` | trotting back with a coin in its mouth, looped at about 8 per second |
"""


def arena(floor, walls, decals):
    h, w = floor.shape[:2]
    return f"""# Arena pictures

Drawn at **{PPU} pixels per world unit**.

| Picture | Use |
|---|---|
| `floor.png` | the ground tile, {_size(floor)}; it tiles seamlessly in both directions (the arena lays it 3 x 3 and moves tiles around the hero) |
| `floor_detail_0..{len(decals) - 1}.png` | optional ground decals to scatter over the tiles: a crack, pebbles, a grass tuft, a flowering tuft, moss, a sunken slab, fallen leaves (transparent, no shadow) |
| `wall_h.png` | a horizontal wall segment seen from the front (cap stones on top), {_size(walls[0])}; repeats along x without a seam |
| `wall_v.png` | a vertical wall segment seen from above, {_size(walls[1])}; repeats along y without a seam |
"""
